// What every guild hall rule shares: the guild fields under the names the hall uses, the
// active character's guild entries, the screen the rules call back into, and the counts of
// levels, swings and attack/defence steps that making a level and forfeiting both need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/character_record.hpp"
#include "client/rules/race_guild_records.hpp"

namespace vx::guild {

// What the rules ask of the guild hall screen; the screen implements it, the rules do
// nothing without one (tests pass a recorder).
class HallView {
  public:
    virtual ~HallView() = default;
    virtual void UpdateTableInfo() {} // modUpdateTableInfo
    virtual void LoadTapestry() {}    // modLoadTapestry
    virtual void SwitchMode(int /*mode*/) {}
    virtual void RefreshCharData() {}                           // UpdateCharData
    virtual void ShowMasterLine(const std::string& /*line*/) {} // lblGuildMaster
};

// The guild hall's window while it is loaded, null otherwise: the window names itself when it
// loads and unloads. The server's answers about guild masters reach it here.
HallView*& LoadedHall();

inline constexpr int kMessageBoxYes = 6;
inline constexpr int kStyleInformation = 64, kStyleExclamation = 48, kStyleQuestion = 36;
inline constexpr int kMultipleSwings = 3;
inline constexpr int kMaxGuildLevel = 999;
// Inventory slots in use: 0 to 39 (the record keeps a 41st that is never filled).
inline constexpr int kCarriedSlots = 40;
inline constexpr char kCR = '\r';

// The guild record's fields under the names of the guild hall.
std::int16_t HitsPerLevel(const GuildRecord& guild);
std::int16_t FullGainLevel(const GuildRecord& guild);
std::int16_t HitsAboveFullGain(const GuildRecord& guild);
std::int16_t QuestChance(const GuildRecord& guild);

CharacterRecord& Active();
int ActiveIndex();
GuildEntry& Entry(CharacterRecord& c, int guild);
bool IsMember(const CharacterRecord& c, int guild);
std::string Quoted(const std::string& text);
// The 30-character name without its trailing blanks.
std::string ShortName(const CharacterRecord& c);

// True when no other guild of the character stands at `level` or above.
bool IsHighestGuild(const CharacterRecord& c, int guild, int level);
// An equipped item with a curse.
bool WearsCursedItem(const CharacterRecord& c);

// The extra swings a guild of Multiple Swings factor `factor` gives at `level`; the swing
// thresholds grow from Int-rounded logarithms, as the level maker and the forfeit count them.
int SwingCount(float factor, int level);
// Whether the guild's swing factor can be counted (above 0 and below 11); a factor of 11 or
// more is reported once naming the guild.
bool UsableSwingFactor(int guild);
// The interval of regular attack/defence steps (Int of ADInterval); 0 when below 1, which is
// reported once naming the guild, so no step is given from it.
int RegularADInterval(int guild);
// Forgets which guilds were reported (a new game system); part of the game state.
void ResetGuildDataReports();

// The main window's spell classes rebuilt for the active character and its first class
// shown, as a change of the active character does.
void RefreshSpellClasses();

// Connected to a game server now.
bool ServerConnected();

// Currency helpers.
std::int64_t WholeGold(std::int64_t whole);
std::string GoldText(std::int64_t currency);

} // namespace vx::guild
