#include "client/foundation/client_hooks.hpp"

#include "platform/forms/form.hpp"

namespace vx {
namespace {

template <class T> T& Default() {
    static T instance;
    return instance;
}

SubsystemHooks Defaults() {
    return SubsystemHooks{
        &Default<RendererHooks>(),    &Default<LoadingWindowHooks>(), &Default<MessageLogHooks>(),
        &Default<MultiplayerHooks>(), &Default<MainWindowHooks>(),    &Default<DungeonHooks>(),
        &Default<CityHooks>(),        &Default<MazeHooks>(),          &Default<PictureHooks>(),
        &Default<FrontEndHooks>(),    &Default<ClipboardHooks>()};
}

template <class T> T& Or(T* installed) {
    return installed ? *installed : Default<T>();
}

} // namespace

forms::MdiForm* MainWindowHooks::MainForm() {
    return forms::MainMdiForm();
}

SubsystemHooks& Subsystems() {
    static SubsystemHooks hooks = Defaults();
    return hooks;
}

void ResetSubsystemHooks() {
    Subsystems() = Defaults();
}

RendererHooks& Renderer() {
    return Or(Subsystems().renderer);
}
LoadingWindowHooks& LoadingWindow() {
    return Or(Subsystems().loading);
}
MessageLogHooks& MessageLog() {
    return Or(Subsystems().messageLog);
}
MultiplayerHooks& Multiplayer() {
    return Or(Subsystems().multiplayer);
}
MainWindowHooks& MainWindow() {
    return Or(Subsystems().mainWindow);
}
DungeonHooks& DungeonScreen() {
    return Or(Subsystems().dungeon);
}
CityHooks& CityScreen() {
    return Or(Subsystems().city);
}
MazeHooks& MazeRules() {
    return Or(Subsystems().maze);
}
PictureHooks& Pictures() {
    return Or(Subsystems().pictures);
}
FrontEndHooks& FrontEnd() {
    return Or(Subsystems().frontEnd);
}
ClipboardHooks& Clipboard() {
    return Or(Subsystems().clipboard);
}

} // namespace vx
