// The game's own modal boxes: qvMessageBox (a notice or a question with fixed answers),
// qvInputBox (a one-line text question) and InteractPrompt (the choice prompt of play,
// driven by an action keyword). Each shows its dialog without a modal loop of the toolkit
// and turns the event pump until the dialog hides itself, so server messages, renderer
// frames and timers go on meanwhile; a box opened inside that wait returns first.
//
// The dialogs are forms of the front end, reached through the interfaces below, one slot
// each; the wiring installs the program's forms.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/service_slot.hpp"

namespace forms {
class Form;
}

namespace vx {

// frmMessageBox as the boxes use it: one new instance per question.
class MessageBoxDialog {
  public:
    virtual ~MessageBoxDialog() = default;
    virtual forms::Form& Window() = 0;
    // Message mode: Yes and No with flag bit 4, else OK (and Cancel with bit 2).
    virtual void SetInfo(const std::string& prompt, std::int32_t flags, const std::string& title) = 0;
    // Input mode: heading, prompt, the text field with the default text selected, OK and Cancel.
    virtual void SetInputInfo(const std::string& title, const std::string& prompt,
                              const std::string& defaultText) = 0;
    virtual void SetPasswordChar(const std::string& character) = 0;
    virtual bool InputVisible() = 0;
    virtual void FocusInput() = 0;
};

// The game's message and input boxes: the one way every part asks the player with a box.
// Only bits 4 (Yes/No) and 2 (Cancel) of `buttons` count. A message box answers 1 OK,
// 2 Cancel, 6 Yes, 7 No, 0 when the dialog closed without a button or the call failed; an
// input box the text typed when OK is chosen, "" for Cancel.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) = 0;
    virtual std::string qvInputBox(const std::string& title, const std::string& prompt,
                                   const std::string& defaultText, const std::string& password) = 0;
    // A notice with OK that nothing waits on: the caller goes on at once and the player
    // dismisses it whenever they look (news that comes by itself, from a network event, must
    // not hold the program in a box). Without a non-waiting box this is a plain message box.
    virtual void qvNotice(const std::string& prompt, const std::string& title) {
        qvMessageBox(prompt, 0, title);
    }
};

// The boxes as dialogs made by `makeDialog`, one new dialog per question. Without a maker
// (the slot's default) each box reports that it cannot be shown and answers 0 or "".
class DialogMessageBoxes : public MessageBoxes {
  public:
    using DialogMaker = std::function<std::unique_ptr<MessageBoxDialog>()>;
    DialogMessageBoxes() = default;
    explicit DialogMessageBoxes(DialogMaker makeDialog) : makeDialog_(std::move(makeDialog)) {}

    int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) override;
    std::string qvInputBox(const std::string& title, const std::string& prompt,
                           const std::string& defaultText, const std::string& password) override;
    // The box shown and kept; once the player has answered it, it is unloaded by the next box.
    void qvNotice(const std::string& prompt, const std::string& title) override;
    // The notices shown and not yet answered.
    int OpenNotices() const;

  private:
    std::unique_ptr<MessageBoxDialog> NewBox();
    void DropAnsweredNotices();
    DialogMaker makeDialog_;
    std::vector<std::unique_ptr<MessageBoxDialog>> notices_;
};
VX_DECLARE_SERVICE(MessageBoxes);

// frmInteract as the prompt uses it: the one instance, the keyword in and the answer out
// through the form's Tag.
class InteractDialog {
  public:
    virtual ~InteractDialog() = default;
    virtual forms::Form& Window() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetQuestion(const std::string& question) = 0;
    virtual void SetAnswerText(const std::string& text) = 0;
    // Prepares the dialog for the keyword in Tag.
    virtual void Initialize() = 0;
    // True when a spell can only go to the caster: the dialog need not be shown.
    virtual bool OnlyTarget() = 0;
};
// Without the front end's dialog (the slot's default) the prompt answers "".
VX_DECLARE_SERVICE(InteractDialog);

// The party's first member as the choice prompt reads it. The party belongs to the rules,
// whose answer (client/rules/party_leader.hpp) the wiring installs; the default has no party
// and raises "not available", so the prompt answers nothing.
class PartyLeader {
  public:
    virtual ~PartyLeader() = default;
    virtual std::int16_t UserKey();
    // DeathState 0.
    virtual bool Alive();
};
VX_DECLARE_SERVICE(PartyLeader);

// The installed boxes' qvNotice.
inline void qvNotice(const std::string& prompt, const std::string& title = "") {
    Service<MessageBoxes>().qvNotice(prompt, title);
}
// The installed boxes' qvMessageBox.
inline int qvMessageBox(const std::string& prompt, std::int32_t buttons = 0, const std::string& title = "") {
    return Service<MessageBoxes>().qvMessageBox(prompt, buttons, title);
}
// An input box's password argument as a truth value: "True", "False" in any case, or a number
// (non-zero is true); an empty text is false.
bool TruthOf(const std::string& text);
// The installed boxes' qvInputBox. `password` is read as a truth value ("True", "-1", any
// non-zero number); when true each typed character shows as "X".
inline std::string qvInputBox(const std::string& title, const std::string& prompt,
                              const std::string& defaultText = "", const std::string& password = "") {
    return Service<MessageBoxes>().qvInputBox(title, prompt, defaultText, password);
}
// The dialog's answer for the keyword; "" when the first party character is dead (except for
// "PASSWORD" and "LOADCHAR"), the caster's user number when the spell has no other target.
std::string InteractPrompt(const std::string& title, const std::string& question,
                           const std::string& defaultAnswer, const std::string& keyword);

// Places a dialog of the game: in full screen a child of the main window centred on its
// 800 x 600 screen; otherwise by PositionDialogForm.
void PlaceGameDialog(forms::Form& dialog);
// A dialog window of the game from start to end: loads it, places it (PlaceGameDialog), shows
// it and turns the game's event pump (PumpWhileWaiting: it sleeps while nothing happens) until
// it is unloaded.
void RunGameDialog(forms::Form& dialog);

// How many message and input boxes are open now (nested calls count each).
int OpenMessageBoxCount();

// The boxes open now and what their showing took: part of the game state.
struct GameBoxState {
    int openBoxes = 0;
    bool reportingBoxFailure = false; // a box that could not be shown is being reported
    // The loading window is off the screen because a box took it away (not because it hid itself).
    bool loadingTakenByBox = false;
};
GameBoxState& GameBoxes();

} // namespace vx
