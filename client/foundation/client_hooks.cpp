#include "client/foundation/client_hooks.hpp"

#include "platform/forms/form.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {
[[noreturn]] void MazeNotAvailable() {
    vb::Raise(vb::ErrObjectRequired, "The maze data are not available");
}
} // namespace

int MazeHooks::QVCurrentDataPosition(int, int, int) {
    MazeNotAvailable();
}
void MazeHooks::SetCellState(int, int) {
    MazeNotAvailable();
}
void MazeHooks::ProcessPortalSeal() {
    MazeNotAvailable();
}
int MazeHooks::DeepestLevelReached() {
    MazeNotAvailable();
}
int MazeHooks::QVCurrentPosition(int, int, int) {
    MazeNotAvailable();
}
int MazeHooks::CellModifierOfKind(int, int, int, int) {
    MazeNotAvailable();
}
bool MazeHooks::CheckMazeItem(int, std::array<int, 3>&) {
    MazeNotAvailable();
}
bool MazeHooks::AddItemObjectToMaze(int, int, int, int) {
    MazeNotAvailable();
}
int MazeHooks::MaxMazeLevel() {
    MazeNotAvailable();
}

void LoadingWindowHooks::Unload() {
    if (auto* window = Form(); window && forms::IsFormLoaded(*window)) window->Unload();
}

forms::MdiForm* MainWindowHooks::MainForm() {
    return forms::MainMdiForm();
}

VX_DEFINE_SERVICE(LoadingWindowHooks, LoadingWindowHooks)
VX_DEFINE_SERVICE(MessageLogHooks, MessageLogHooks)
VX_DEFINE_SERVICE(MultiplayerHooks, MultiplayerHooks)
VX_DEFINE_SERVICE(MainWindowHooks, MainWindowHooks)
VX_DEFINE_SERVICE(DungeonHooks, DungeonHooks)
VX_DEFINE_SERVICE(CityHooks, CityHooks)
VX_DEFINE_SERVICE(MazeHooks, MazeHooks)
VX_DEFINE_SERVICE(PictureHooks, PictureHooks)
VX_DEFINE_SERVICE(FrontEndHooks, FrontEndHooks)
VX_DEFINE_SERVICE(ClipboardHooks, ClipboardHooks)

} // namespace vx
