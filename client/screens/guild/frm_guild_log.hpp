// frmGuildLog: the log of one guild. Alone it lists the guild's entries of the local guild
// log file with their age and lets the player clean the file down to the newest entries of
// all guilds, optionally writing the removed ones to a text file; in internet play it asks
// the game server for the guild's entries and lists them as they arrive.
#pragma once

#include "client/screens/city/city_screen_base.hpp"

#include <set>
#include <string>

namespace vx::screens {

inline constexpr const char* kGuildLogBackupFile = "VEXMORGuildLogsBackup.VXD";
inline constexpr const char* kGuildLogTextFile = "VEXMORGuildLogText.TXT";
// The entries of all guilds a clean keeps.
inline constexpr int kGuildLogKeptEntries = 50;

// The age prefix of an entry written on day `day`, seen on day `today`.
std::string GuildLogAgePrefix(int day, int today);

class FrmGuildLog : public CityScreenBase {
  public:
    FrmGuildLog();

    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::RTVListText lstLog{*this, "lstLog"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::Label lblEntries{*this, "lblEntries"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Timer timLoadLog{*this, "timLoadLog"};

    // The guild shown (the guild table's index); set before the form loads.
    void SetGuild(int guild) { guild_ = guild; }
    int Guild() const { return guild_; }
    // A new entry collection and the request for the guild's log; true, or false after an error.
    bool modmpGetGuildLog();

  private:
    void FormLoad();
    void CommandClick(int index);
    void modCleanLog();
    void modLoadGuildLog();
    void LoadLogTick();

    int guild_ = 0;
    std::set<std::string> listed_; // keys of the server's entries already in the list
};

} // namespace vx::screens
