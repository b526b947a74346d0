// frmCustomize, the sketch manager: the player's own portrait sketches listed with their
// pictures, added from a bitmap with a description, and removed. Added sketches are written
// when Done is clicked; a removal writes the file at once and reads the list back from it.
#pragma once

#include "client/presentation/character_sketches.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vx::screens {

class FrmCustomize : public forms::Form {
  public:
    // Asks for a bitmap (caption, pattern); "" when the player gave up.
    using FileAsker = std::function<std::string(const std::string& caption, const std::string& pattern)>;

    explicit FrmCustomize(FileAsker askFile = {});

    enum Command { kDone = 0, kAdd = 1, kRemove = 2 };

    forms::RTVListText lstSketch{*this, "lstSketch"};
    forms::Image imgSketch{*this, "imgSketch"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Label lblInfo{*this, "lblInfo"};

    // Reads the file into Sketches and fills the list. Always 0.
    int LoadSketches();
    // Asks for a bitmap and a description and appends a record; true (and the description)
    // when a sketch was added.
    bool AddSketch(std::string& description);
    // The mouse-over picture and sound of command `index`, or its normal picture; other
    // indexes do nothing.
    void modSelectControl(int index);
    void modUnselectControl(int index);
    void CommandClick(int index);

    // Entry i is sketch i + 1.
    const std::vector<SketchRecord>& Sketches() const { return sketches_; }
    bool SketchesChanged() const { return changed_; }
    int HoverButton() const { return hover_; }
    // The file could not be read whole: the list is shown but the file is never written.
    bool ReadOnly() const { return readOnly_; }

  private:
    void ShowSelected();
    void Hover(int index);
    bool Save();

    FileAsker askFile_;
    std::vector<SketchRecord> sketches_;
    bool changed_ = false;
    bool readOnly_ = false;
    int hover_ = -1;
};

// Opens the sketch manager over the main window and waits until it closes.
void ShowSketchManager();

} // namespace vx::screens
