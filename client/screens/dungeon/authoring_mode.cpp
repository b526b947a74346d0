#include "client/screens/dungeon/authoring_mode.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/screens/dungeon/frm_edit_char.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/sec/password_hash.hpp"

namespace vx::screens {
namespace {

// Typed right once in this run: the editor opens without asking again.
struct AuthoringState {
    bool unlocked = false;
};

AuthoringState& Authoring() {
    static AuthoringState state;
    return state;
}

void ResetAuthoring() {
    Authoring() = {};
}
VX_GAME_STATE_PART(Session, Screens, "authoring mode", ResetAuthoring)

} // namespace

bool AuthoringModeOn() {
    return !ReadSetting(kAuthoringPasswordSetting).empty();
}

namespace {

// A password the designer wrote as plain text is kept from now on as its hash only; a failed
// write leaves the setting as it was.
void KeepPasswordHashed() {
    const std::string stored = ReadSetting(kAuthoringPasswordSetting);
    if (!stored.empty() && !sec::IsPasswordHash(stored))
        WriteSetting(kAuthoringPasswordSetting, sec::HashPassword(stored));
}

} // namespace

bool CheckAuthoringPassword(const std::string& typed) {
    const std::string stored = ReadSetting(kAuthoringPasswordSetting);
    if (stored.empty() || typed.empty()) return false;
    KeepPasswordHashed();
    return sec::IsPasswordHash(stored) ? sec::VerifyPassword(typed, stored) : typed == stored;
}

void OpenAuthoringEditor() {
    RunReported("modMainModule", "OpenAuthoringEditor", [] {
        if (!AuthoringModeOn()) return;
        if (CharacterEditorRefused()) {
            ShowCharacterEditor(); // its refusal
            return;
        }
        if (!Authoring().unlocked) {
            KeepPasswordHashed();
            const std::string typed =
                InteractPrompt("Authoring", "Enter the authoring password:", "", "PASSWORD");
            if (typed.empty() || typed == "-1") return;
            if (!CheckAuthoringPassword(typed)) {
                GameLog().qvcharMessage("Wrong authoring password!", -1);
                return;
            }
            Authoring().unlocked = true;
        }
        ShowCharacterEditor();
    });
}

} // namespace vx::screens
