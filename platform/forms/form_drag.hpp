// Dragging a borderless form by its body: a mouse-down on the form (or on a control lying on
// it) keeps where the form and the pointer are, and each move with the left button held puts
// the form where it was, moved by as far as the pointer has gone since. Taken from the
// pointer's screen position, the same move seen twice (by a control and then by its form)
// moves the form once.
#pragma once

namespace forms {

class Form;
class Visual;

class FormDrag {
  public:
    explicit FormDrag(Form& form) : form_(form) {}

    // Makes a mouse-down on `by` start a drag and its mouse moves follow it.
    void Attach(Visual& by);
    // The mouse went down: keeps the form's place and the pointer's position.
    void Start();
    // The mouse moved with `buttons` held (the mask of MouseMove).
    void Follow(int buttons);

  private:
    Form& form_;
    float keptLeft_ = 0, keptTop_ = 0; // the form's place at the mouse-down (twips)
    float keptX_ = 0, keptY_ = 0;      // the pointer's screen position then (pixels)
};

} // namespace forms
