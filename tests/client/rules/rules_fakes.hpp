// Recording stand-ins for the parts of the program the character rules call, and a
// fixture that installs them with a game system folder of its own.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rulestest {

// A user of GameUsers in a line: FakeUser{name, charName, qvuid, ciIndex, inGame, saveIndex,
// playerObject}.
struct FakeUser {
    // Left out, the last four members describe a user who is in the game, has no index (-1), save
    // index 0 and player object 0.
    std::string name, charName, qvuid;
    int ciIndex = -1;
    bool inGame = true;
    int saveIndex = 0;
    std::int32_t playerObject = 0;
    // The conversion is implicit, so a FakeUser can be assigned straight into the users map. The
    // two indexes are narrowed to 16 bits, so values must fit that range.
    operator vx::clsUserInfo() const {
        vx::clsUserInfo user;
        user.Name = name;
        user.CharName = charName;
        user.QVUID = qvuid;
        user.CIIndex = static_cast<std::int16_t>(ciIndex);
        user.InGame = inGame;
        user.SaveIndex = static_cast<std::int16_t>(saveIndex);
        user.PlayerObjectID = playerObject;
        return user;
    }
};

// Records every call as one line; answers come from its public members.
class FakeServices : public vx::MessageLogHooks,
                     public vx::MessageBoxes,
                     public vx::PartyPanes,
                     public vx::DungeonPlayScreen,
                     public vx::CityShopScreens,
                     public vx::GuildHallScreen,
                     public vx::ChoiceDialogs,
                     public vx::UsersLink,
                     public vx::GameUsersBuilder,
                     public vx::RuleHooks,
                     public vx::SpellRuleServices,
                     public vx::StoryRecordServices {
  public:
    // Holds, in the order they came, the boxes shown and the actions asked for. Choice prompts and
    // message log lines go to their own lists, and plain queries such as InPlay leave no trace.
    std::vector<std::string> calls;
    std::vector<std::string> log; // message log lines
    // Runs parallel to `log`: the colour at an index belongs to the line at the same index.
    std::vector<int> logColours;
    // Every message box gets this answer, whatever its style, until a test changes it.
    int boxAnswer = 6;
    // Answers of the choice prompt in order ("" once used up), and the prompts asked.
    std::vector<std::string> promptAnswers;
    std::vector<std::string> prompts;
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        // The prompt is recorded before an answer is looked up, so it counts even when the answers
        // have run out. The line reads tag, title, question, and tests compare it whole.
        prompts.push_back(tag + " " + title + ": " + question);
        if (promptAnswers.empty()) return "";
        std::string answer = promptAnswers.front();
        promptAnswers.erase(promptAnswers.begin());
        return answer;
    }
    bool inPlay = false;
    bool multiplayer = false;
    std::int16_t ownConnectionId = 0;
    std::string playerUserName;
    bool gameDataSaved = false;
    // GameUsers itself: the rules read and change the users there.
    std::map<std::string, vx::clsUserInfo>& users = vx::GameUsersData().users;
    int monsters = 0;
    // The inventory slot the next added item goes to. It is one counter for all party members: an
    // item for member 0 and then one for member 1 land in slots 0 and 1.
    int nextItemSlot = 0;

    // GameUsers as the maze rebuilds them: one user per party member, keyed by index + 1.
    void BuildGameUsers() override {
        calls.push_back("BuildGameUsers");
        const auto& party = vx::Party().PartyCharacters;
        for (std::size_t i = 0; i < party.size(); ++i) {
            const std::string name = vx::TrimmedName(party[i].Name);
            if (name.empty()) continue;
            bool present = false;
            // Users are matched by character name, so a second call adds nobody twice and users a
            // test has set up itself keep their data.
            for (auto& [key, user] : users)
                present = present || user.CharName == name;
            // The key comes from the number of users already present. With no users and a party of
            // Aric and Bela, they get "1" and "2".
            if (!present) users[std::to_string(users.size() + 1)] = FakeUser{name, name, "", -1, true, 0, 0};
        }
    }

    void qvcharMessage(const std::string& text, int colour) override {
        log.push_back(text);
        logColours.push_back(colour);
    }
    int qvMessageBox(const std::string& text, std::int32_t style, const std::string& title) override {
        // Style, title and text make up the line, as in "Box 48 DONE!: Character taken care of!".
        // Changing this format breaks the tests that compare it.
        calls.push_back("Box " + std::to_string(style) + " " + title + ": " + text);
        return boxAnswer;
    }
    std::string qvInputBox(const std::string& title, const std::string& prompt, const std::string&,
                           const std::string&) override {
        calls.push_back("InputBox " + title + ": " + prompt);
        return {};
    }

    bool InPlay() override { return inPlay; }
    void RefreshBankScreen() override { calls.push_back("RefreshBankScreen"); }
    void UpdatePartyList() override { calls.push_back("UpdatePartyList"); }
    void UpdatePartyInfo() override { calls.push_back("UpdatePartyInfo"); }
    void RefreshStats(bool force, int part) override {
        // The flag is written as 1 or 0, so RefreshStats(true, 2) is recorded as "RefreshStats 1
        // 2".
        calls.push_back("RefreshStats " + std::to_string(force) + " " + std::to_string(part));
    }
    void FocusActiveScreen() override { calls.push_back("FocusActiveScreen"); }
    void RefreshChoiceDialog() override { calls.push_back("RefreshChoiceDialog"); }
    void SwitchCharacter(int index) override { calls.push_back("SwitchCharacter " + std::to_string(index)); }

    bool MultiplayerMode() override { return multiplayer; }
    std::int16_t OwnConnectionId() override { return ownConnectionId; }
    std::string PlayerUserName() override { return playerUserName; }
    void SetMultiplayerGame(bool on) override {
        calls.push_back(std::string("MultiplayerGame ") + (on ? "1" : "0"));
    }
    bool GameDataSaved() override { return gameDataSaved; }
    void DeletePlayerObject(const std::string& key) override { calls.push_back("DeletePlayerObject " + key); }
    void CreatePlayerObject(const std::string& key) override { calls.push_back("CreatePlayerObject " + key); }
    void CheckSingleParty() override { calls.push_back("CheckSingleParty"); }
    void SendUserInfo() override { calls.push_back("SendUserInfo"); }
    void SendUserRecord() override { calls.push_back("SendUserRecord"); }

    int qvcharAddItem(int index, int row) override {
        calls.push_back("qvcharAddItem " + std::to_string(index) + " " + std::to_string(row));
        // A row of 0 or below is refused with -1 and uses up no slot, but the call is still
        // recorded. Otherwise only TableIndex and IDLevel are set, and the slot just filled is
        // returned. nextItemSlot must stay within the member's inventory.
        if (row <= 0) return -1;
        auto& entry = vx::Party().Member(index).Inventory[static_cast<std::size_t>(nextItemSlot)];
        entry.TableIndex = static_cast<std::int16_t>(row);
        entry.IDLevel = 3;
        return nextItemSlot++;
    }
    int monNumMonsters() override { return monsters; }
};

// A game system folder with the services installed and an empty party.
class RulesFixture : public testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before any setting is made, so it can't undo the ones below. The folder
        // must exist before a test opens the character file in it.
        vx::ResetGameState();
        vx::Folders().systemFolder = dir_.folder();
        vxtest::InstallOwnServices();
        vx::Folders().currentSystemFolder = "Test/";
        std::filesystem::create_directories(dir_.path() / "Test");
        // WriteCharacterFile and ReadCharacterFile pass the same number when they seal and unseal,
        // so the three must be changed together.
        vx::System().SystemOwnerValue = 77;
        // A fixed clock makes results that depend on the time repeatable. TearDown goes back to
        // the system clock.
        vb::SetClock(45000.6);
        vxtest::InstallRulesServices(fake_);
        // The reporter that was installed is kept so that TearDown can put it back. errorReporter_
        // ends with the fixture, and the service slot must not go on pointing to it.
        previous_ = vx::InstallService<vx::ErrorReporter>(&errorReporter_);
    }
    void TearDown() override {
        // Files are closed while the temporary folder still exists, as dir_ is destroyed only
        // after TearDown. This also catches files that a failed assertion left open.
        vb::CloseAllFiles();
        vx::InstallService<vx::ErrorReporter>(previous_);
        vxtest::ResetRulesServices();
        vx::ResetGameState();
        vb::UseSystemClock();
    }

    // One guild and one race, experience factors 1 and 0: a loaded member's pin needs their rows.
    static void UseExperienceTables() {
        vx::RulesData().GuildTable.resize(1);
        vx::RulesData().GuildTable[0].ExperienceFactor = 1;
        vx::RulesData().RaceTable.resize(1);
    }

    std::string CharacterPath() const { return (dir_.path() / "Test" / vx::kCharacterFileName).string(); }

    // Seals `image` as the character file.
    void WriteCharacterFile(const std::vector<std::uint8_t>& image) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, CharacterPath());
        // The image becomes the open file's content first and is then sealed in place. If sealing
        // fails, the ASSERT leaves only this helper and the calling test runs on.
        vb::UseMemoryImage(fn, image);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
    }
    void WriteEmptyCharacterFile() { WriteCharacterFile(vx::CharacterFileImage::Empty().bytes()); }

    // The character file's unsealed content.
    vx::CharacterFileImage ReadCharacterFile() {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, CharacterPath());
        // This is an EXPECT because ASSERT can't be used in a function that returns a value. The
        // bytes are taken out before the file is closed.
        EXPECT_TRUE(vx::QVDecryptFile(fn, 77));
        auto bytes = vb::MemoryImage(fn);
        vb::CloseFile(fn);
        return vx::CharacterFileImage(std::move(bytes));
    }

    static vx::CharacterRecord Character(const std::string& name, int multiplayer = 0) {
        vx::CharacterRecord r;
        r.Name = vx::PadText(name, 30);
        r.MultiplayerCharacter = multiplayer;
        r.CellGroup = -1;
        return r;
    }

    // Puts `record` into the party at the end and saves it as a new character.
    int SaveNew(const vx::CharacterRecord& record) {
        auto& party = vx::Party().PartyCharacters;
        // A party that holds just one nameless member has its place filled instead of getting a
        // second member. Saving Aric and then Bela therefore puts them at index 0 and 1. The
        // result of SaveCharacterRecord is passed on, and callers expect 0.
        const bool blankLeader = party.size() == 1 && vx::TrimmedName(party[0].Name).empty();
        if (!blankLeader) party.emplace_back();
        const int index = static_cast<int>(party.size()) - 1;
        party[static_cast<std::size_t>(index)] = record;
        return vx::SaveCharacterRecord(index);
    }

    // Must stay declared before settings_, which is built from it. Members are created in this
    // order and destroyed in reverse.
    vxtest::TempDir dir_;
    vxtest::ScopedXdgHome settings_{dir_}; // the settings the rules write stay in the test's folder
    FakeServices fake_;
    vxtest::RecordingErrorReporter errorReporter_;
    std::vector<std::string>& reports_ = errorReporter_.reports;
    vx::ErrorReporter* previous_ = nullptr;
};

} // namespace rulestest
