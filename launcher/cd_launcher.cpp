/*
 * Builds the start window, lights the command under the mouse and turns clicks into started
 * programs or opened addresses. The constructor lays out three image arrays with matching indexes:
 * a hidden plain set, a hidden lit set and the visible one, which takes its pictures from the
 * other two. FormLoad reads the installation folder once and keeps it for CommandClick, so it has
 * to run before Play can start anything. Mouse moves end in SelectCommand, which keeps at most one
 * command lit with its description below. The free functions work out paths and addresses without
 * touching window state.
 */
#include "launcher/cd_launcher.hpp"

#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/path_lookup.hpp"
#include "platform/winapi/processes.hpp"

#include <cctype>

#ifndef VEXMOR_MAKER_PAGE
#define VEXMOR_MAKER_PAGE ""
#endif

namespace vx::launcher {
namespace {

constexpr const char* kInstallFolderValue = "INSTDIR";
constexpr const char* kGameProgram = "vexmor";
constexpr const char* kHelpLessonPage = "Help/html/tutor.htm";

// A picture file beside the launcher; Nothing when it is missing or damaged, as the window
// then simply shows less.
forms::Picture LoadPicture(const LauncherSetup& setup, const std::string& name) {
    try {
        return forms::Picture::Load(setup.programFolder + kPictureFolder + "/" + name);
    } catch (const vb::RuntimeError&) {
        return {};
    }
}

bool GameProgramExists(std::string& path) {
    return vx::FileExists(path);
}

void Place(forms::Visual& control, const TwipsRect& r) {
    control.Move(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.width),
                 static_cast<float>(r.height));
}

} // namespace

LauncherSetup DefaultSetup() {
    LauncherSetup setup;
    setup.programFolder = winapi::ProgramFolder();
    setup.makerPage = VEXMOR_MAKER_PAGE;
    setup.programExists = GameProgramExists;
    return setup;
}

std::string InstallationFolder() {
    const std::string folder = GetRegValue(kSettingsRoot, kClientKeyPath, kInstallFolderValue, kRegText);
    // A relative folder would depend on where the launcher happens to be started.
    return !folder.empty() && folder.front() == '/' ? folder : std::string();
}

// An empty folder gives an empty path rather than a bare "vexmor"; FormLoad and CommandClick both
// take empty to mean that there is no game to start.
std::string GameProgram(const std::string& installationFolder) {
    return installationFolder.empty() ? std::string() : AddBackslash(installationFolder) + kGameProgram;
}

// The names are appended without a separator, so the folder must end in '/': "/cd/" gives
// "/cd/DirectX/Setup".
std::string CommandProgram(int command, const std::string& programFolder) {
    switch (command) {
    case kInstall:
        return programFolder + "setup";
    case kDirectX:
        return programFolder + "DirectX/Setup";
    case kOpenGL:
        return programFolder + "GLSetup";
    default:
        return {};
    }
}

std::string FileAddress(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : path) {
        // std::isalnum is undefined for negative values, and the shifts below need 0 to 255, so
        // the byte is made unsigned first.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            address.push_back(c);
        } else {
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes "%20".
            address.push_back('%');
            address.push_back(kHex[u >> 4]);
            address.push_back(kHex[u & 15]);
        }
    }
    return address;
}

std::string HelpLessonAddress(const std::string& programFolder) {
    return FileAddress(programFolder + kHelpLessonPage);
}

LauncherWindow::LauncherWindow(LauncherSetup setup) : forms::Form("frmMain"), setup_(std::move(setup)) {
    // Calling an empty std::function throws, so a setup without a test gets the default before
    // FormLoad uses it.
    if (!setup_.programExists) setup_.programExists = GameProgramExists;
    SetCaption("VEXMOR");
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    SetStartUpPosition(forms::vbStartUpScreen);
    Move(0, 0, static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight));
    SetPicture(LoadPicture(setup_, kBackgroundPicture));
    SetIcon(LoadPicture(setup_, kIconPicture));

    for (int i = 0; i < kCommandCount; ++i) {
        const CommandLayout& command = kCommands[static_cast<std::size_t>(i)];
        const std::string name = command.picture;
        auto& normal = imgUnselected.Add(i);
        auto& lit = imgSelected.Add(i);
        auto& shown = imgCommand.Add(i);
        for (forms::Image* image : {&normal, &lit, &shown}) {
            image->SetStretch(true);
            Place(*image, command.place);
        }
        normal.SetVisible(false);
        lit.SetVisible(false);
        // Play, for example, loads "Play.png" here and "PlayLit.png" below; both stay in hidden
        // controls, so highlighting needs no file access.
        normal.SetPicture(LoadPicture(setup_, name + ".png"));
        lit.SetPicture(LoadPicture(setup_, name + kLitSuffix + ".png"));
        shown.SetPicture(normal.GetPicture());
    }

    lblInfo.SetBackStyle(0);
    lblInfo.SetForeColor(forms::vbYellow);
    forms::Font font = lblInfo.GetFont();
    font.Name = "MS Sans Serif";
    font.Size = 12;
    font.Bold = true;
    lblInfo.SetFont(font);
    lblInfo.SetCaption("");
    Place(lblInfo, kInfoPlace);

    Place(imgWeb, kWebPlace);
    imgWeb.SetStretch(true);
    imgWeb.SetMouseIcon(LoadPicture(setup_, kWebPointerPicture));
    imgWeb.SetMousePointer(forms::vbCustom);

    OnLoad = [this] { FormLoad(); };
    // The form's own mouse move means that the pointer has left the commands, so the highlight
    // goes out.
    OnMouseMove = [this](int, int, float, float) { SelectCommand(-1); };
    imgCommand.Handle(&forms::Visual::OnMouseMove,
                      [this](int index, int, int, float, float) { SelectCommand(index); });
    imgCommand.Handle(&forms::Visual::OnClick, [this](int index) { CommandClick(index); });
    imgWeb.OnClick = [this] { WebClick(); };
}

void LauncherWindow::FormLoad() {
    installFolder_ = InstallationFolder();
    // Not const, because programExists takes its path by non-const reference.
    std::string program = GameProgram(installFolder_);
    imgCommand(kPlay).SetVisible(!program.empty() && setup_.programExists(program));
}

// Both highlight changes of SelectCommand pass through here, so changes_ keeps their order; the
// constructor's first pictures are set directly and not recorded.
void LauncherWindow::ShowCommandPicture(int index, bool lit) {
    imgCommand(index).SetPicture((lit ? imgSelected : imgUnselected)(index).GetPicture());
    changes_.push_back({index, lit});
}

void LauncherWindow::SelectCommand(int index) {
    // Mouse moves repeat while the pointer rests on one command; stopping here keeps them from
    // setting pictures and growing changes_ again.
    if (index == selected_) return;
    // An index past the last command leaves the present highlight alone, whereas a negative one
    // clears it.
    if (index >= kCommandCount) return;
    // The old command goes dark before the new one lights: moving from Play to Install records {0,
    // false}, then {1, true}.
    if (selected_ >= 0) ShowCommandPicture(selected_, false);
    selected_ = index < 0 ? -1 : index;
    if (selected_ < 0) {
        lblInfo.SetCaption("");
        return;
    }
    ShowCommandPicture(selected_, true);
    const forms::Image& command = imgCommand(selected_);
    // For Play this is 1320 + 510 = 1830 twips.
    lblInfo.SetTop(command.Top() + command.Height());
    lblInfo.SetCaption(kCommands[static_cast<std::size_t>(selected_)].description);
}

void LauncherWindow::CommandClick(int index) {
    switch (index) {
    case kPlay:
        // A missing program starts nothing; the window closes all the same.
        if (const std::string program = GameProgram(installFolder_); !program.empty())
            winapi::StartProgramInItsFolder(program);
        Unload();
        break;
    case kInstall:
        winapi::StartProgramInItsFolder(CommandProgram(kInstall, setup_.programFolder));
        Unload();
        break;
    // The two set-ups and the help lesson leave the window open, so that another command can
    // follow.
    case kDirectX:
    case kOpenGL:
        winapi::StartProgramInItsFolder(CommandProgram(index, setup_.programFolder));
        break;
    case kHelpLesson:
        winapi::OpenAddress(HelpLessonAddress(setup_.programFolder));
        break;
    case kExit:
        Unload();
        break;
    default:
        break;
    }
}

void LauncherWindow::WebClick() {
    if (!setup_.makerPage.empty()) winapi::OpenAddress(setup_.makerPage);
}

int Run() {
    LauncherWindow window;
    window.Show();
    forms::RunWhileLoaded(window);
    return 0;
}

} // namespace vx::launcher
