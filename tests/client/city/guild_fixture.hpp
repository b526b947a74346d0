// The guild hall's rules under a test's control: three guilds, a spell table, the party of
// one member in the first guild, the game system folder in a temporary place, and the guild
// log, story index, hall of records and hall screen recorded.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/city/guild_common.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/program_role.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/spell_record.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/temp_dir.hpp"

namespace vxtest {

// The rules and records the guild hall reaches: the guild log and the story index.
class GuildHooks : public vx::WorldRecordsLink, public vx::StoryRecordServices {
  public:
    // The defaulted comparison lets tests match whole log lines, including who was logged and in
    // which guild.
    struct LogLine {
        int character = 0;
        int guild = 0;
        std::string text;
        bool operator==(const LogLine&) const = default;
    };
    std::vector<LogLine> guildLog;
    std::set<int> storyDone;
    void WriteGuildLogEntry(int index, int guild, const std::string& text) override {
        guildLog.push_back({index, guild, text});
    }
    bool qvCheckStoryIndex(int entry) override { return storyDone.count(entry) > 0; }
    // Drops character and guild, for tests that care only about the wording and its order.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : guildLog)
            texts.push_back(line.text);
        return texts;
    }
};

// The hall screen as the rules call it back.
class RecordingHall : public vx::guild::HallView {
  public:
    // One list for all four callbacks, so a test can check their order as well as their number.
    std::vector<std::string> calls;
    void UpdateTableInfo() override { calls.push_back("table"); }
    void LoadTapestry() override { calls.push_back("tapestry"); }
    void SwitchMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void RefreshCharData() override { calls.push_back("refresh"); }
};

// Internet play: connected, with the player's state sends counted.
class ConnectedUsers : public vx::UsersLink {
  public:
    bool connected = true;
    int userInfoSent = 0;
    bool MultiplayerMode() override { return connected; }
    void SendUserInfo() override { ++userInfoSent; }
};

// Guilds 0 to 2 are mage, fighter and thief. The character starts as a level 1 mage with no level
// set for the others, and a guild counts as joined once its entry has a level above 0.
class GuildFixture : public CityFixture {
  protected:
    static constexpr int kMage = 0, kFighter = 1, kThief = 2;

    void SetUp() override {
        CityFixture::SetUp();
        // The folders are global state, so they are saved before being pointed into the temporary
        // directory and put back in TearDown.
        savedFolders_ = vx::Folders();
        // Drops random numbers left over from elsewhere; TearDown does the same, so that a script
        // set by one test cannot feed the next.
        vb::ResetRandom();
        vx::Folders().systemFolder = dir.folder() + "System/";
        vx::Folders().currentSystemFolder = "Vexmor/";
        // The same place that the two folder names above spell out together, created up front so
        // that files can be written there.
        std::filesystem::create_directories(dir.path() / "System" / "Vexmor");
        vx::SystemHeader header;
        header.SystemCode = "VXSYS-0001";
        header.SystemName = "Vexmor";
        header.SystemVersion = "1.2";
        vx::SetLoadedSystemHeader(header);
        auto& rules = vx::RulesData();
        rules.RaceTable.assign(3, vx::RaceRecord{});
        rules.RaceTable[0].Name = "Human";
        rules.GuildTable.assign(3, vx::GuildRecord{});
        const char* names[] = {"Mage", "Fighter", "Thief"};
        for (int g = 0; g < 3; ++g) {
            vx::GuildRecord& guild = Guild(g);
            guild.Name = names[g];
            // Bit masks with one bit for each alignment or race number: 7 is 1 + 2 + 4 and admits
            // numbers 0 to 2. A test that wants a refusal clears a bit.
            guild.AllowedAlignments = 7;
            guild.AllowedRaces = 7;
            guild.HitsPerLevel = 6;      // hits per level
            guild.ADGrowthLevel = 20;    // full gains up to level 20
            guild.HitsAboveFullGain = 2; // hits above it
            guild.ADLastLevel = 80;
            // Attack and defence change at every third level, by the steps below; level 9 is such
            // a level and level 10 is not.
            guild.ADInterval = 3;
            guild.AttackStep = 1;
            guild.DefenceStep = 1;
        }
        vx::Tables().data.GuildCount = 3;
        vx::Tables().GuildMasterTable.assign(3, vx::GuildMasterRecord{});
        vx::Tables().GuildTitleTable = {
            {0, 1, "Novice"}, {0, 5, "Adept"}, {1, 1, "Recruit"}, {2, 1, "Cutpurse"}};
        // One blank row with a count of 0: the table is kept one row longer than the count, and
        // AddSpell preserves that.
        vx::Tables().spells.SpellTable.assign(1, vx::SpellTableEntry{});
        vx::Tables().spells.SpellCount = 0;
        vx::CharacterRecord& c = Character();
        c.Name = "Aldo";
        // Names are padded to 30 characters as in a record; log texts are expected to show the
        // name without the padding.
        c.Name.resize(30, ' ');
        c.Attributes = {14, 14, 14, 14, 14, 14};
        c.CurrentGuild = kMage;
        Entry(kMage).Level = 1;
        Entry(kMage).HighestLevel = 1;
        c.MaxHits = 20;
        c.Hits = 20;
        vx::Tables().data.MonsterClassCount = 0;
    }
    // Files are closed here, before the temporary directory goes away with the fixture's members.
    // The base class is torn down last, in reverse of SetUp.
    void TearDown() override {
        vb::CloseAllFiles();
        vb::ResetRandom();
        vx::Folders() = savedFolders_;
        CityFixture::TearDown();
    }

  public:
    // Public and static, so that plain lambdas in case tables can prepare a guild without a
    // fixture object. An index out of range throws instead of reading past the table.
    static vx::GuildRecord& Guild(int g) {
        return vx::RulesData().GuildTable.at(static_cast<std::size_t>(g));
    }
    static vx::GuildEntry& Entry(int g) { return Character().Guilds.at(static_cast<std::size_t>(g)); }
    // A spell of number `number` that guild g teaches at level `need` (cost `cost`).
    static int AddSpell(const std::string& name, int number, int cls, std::vector<std::pair<int, int>> needs,
                        int cost = 4) {
        vx::SpellRecord spell;
        spell.Name = name;
        spell.Number = static_cast<std::int16_t>(number);
        spell.Class = static_cast<std::int16_t>(cls);
        for (const auto& [guild, need] : needs) {
            spell.GuildLevel[static_cast<std::size_t>(guild)] = static_cast<std::int16_t>(need);
            spell.GuildFactor[static_cast<std::size_t>(guild)] =
                static_cast<std::int16_t>(need < 0 ? -cost : cost);
        }
        auto& spells = vx::Tables().spells;
        const int row = spells.SpellCount;
        // Inserted at the count, ahead of the blank row, so spells keep the order of the calls and
        // the blank stays last.
        spells.SpellTable.insert(spells.SpellTable.begin() + row, vx::ToSpellTableEntry(spell));
        ++spells.SpellCount;
        return row;
    }
    // Enough experience for the next level of the current guild.
    static void GiveLevelExperience() {
        // Experience is stored times 10000. The amount depends on the guild level at the time of
        // the call, so set the level first.
        Character().Experience = static_cast<std::int64_t>(vx::qvcharGetExp(0)) * 10000;
    }

  protected:
    // Comes first because the home folder below is built on it and must be gone before it is
    // removed.
    TempDir dir;
    ScopedXdgHome home{dir};
    GuildHooks hooks;
    RecordingHall hall;
    RecordingSoundServices sounds;
    // One object fills both slots, so guild log and story index are recorded in the same place.
    vx::ScopedService<vx::WorldRecordsLink> hooksSlot{hooks};
    vx::ScopedService<vx::StoryRecordServices> recordsSlot{hooks};
    vx::ScopedService<vx::SoundServices> soundsSlot{sounds};

  private:
    vx::DataFolders savedFolders_;
};

} // namespace vxtest
