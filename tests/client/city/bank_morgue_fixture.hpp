// The bank's and the morgue's rules under a test's control: a game system folder with a
// character file, a party led by "Aric", the boxes, prompts and input boxes answered from
// scripts, and every call to the windows, the records, the sounds and the server recorded.
#pragma once

#include "client/data/game_tables.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/maze/maze_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/spell_record.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace vxtest {

// Stands in for the game's services so that a test can script the player's answers and afterwards
// read what the rules asked for. Overridden calls append a line of text to the inherited `calls`,
// and questions take their answer from the front of a queue filled beforehand. The fixture
// installs this fake, builds a leader with empty slots and a stored record, and holds the
// recorders for windows, sounds and server. Gold is kept in ten-thousandths, so helpers and
// recorded lines convert to whole gold.
class CityServicesFake : public rulestest::FakeServices {
  public:
    using vx::StoryRecordServices::qvhalCheckRecord;

    // Used up front to back, one per input box. Once it is empty a box returns an empty string,
    // which the gold tests treat as cancelling.
    std::deque<std::string> inputs;
    // Takes precedence over the inherited `boxAnswer`, which answers again as soon as the queue
    // runs out.
    std::deque<int> boxAnswers;
    bool multiplayerGame = false;

    int qvMessageBox(const std::string& text, std::int32_t style, const std::string& title) override {
        calls.push_back("Box " + std::to_string(style) + " " + title + ": " + text);
        if (boxAnswers.empty()) return boxAnswer;
        const int answer = boxAnswers.front();
        boxAnswers.pop_front();
        return answer;
    }
    std::string qvInputBox(const std::string& title, const std::string& prompt,
                           const std::string& defaultText, const std::string&) override {
        calls.push_back("InputBox " + title + ": " + prompt + " [" + defaultText + "]");
        if (inputs.empty()) return {};
        std::string next = inputs.front();
        inputs.pop_front();
        return next;
    }
    bool MultiplayerGame() override { return multiplayerGame; }
    void qvcharSetInfo(const std::array<std::int16_t, 6>& n) override {
        std::string line = "SetInfo";
        for (const auto v : n)
            line += " " + std::to_string(v);
        calls.push_back(line);
    }
    void qvhalCheckRecord(int category, int index, std::int64_t value) override {
        // The value arrives in ten-thousandths: 12,345,670,000 is recorded as 1234567.
        calls.push_back("HallCheck " + std::to_string(category) + " " + std::to_string(index) + " " +
                        std::to_string(value / 10000));
    }
    void RefreshBankGold() override { calls.push_back("RefreshBankGold"); }
    void ShowBankItem(int slot) override { calls.push_back("ShowBankItem " + std::to_string(slot)); }
    bool QVInterfacePickup() override {
        calls.push_back("QVInterfacePickup");
        return true;
    }
    // The calls that start with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        // Only a match at position 0 counts, so "Box" does not pick up the "InputBox" lines.
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

class SectionRecorder : public vx::MainWindowHooks {
  public:
    std::vector<std::string> sections;
    void ActivateDataSection(int panel, int section) override {
        sections.push_back(std::to_string(panel) + " " + std::to_string(section));
    }
};

class BankMorgueFixture : public rulestest::RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // The fake has to be in place before the steps below run rules code, such as saving the
        // leader.
        vxtest::InstallRulesServices(services);
        WriteEmptyCharacterFile();
        vx::CharacterRecord leader = Character("Aric");
        // A TableIndex of -1 marks a slot without an item; tests then fill just the slots they
        // need.
        for (auto& entry : leader.Inventory)
            entry.TableIndex = -1;
        for (auto& entry : leader.BankItems)
            entry.TableIndex = -1;
        for (auto& companion : leader.Companions)
            companion.MonsterType = -1;
        leader.UserKey = 1;
        // Saving needs the character file written above. The user entry added below ties key "1"
        // to save slot 1 and party index 0.
        ASSERT_EQ(SaveNew(leader), 0);
        vx::Party().ActiveCharacter = 0;
        AddUser("1", 1, 0);
        vb::ResetRandom();
    }
    void TearDown() override {
        // Reset here as well as in SetUp, so no random state passes from one test to the next.
        vb::ResetRandom();
        RulesFixture::TearDown();
    }

    static vx::CharacterRecord& Leader() { return vx::Party().Member(0); }
    static void SetGold(std::int64_t gold, std::int64_t bank) {
        Leader().Gold = gold * 10000;
        Leader().BankGold = bank * 10000;
    }
    static std::int64_t Gold() { return Leader().Gold / 10000; }
    static std::int64_t BankGold() { return Leader().BankGold / 10000; }
    static vx::clsUserInfo& AddUser(const std::string& key, int saveIndex, int partyIndex) {
        auto& user = vx::GameUsersData().users[key];
        user.Key = key;
        user.SaveIndex = static_cast<std::int16_t>(saveIndex);
        user.CIIndex = static_cast<std::int16_t>(partyIndex);
        return user;
    }
    // A stored character outside the party at the next slot, with its user entry; its slot.
    int StoreOutsider(const vx::CharacterRecord& record) {
        auto& party = vx::Party().PartyCharacters;
        // Saving works on a party index, so the record joins the party just long enough to be
        // written. Its slot must be read before pop_back removes it.
        party.push_back(record);
        const int index = static_cast<int>(party.size()) - 1;
        EXPECT_EQ(vx::SaveCharacterRecord(index), 0);
        const int slot = party.back().Slot;
        party.pop_back();
        // A party index of -1 marks a user who is not in the party.
        AddUser(std::to_string(slot), slot, -1);
        return slot;
    }
    static vx::CharacterRecord Stored(int slot) {
        vx::CharacterRecord r;
        // Reads the character file, not the party, so it shows what was really saved.
        EXPECT_EQ(vx::QVReadCharacter(slot, r), 0);
        return r;
    }
    std::vector<std::string> Log() const { return services.log; }

    CityServicesFake services;
    SectionRecorder environment;
    // Each slot is declared after the recorder it refers to: members are destroyed in reverse
    // order, so the slot goes first.
    vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{environment};
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundsSlot{sounds};
    RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
};

} // namespace vxtest
