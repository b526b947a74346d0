// frmDataManager, "Server Data Manager": a child window of the main window with the shared
// world data the server keeps for all players: the item store's and the confinement's stock,
// the guild logs, the guild masters, the main storyline's state and the news. The stores and
// the guild logs can be reset, each after a question; the storyline's reset button stays
// hidden until the storyline reaches its last mission.
#pragma once

#include "platform/forms/forms.hpp"
#include "server/console/console_windows.hpp"
#include "server/services/store_service.hpp"

#include <cstdint>

namespace vx::server {

class FrmDataManager : public forms::Form {
  public:
    FrmDataManager();

    static constexpr int kStore = 0, kConfinement = 1;

    // Lines: the kind's name and its stock counts, item data the kind's index. -1, or 0 after
    // a reported error.
    std::int16_t UpdateStore(int kind);
    // Lines with the entry's id (the master's guild) as item data; "<NONE>" when empty. -1, or
    // 0 after a reported error (a guild outside the guild table ends the list there).
    std::int16_t UpdateGuildLogs();
    std::int16_t UpdateGuildMasters();
    // The story index file read in memory; the file is never written here.
    void modUpdateStorylineInfo();
    // -1, or 0 after a reported error.
    std::int16_t modUpdateNewsInfo();
    // The current main storyline set to none, the further indexes kept: -1, or 0 after a
    // reported error.
    std::int16_t modResetStoryline();

    // Each asks first.
    void StoreClick(int kind);
    void ClearLogsClick();

    forms::Frame fraStore{*this, "fraFrame", 0};
    forms::Label lblStore{fraStore, "lblLabel", 1};
    forms::ListBox lstStore{fraStore, "lstInventory", kStore};
    forms::Label lblConfinement{fraStore, "lblLabel", 2};
    forms::ListBox lstConfinement{fraStore, "lstInventory", kConfinement};
    forms::CommandButton cmdResetStore{fraStore, "cmdStore", kStore};
    forms::CommandButton cmdResetConfinement{fraStore, "cmdStore", kConfinement};
    forms::Frame fraStoryline{*this, "fraFrame", 1};
    forms::TextBox txtStoryline{fraStoryline, "txtStoryline"};
    forms::CommandButton cmdStoryline{fraStoryline, "cmdStoryline"};
    forms::Frame fraNews{*this, "fraFrame", 2};
    forms::TextBox txtNews{fraNews, "txtNews"};
    forms::Frame fraGuilds{*this, "fraFrame", 3};
    forms::Label lblLogEntries{fraGuilds, "lblLabel", 3};
    forms::ListBox lstLogEntries{fraGuilds, "lstLogEntries"};
    forms::CommandButton cmdClearLogs{fraGuilds, "cmdGuilds", 0};
    forms::Label lblGuildMasters{fraGuilds, "lblLabel", 4};
    forms::ListBox lstGuildMasters{fraGuilds, "lstGuildMasters"};
    forms::CommandButton cmdExit{*this, "cmdExit"};

    forms::ListBox& StoreList(int kind) { return kind == kStore ? lstStore : lstConfinement; }
};

// The one window, made on first use.
FrmDataManager& DataManagerForm();
bool DataManagerLoaded();
void UnloadDataManager();

// The store service's refresh after each accepted purchase or sale: the store's list (kind 0)
// or the confinement's (kind 1) while the window is loaded.
class ConsoleDataManagerWindow : public DataManagerWindow {
  public:
    void UpdateStore(int kind) override;
};

} // namespace vx::server
