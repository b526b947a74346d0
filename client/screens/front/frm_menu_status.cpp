// The main menu's status and system lines, and loading a stored character into the party.
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/net/connection_state.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::screens {
namespace {

// Width, in characters, to which the server name is padded or cut on the status line.
constexpr std::size_t kServerNameField = 64;

// Builds the opening of the status line. An empty first slot means nobody is loaded, whatever the
// later slots hold. With "Ann" and "Bob" in slots 0 and 1 the loop gives "Ann", and "Bob", with a
// trailing comma and space; the resize cuts those two characters before the plural ending is
// added.
std::string LoadedNames() {
    auto& party = Party();
    if (vb::Trim(party.Member(0).Name).empty()) return "No character is currently loaded.  ";
    const int upper = party.UpperBound();
    std::string names;
    for (int i = 0; i <= upper; ++i) {
        if (i == upper && i > 0) names += "and ";
        names += "\"" + vb::Trim(party.Member(i).Name) + "\", ";
    }
    names.resize(names.size() - 2);
    return names + (upper <= 0 ? " is currently loaded.  " : " are currently loaded.  ");
}

// The resize works both ways: a shorter name is filled with spaces and a longer one is cut at the
// field width.
std::string ServerNameField() {
    std::string name = NetState().CurrentServerInfo.ServerName;
    name.resize(kServerNameField, ' ');
    return name;
}

} // namespace

bool FrmMenu::modUpdateGameStatus() {
    return RunReported("frmMenu", "modUpdateGameStatus", [&] {
        const bool connected = Users().MultiplayerMode();
        auto& leader = Party().Member(0);
        // A name field still full of null characters is not blank to Trim, which strips spaces. It
        // is overwritten in the party itself, at the same length, so it must happen before
        // LoadedNames tests the first slot.
        if (connected && !leader.Name.empty() && leader.Name[0] == '\0')
            leader.Name.assign(leader.Name.size(), ' ');
        std::string line = LoadedNames();
        line += connected ? "You are in Multiplayer Mode, connected to " + ServerNameField()
                          : std::string("You are in Single-player Mode");
        lblInformation.SetCaption(line);
        const auto& header = System().LoadedSystemHeader;
        lblSystemInfo.SetCaption("System " + vb::Trim(header.SystemName) + ", Version " +
                                 vb::Trim(header.SystemVersion));
    });
}

// The answer stays false on every path but a zero result from the loader.
bool FrmMenu::modLoadCharacter(int slot, std::optional<int> charIndex) {
    bool loaded = false;
    RunReported("frmMenu", "modLoadCharacter", [&] {
        int number = 0;
        if (charIndex) {
            number = *charIndex;
        } else {
            number =
                vb::CInt(vb::Val(InteractPrompt("Load Character", "Load which character?", "", "LOADCHAR")));
            if (number == -1) return;
        }
        // An empty answer lands here too, since Val gives 0 for it.
        if (number <= 0) return;
        CharacterRecord record;
        QVReadCharacter(number, record);
        const std::string name = vb::RTrim(record.Name);
        const int result = QVcharLoadCharacter(name, slot, false);
        if (result == 0) {
            // The name comes from slot 0 even when another slot was just filled, and each play
            // mode keeps its own setting.
            WriteSetting(Users().MultiplayerMode() ? "MPCharacter" : "Character",
                         vb::RTrim(Party().Member(0).Name));
            loaded = true;
        } else if (result >= -3 && result <= -1) {
            qvMessageBox("Error Attempting to load character!", kExclamation, "Load Character");
        } else {
            qvMessageBox("Unknown error" + std::to_string(result) + " reading character!", kExclamation,
                         "SORRY!");
        }
    });
    return loaded;
}

} // namespace vx::screens
