/*
 * Runs the seer's paid search for a character: choose a name, find the position, agree on a fee,
 * pay, then roll against the depth. Find takes the position from the character's file when the
 * character is local and from the user entry otherwise, and Locate treats both alike.
 * modLocateCharacter holds a guard around the whole search and does nothing when the guard is not
 * granted.
 */
#include "client/city/character_locating.hpp"

#include "client/city/seer_locating.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <string>

namespace vx {
namespace {

constexpr const char* Q = "\"";
// A std::string, so that it can be joined to literals with +; two plain character pointers cannot
// be added.
const std::string CR = "\r";

struct Whereabouts {
    std::string name;
    int level = 0, column = 0, row = 0;
    bool dead = false;
};

// The same answer serves twice: its text decides whether the character is local, and its number,
// passed as key, picks the user entry. A failed file read raises an error, so no half-filled
// position is returned.
Whereabouts Find(const std::string& answer, int key) {
    const clsUserInfo& user = GameUser(key);
    Whereabouts w;
    if (QVCheckForLocalCharacer(answer)) {
        CharacterRecord record;
        if (QVReadCharacter(user.SaveIndex, record) != 0)
            vb::Raise(vb::ErrDeviceIo, "The character file could not be read");
        w = {vb::Trim(record.Name), record.MazeLevel, record.MazeX, record.MazeZ, record.DeathState != 0};
    } else {
        // The level comes from LocationY, while X and Z are the column and row, matching
        // MazeLevel, MazeX and MazeZ in the stored record.
        w = {user.CharName, user.LocationY(), user.LocationX(), user.LocationZ(), user.Dead() > 0};
    }
    return w;
}

bool Locate() {
    const std::string answer =
        Dialogs().InteractPrompt("Locate Character", "Character's Name?", "", "LOCATE");
    // An empty answer and -1 both mean that no one was chosen.
    if (answer.empty() || vb::Val(answer) == -1) return false;
    const Whereabouts w = Find(answer, vb::CInt(vb::Val(answer)));
    // A level of 0 or below is the city (the stored form of a character above ground).
    if (w.level <= 0) {
        AskMessageBox("Do you mock my abilities?!" + CR + "They are here in the city!", kExclamation, "Seer");
        return false;
    }
    const std::int32_t fee = BaseLocatingFee(w.level);
    if (AskMessageBox("I can feel their presence.  I will need " + FeeText(fee) + " to attempt to locate " +
                          vb::RTrim(w.name) + "." + CR + "Is this acceptable?",
                      kYesNoQuestion, "Try to Locate") != kYes)
        return true;
    PaidFee paid;
    // Payment comes before the roll, so a search that finds nothing still has to be paid for and
    // counts as done.
    if (!paid.Pay(fee)) {
        AskMessageBox("Not enough gold!", kExclamation, "Locate Character");
        return false;
    }
    const int r = D100();
    // Deeper characters are harder to find, by 3 points a level. On level 10 the limit is 30: a
    // roll below 20 finds nothing, 20 to 29 gives the level alone, and 30 or more gives the full
    // position.
    const int c = w.level * 3;
    std::string text;
    if (r < c) {
        text = r + 10 < c
                   ? "I cannot locate " + std::string(Q) + w.name + Q + ".  Another try may work, though."
                   : "I can detect them somewhere on level " + std::to_string(w.level) +
                         ", but I've lost connection.";
    } else {
        text = "I have detected " + std::string(Q) + w.name + Q + " at: " + std::to_string(w.column) + "," +
               std::to_string(w.row) + "," + std::to_string(w.level) + ".";
        if (w.dead) text += CR + "I also feel that they are among the dead.";
    }
    AskMessageBox(text, kInformation, "Seer");
    return true;
}

} // namespace

bool modLocateCharacter() {
    bool result = false;
    // The guard lives until the function returns, so it covers the prompts and message boxes
    // inside Locate.
    const SeerSearchGuard guard;
    if (!guard.Granted()) return false;
    RunReported("frmCitySeer", "modLocateCharacter", [&] { result = Locate(); });
    return result;
}

} // namespace vx
