// What the character and party rules ask of other parts of the program: the message
// log and box, the windows that show the party, the users of the game and the server
// link, and rules that live elsewhere. Each part installs its implementation at
// start-up. Until then a display call does nothing (no window is open) and a call whose
// result or effect the rules depend on raises a run-time error, so it fails visibly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/character_record.hpp"

namespace vx {

// qvcharMessage and qvMessageBox.
class MessageOutput {
  public:
    virtual ~MessageOutput() = default;
    // One line in the message log; colour -1 = the default one.
    virtual void qvcharMessage(const std::string& text, int colour) = 0;
    // The game's modal box; returns the button pressed (6 Yes, 7 No, 1 OK).
    virtual int qvMessageBox(const std::string& text, int style, const std::string& title) = 0;
};

// The windows that show the party (main window, city screens, choice dialog).
class PartyScreens {
  public:
    virtual ~PartyScreens() = default;
    virtual bool InPlay() = 0;
    virtual void RefreshBankScreen() = 0;                // frmCityBank.UpdateCharData "UPDATE" when loaded
    virtual void UpdatePartyList() = 0;                  // frmMain.modUpdatePartyList
    virtual void UpdatePartyInfo() = 0;                  // frmMain.modUpdatePartyInfo
    virtual void RefreshStats(bool force, int part) = 0; // qvcharStats
    virtual void FocusActiveScreen() = 0;
    virtual void RefreshChoiceDialog() = 0;      // frmInteract.UpdateCharData "UPDATE" when loaded
    virtual void SwitchCharacter(int index) = 0; // qvmulSwitchChar
};

// The users of the game in progress (GameUsers, keyed by the decimal text of a user key),
// the party's user collection and the multiplayer link.
class UsersLink {
  public:
    virtual ~UsersLink() = default;
    virtual bool MultiplayerMode() = 0;
    virtual std::int16_t OwnConnectionId() = 0;
    virtual std::string PlayerUserName() = 0;
    virtual void SetMultiplayerGame(bool on) = 0;
    virtual bool GameDataSaved() = 0;
    virtual void ClearCarryLinkKey() = 0;

    virtual void RebuildGameUsers() = 0; // QVmazGetChars
    virtual std::vector<std::string> UserKeys() = 0;
    virtual bool HasUser(const std::string& key) = 0;
    virtual std::string UserName(const std::string& key) = 0;
    virtual std::string UserCharName(const std::string& key) = 0;
    virtual void SetUserCharName(const std::string& key, const std::string& name) = 0;
    virtual int UserCIIndex(const std::string& key) = 0;
    virtual void SetUserCIIndex(const std::string& key, int index) = 0;
    virtual void SetUserQVUID(const std::string& key, const std::string& id) = 0;
    virtual void SetUserInGame(const std::string& key, bool inGame) = 0;
    virtual void SetUserSaveIndex(const std::string& key, int slot) = 0;
    virtual std::int32_t UserPlayerObjectID(const std::string& key) = 0;
    virtual void DeletePlayerObject(const std::string& key) = 0;
    virtual void CreatePlayerObject(const std::string& key) = 0;
    virtual void AddCompanionObject(const std::string& key, const CompanionEntry& entry, int slot) = 0;
    virtual void CheckSingleParty() = 0;
    virtual void SendUserInfo() = 0;
    // Sends one message to the game server, given as its fields (the message code first;
    // the link joins them). 1 written, 0 not: nothing is sent until the multiplayer client
    // installs its link.
    virtual int SendMessageToServer(const std::vector<std::string>& fields) {
        (void)fields;
        return 0;
    }
};

// Rules and records kept by other parts: attack and defence, experience, specials,
// items, carrying, monsters in the area, guild log and settings.
class RuleHooks {
  public:
    virtual ~RuleHooks() = default;
    virtual void qvcharSetAD(int index, int mode) = 0;
    virtual std::int32_t ExperienceForNextLevel(int index) = 0; // still needed in the current guild
    virtual void qvcharGetSpecial(int index) = 0;
    virtual int qvcharAddItem(int index, int tableRow) = 0; // returns the slot, -1 none
    virtual void qvcharEquipItem(int index, int slot) = 0;
    virtual void DropCarried(int index) = 0;
    virtual void qvcharGetCarry(int upperBound) = 0;
    virtual int monNumMonsters() = 0; // living monsters in the leader's group
    virtual void qvcharWriteGuildLogEntry(int index, int guild, const std::string& text) = 0;
    virtual void SetRegValue(const std::string& name, const std::string& value) = 0;
};

struct RulesServices {
    MessageOutput* messages = nullptr;
    PartyScreens* screens = nullptr;
    UsersLink* users = nullptr;
    RuleHooks* rules = nullptr;
};

// The installed services (tests install recording fakes and reset them afterwards).
RulesServices& InstalledRulesServices();

// Access for the rules: the display part silently skips when nothing is installed;
// the others raise a run-time error naming what is missing.
void LogMessage(const std::string& text, int colour = -1);
int AskMessageBox(const std::string& text, int style, const std::string& title);
PartyScreens* Screens(); // nullptr when no window is open
UsersLink& Users();
RuleHooks& Hooks();

} // namespace vx
