// vexmor-autorun, the start window of the game's CD: a borderless picture with six commands
// that light up under the mouse and describe themselves. It starts the installed game, the
// installer and the set-up programs beside it, opens the help lesson and the maker's page.
//
// Programs start without a shell: an absolute path naming an executable file, no arguments,
// in the program's own folder. Pages open through the desktop's opener, and only file, http
// and https addresses.
#pragma once

#include "launcher/launcher_layout.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vx::launcher {

// What the window takes from outside.
struct LauncherSetup {
    // The folder the launcher runs from, with a trailing '/': its pictures, the installer, the
    // set-up programs and the help pages lie here.
    std::string programFolder;
    // The maker's home page; empty: the web area does nothing.
    std::string makerPage;
    // Whether the game program exists; a test that fails with an error answers true, so the
    // game is offered rather than hidden.
    std::function<bool(std::string& path)> programExists;
};

// The running launcher's setup: its own folder, the page the build names, the file layer's test.
LauncherSetup DefaultSetup();

// The game's installation folder: the registry's INSTDIR when it is an absolute path, else empty.
std::string InstallationFolder();
// The game program inside an installation folder.
std::string GameProgram(const std::string& installationFolder);
// The program a command starts from the launcher's folder (Install and the two set-ups); empty
// for the others.
std::string CommandProgram(int command, const std::string& programFolder);
// The help lesson's page shipped beside the programs, as a file address.
std::string HelpLessonAddress(const std::string& programFolder);
// A file address of an absolute path, its bytes outside the unreserved set %-escaped.
std::string FileAddress(const std::string& path);

class LauncherWindow : public forms::Form {
  public:
    explicit LauncherWindow(LauncherSetup setup = DefaultSetup());

    // Highlights command `index` (-1: none) and shows its description just under it.
    void SelectCommand(int index);
    int SelectedCommand() const { return selected_; }
    // A click on a command or on the web area, as the table of commands says.
    void CommandClick(int index);
    void WebClick();
    // The installation folder as read at load.
    const std::string& InstallFolder() const { return installFolder_; }

    // Every picture a command was given since the window was made, in order.
    struct PictureChange {
        int command;
        bool lit;
        bool operator==(const PictureChange&) const = default;
    };
    const std::vector<PictureChange>& PictureChanges() const { return changes_; }

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::ControlArray<forms::Image> imgSelected{*this, "imgSelected"};
    forms::ControlArray<forms::Image> imgUnselected{*this, "imgUnselected"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::Image imgWeb{*this, "imgWeb"};

  private:
    void FormLoad();
    void ShowCommandPicture(int index, bool lit);

    LauncherSetup setup_;
    std::string installFolder_;
    int selected_ = -1;
    std::vector<PictureChange> changes_;
};

// The program: shows the window and runs until a command closes it. 0.
int Run();

} // namespace vx::launcher
