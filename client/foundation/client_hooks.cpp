#include "client/foundation/client_hooks.hpp"

#include "platform/forms/form.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

template <class T> T& Default() {
    static T instance;
    return instance;
}

SubsystemHooks Defaults() {
    return SubsystemHooks{&Default<RendererHooks>()};
}

template <class T> T& Or(T* installed) {
    return installed ? *installed : Default<T>();
}

} // namespace

// The renderer's conversions between a look direction and a Location, for hooks without the
// library: pure arithmetic, the same in every renderer.
vxv::Location RendererHooks::VXVLookToLoc(const vxv::Vec3& position, const vxv::Vec3& direction) {
    constexpr double kTurn = 6.283185307179586;
    double dx = direction.x, dy = direction.y, dz = direction.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length < 1e-18) {
        dx = 0;
        dy = 0;
        dz = 1;
    } else {
        dx /= length;
        dy /= length;
        dz /= length;
    }
    vxv::Location out;
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.pitch = static_cast<float>(std::asin(std::clamp(dy, -1.0, 1.0)) / kTurn);
    out.yaw = static_cast<float>(std::atan2(dx, dz) / kTurn);
    return out;
}

vxv::Vec3 RendererHooks::VXVLocToLook(const vxv::Location& location) {
    constexpr double kTurn = 6.283185307179586;
    const double pitch = location.pitch * kTurn, yaw = location.yaw * kTurn;
    return vxv::Vec3{static_cast<float>(std::cos(pitch) * std::sin(yaw)), static_cast<float>(std::sin(pitch)),
                     static_cast<float>(std::cos(pitch) * std::cos(yaw))};
}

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
