// A recording stand-in for the main window (MainWindowHooks): every call that changes the
// window becomes one line of a journal (its own, or one shared with other recorders so that the
// order across them shows); its answers (the form, the panes, the bottom pane shown, the full
// maze, the popup, the user list) come from settable values, which the window's own setters
// change as the window would.
#pragma once

#include "client/foundation/main_window_hooks.hpp"
#include "tests/support/call_journal.hpp"

#include <map>
#include <string>
#include <vector>

namespace vxtest {

class RecordingMainWindow : public vx::MainWindowHooks, public CallJournal {
  public:
    using CallJournal::CallJournal;

    // The answers; null `mainForm`: the forms layer's one MDI form, as the default answers.
    forms::MdiForm* mainForm = nullptr;
    int itemFrame = 0;
    bool mazeFullSize = false;
    std::map<int, forms::Visual*> charPanes;
    forms::Form* popup = nullptr;
    forms::Visual* automapBox = nullptr;
    std::vector<std::string> userList; // the lines of the user list
    int userListIndex = -1;
    int userListTopIndex = 0;
    bool userListShown = false; // the bottom pane shows the users rather than the area

    forms::MdiForm* MainForm() override { return mainForm ? mainForm : MainWindowHooks::MainForm(); }
    void SizeMainForm() override { calls.push_back("SizeMainForm"); }
    int ActiveItemFrame() override { return itemFrame; }
    bool MazeFullSize() override { return mazeFullSize; }
    forms::Visual* CharPane(int index) override {
        const auto found = charPanes.find(index);
        return found == charPanes.end() ? nullptr : found->second;
    }
    forms::Form* PopupForm() override { return popup; }
    void PopupLostFocus() override { calls.push_back("PopupLostFocus"); }
    void ActivatePopupMenu(int menuType) override {
        calls.push_back("ActivatePopupMenu " + std::to_string(menuType));
    }
    void SetFormCaption(const std::string& systemName) override {
        calls.push_back("SetFormCaption " + systemName);
    }
    void Initialize() override { calls.push_back("Initialize"); }
    void StopMultiplayerTimer() override { calls.push_back("StopMultiplayerTimer"); }
    forms::Visual* AutomapBox() override { return automapBox; }
    void QVInitializeCharPane(int index) override {
        calls.push_back("QVInitializeCharPane " + std::to_string(index));
    }
    void UpdatePartyList() override { calls.push_back("UpdatePartyList"); }
    void UpdatePartyInfo() override { calls.push_back("UpdatePartyInfo"); }
    void ConfigureUI() override { calls.push_back("ConfigureUI"); }
    void ShowCompanions(int index) override { calls.push_back("ShowCompanions " + std::to_string(index)); }
    void UpdateInfo(bool centre) override { calls.push_back("UpdateInfo " + std::to_string(centre ? 1 : 0)); }
    bool UserListShown() override { return userListShown; }
    int UserListCount() override { return static_cast<int>(userList.size()); }
    int UserListIndex() override { return userListIndex; }
    void SetUserListIndex(int index) override {
        calls.push_back("SetUserListIndex " + std::to_string(index));
        userListIndex = index;
    }
    int UserListTopIndex() override { return userListTopIndex; }
    void SetUserListTopIndex(int index) override {
        calls.push_back("SetUserListTopIndex " + std::to_string(index));
        userListTopIndex = index;
    }
    void ClearUserList() override {
        calls.push_back("ClearUserList");
        userList.clear();
        userListIndex = -1;
    }
    void AddUserListLine(const std::string& text, int itemData) override {
        calls.push_back("AddUserListLine " + std::to_string(itemData) + " " + text);
        userList.push_back(text);
    }
    void SetUserListInfo(const std::string& text) override { calls.push_back("SetUserListInfo " + text); }
};

} // namespace vxtest
