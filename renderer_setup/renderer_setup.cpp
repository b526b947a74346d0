/*
 * Asks the renderer library for its drivers, shows them in a dialog and writes the player's pick
 * to the settings. Run builds the list first and hands it to the window; rows are added in the
 * order of drivers_, so a row number is also the index of the driver to store. OK closes the
 * window only after a successful save; otherwise lblInfo shows why not.
 */
#include "renderer_setup/renderer_setup.hpp"

#include "client/foundation/settings.hpp"
#include "platform/registry/registry.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"
#include "view/engine/vxv_exports.hpp"

namespace vx::rc {
namespace {

// The callback receives a name and no context, so it reaches the vector to fill through this
// pointer, set only while ListGraphDrivers enumerates.
std::vector<std::string>* enumerated = nullptr;

void Collect(const char* name) {
    if (enumerated && name) enumerated->push_back(name);
}

} // namespace

std::vector<GraphDriver> ListGraphDrivers() {
    std::vector<std::string> names;
    enumerated = &names;
    VXVEnumGraphicsDrivers(Collect);
    enumerated = nullptr;
    std::vector<GraphDriver> drivers;
    for (const auto& name : names) {
        char info[128] = {};
        std::string description = name;
        if (VXVGetGraphicsDriverInfo(name.c_str(), info)) {
            // The buffer holds two texts of 64 bytes, at 0 and 64; ending both here keeps a full
            // field from running on. When the call fails, the name stays as the description.
            info[63] = info[127] = '\0';
            description = std::string(info) + " - " + std::string(info + 64);
        }
        drivers.push_back({name, description});
    }
    return drivers;
}

bool SaveRendererChoice(const std::string& driver, int detailLevel) {
    HKEY key = 0;
    if (RegCreateKeyExA(kSettingsRoot, kClientKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The handle is not used: the call above only makes sure the key exists before the two writes.
    RegCloseKey(key);
    // Both writes run before their results are joined, so false can still mean that one value was
    // stored.
    const bool mode = WriteSetting("GraphicsMode", driver);
    const bool level = WriteSetting("GraphicsDetailLevel", std::to_string(detailLevel), kRegDword);
    return mode && level;
}

RendererSetupWindow::RendererSetupWindow(std::vector<GraphDriver> drivers)
    : forms::Form("frmRendererSetup"), drivers_(std::move(drivers)) {
    SetCaption("VEXMOR Renderer Setup");
    SetBorderStyle(3); // fixed dialog
    SetMinButton(false);
    SetMaxButton(false);
    SetWidth(5400);
    SetHeight(4200);
    lblDrivers.SetCaption("Graph drivers found:");
    lblDrivers.Move(120, 120, 5000, 255);
    lstDrivers.Move(120, 400, 5000, 1500);
    for (const auto& driver : drivers_)
        lstDrivers.AddItem(driver.description);
    lblInfo.Move(120, 1960, 5000, 255);
    lblInfo.SetCaption(drivers_.empty() ? "No graph driver was found beside the programs." : "");
    lblDetail.SetCaption("Detail level:");
    lblDetail.Move(120, 2340, 1500, 255);
    cboDetail.Move(1700, 2300, 1500, 315);
    for (int level = 0; level <= kMaxDetailLevel; ++level)
        cboDetail.AddItem(std::to_string(level));
    cboDetail.SetListIndex(kMaxDetailLevel);
    cmdOK.SetCaption("&OK");
    cmdOK.SetDefault(true);
    cmdOK.Move(2280, 3000, 1300, 405);
    cmdOK.OnClick = [this] { OkCommand(); };
    cmdCancel.SetCaption("&Cancel");
    cmdCancel.SetCancel(true);
    cmdCancel.Move(3720, 3000, 1300, 405);
    cmdCancel.OnClick = [this] { CancelCommand(); };
    if (!drivers_.empty()) lstDrivers.SetListIndex(0);
}

void RendererSetupWindow::OkCommand() {
    const int index = lstDrivers.ListIndex();
    if (index < 0 || index >= static_cast<int>(drivers_.size())) {
        lblInfo.SetCaption("Choose a graph driver first.");
        return;
    }
    // Rows were added from level 0 up, so the row index is the level; without a selection 4 is
    // stored.
    const int level = cboDetail.ListIndex() < 0 ? kMaxDetailLevel : cboDetail.ListIndex();
    if (!SaveRendererChoice(drivers_[static_cast<std::size_t>(index)].name, level)) {
        lblInfo.SetCaption("The settings could not be written.");
        return;
    }
    saved_ = true;
    Unload();
}

void RendererSetupWindow::CancelCommand() {
    Unload();
}

int Run() {
    RendererSetupWindow window(ListGraphDrivers());
    window.Show();
    forms::RunWhileLoaded(window);
    return 0;
}

} // namespace vx::rc
