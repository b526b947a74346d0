// frmInteract: the choice dialog of play. The caller puts the action keyword into Tag and
// prepares the dialog with Initialize; when it closes, Tag holds the answer: a typed text or
// amount, an item slot, the item data of a listed target, -10 to -13 for a companion button,
// "-1" for Cancel ("" with "INQUERY").
// Targets are the users of the game that pass the keyword's rule (or, for "LOADCHAR", the
// stored characters of the loaded system); companion buttons offer the active character's
// companions. An exact match of the typed name wins, else one entry that begins with it.
#pragma once

#include "client/foundation/game_boxes.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx::screens {

class FrmInteract : public forms::Form, public InteractDialog {
  public:
    FrmInteract();

    static constexpr int kCompanionButtons = 4;
    static constexpr int kOK = 5;
    static constexpr int kCancel = 6;

    forms::Form& Window() override { return *this; }
    void SetTitle(const std::string& title) override { lblTitle.SetCaption(title); }
    void SetQuestion(const std::string& question) override { lblQuestion.SetCaption(question); }
    void SetAnswerText(const std::string& text) override { txtQuestion.SetText(text); }
    void Initialize() override;
    bool OnlyTarget() override;
    // "UPDATE" (any case) lays the dialog out again.
    void UpdateCharData(const std::string& value = "");

    // The commands, as the buttons and keys run them.
    void OkCommand();
    void CancelCommand();
    void CompanionCommand(int slot);

    forms::Label lblTitle{*this, "lblTitle"};
    forms::Label lblQuestion{*this, "lblQuestion"};
    forms::TextBox txtQuestion{*this, "txtQuestion"};
    forms::ComboBox cmbCharacter{*this, "cmbCharacter"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::ImageList imlMain{*this, "imlMain"};

    int RememberedListIndex() const { return rememberedIndex_; }

  private:
    // The stored characters of the loaded system and play mode; false when there are none
    // (the text box then stays).
    bool FillStoredCharacters();
    void FillUsers();
    void OfferCompanions();
    void Restore();
    void Layout();
    void Answer(const std::string& tag);
    bool TypedAnswer(const std::string& keyword, const std::string& text);
    void Refuse(const std::string& text, const std::string& title);
    void ShowBriefly(const std::string& note, float seconds, const std::string& restore, bool inList);
    void Hover(int index);
    void Unhover();
    std::string Keyword() const { return keyword_; }

    std::string keyword_;
    int rememberedIndex_ = 0;
    bool guard_ = false;
    bool laidOut_ = false;
    int hover_ = -1;
};

} // namespace vx::screens
