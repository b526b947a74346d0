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

std::u16string ServerMessageText(int code, const std::vector<MessageField>& fields) {
    std::u16string text;
    for (const char c : std::to_string(code))
        text.push_back(static_cast<char16_t>(c));
    for (const auto& field : fields) {
        text += u"~!:";
        if (!field.raw) {
            text += vb::Cp1252ToUtf16(field.text);
            continue;
        }
        // Little-endian pairs; an odd last byte fills the low half of a unit of its own.
        for (std::size_t i = 0; i < field.bytes.size(); i += 2) {
            const unsigned high = i + 1 < field.bytes.size() ? field.bytes[i + 1] : 0u;
            text.push_back(static_cast<char16_t>(field.bytes[i] | (high << 8)));
        }
    }
    return text;
}

VX_DEFINE_SERVICE(LoadingWindowHooks, LoadingWindowHooks)
VX_DEFINE_SERVICE(MessageLogHooks, MessageLogHooks)
VX_DEFINE_SERVICE(MultiplayerHooks, MultiplayerHooks)
VX_DEFINE_SERVICE(ServerLink, ServerLink)
VX_DEFINE_SERVICE(MainWindowHooks, MainWindowHooks)
VX_DEFINE_SERVICE(DungeonHooks, DungeonHooks)
VX_DEFINE_SERVICE(CityHooks, CityHooks)
VX_DEFINE_SERVICE(MazeHooks, MazeHooks)
VX_DEFINE_SERVICE(PictureHooks, PictureHooks)
VX_DEFINE_SERVICE(FrontEndHooks, FrontEndHooks)
VX_DEFINE_SERVICE(ClipboardHooks, ClipboardHooks)

} // namespace vx
