// frmCharList, the list of the stored characters of the loaded game system, in three modes:
// view, choose the character loaded into the party, and delete. A deletion frees the slot in
// the character file first and only then gives up the character's user entry, mastership and
// unique items.
#pragma once

#include "client/rules/character_record.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx::screens {

// The line of a listed character; `position` counts from 0 in the full returned list.
std::string CharacterListLine(int position, const CharacterRecord& character);

class FrmCharList : public forms::Form {
  public:
    // Loads stored character `charIndex` (its slot number) into party entry `member`; true when
    // loaded (the loader shows its own message otherwise).
    using CharacterLoader = std::function<bool(int member, int charIndex)>;

    explicit FrmCharList(CharacterLoader load);

    enum Mode { kView = 0, kSelect = 1, kDelete = 2 };
    enum Command { kAction = 0, kCancel = 1 };

    forms::RTVListText RTVListTextChars{*this, "RTVListTextChars"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Label lblNumber{*this, "lblNumber"};
    forms::Label lblInformation{*this, "lblInformation"};

    void modShowCharacters();
    void modSelectCharacters();
    void modDeleteCharacters();
    // Clears and refills the list and both labels for the current mode. Always 0.
    int Initialize();
    void CommandClick(int index);

    int ListMode() const { return listMode_; }
    int HoverButton() const { return hover_; }

  private:
    // -1 deleted, 0 nothing deleted, -2 / -3 the file did not unscramble / seal, -4 the slot
    // held no character.
    int modDeleteChar();
    void Hover(int index);
    void SetButton(int index, bool over);

    CharacterLoader load_;
    int listMode_ = kView;
    int hover_ = -1;
};

// Opens the list in `mode` over the main window and waits until it closes.
void ShowCharacterList(int mode, const FrmCharList::CharacterLoader& load);

} // namespace vx::screens
