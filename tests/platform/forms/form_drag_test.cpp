// Dragging a borderless form by its body or by a control on it: only a move with the left
// button held moves the form, by as far as the pointer went since the mouse-down.
#include "platform/forms/forms.hpp"
#include "tests/platform/forms/forms_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using namespace forms;

class DraggedForm : public Form {
  public:
    DraggedForm() : Form("frmDragged") {
        SetBorderStyle(vbBSNone);
        Move(1500, 1500, 4500, 3000);
        lbl.Move(150, 150, 3000, 600);
        drag.Attach(*this);
        drag.Attach(lbl);
    }
    Label lbl{*this, "lblTitle"};
    FormDrag drag{*this};
};

struct DragCase {
    const char* name;
    bool byLabel;
    int buttons;
    float dx, dy; // how far the form is expected to move (twips)
};

const DragCase kDragCases[] = {
    {"LeftButtonOnTheForm", false, vbLeftButton, 300, 150},
    {"LeftButtonOnALabel", true, vbLeftButton, 300, 150},
    {"LeftWithTheRightHeld", false, vbLeftButton | vbRightButton, 300, 150},
    {"NoButton", false, 0, 0, 0},
    {"RightButtonAlone", true, vbRightButton, 0, 0},
    {"MiddleButtonAlone", false, vbMiddleButton, 0, 0},
};

class FormDragTest : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        f.Show();
    }
    DraggedForm f;
};

class FormDragCases : public FormDragTest, public testing::WithParamInterface<DragCase> {};

TEST_P(FormDragCases, TheFormFollowsThePointerOnlyWithTheLeftButton) {
    const DragCase& c = GetParam();
    Visual& by = c.byLabel ? static_cast<Visual&>(f.lbl) : f;
    const float left = f.Left(), top = f.Top();
    input::MouseDown(by, vbLeftButton, 0, 150, 150);
    input::MouseMove(by, c.buttons, 0, 450, 300);
    EXPECT_NEAR(f.Left() - left, c.dx, 15);
    EXPECT_NEAR(f.Top() - top, c.dy, 15);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FormDragCases, testing::ValuesIn(kDragCases), vxtest::ParamName());

// The label's move and then the form's see the same pointer: the form moves once.
TEST_F(FormDragTest, TheSameMoveSeenTwiceMovesTheFormOnce) {
    const float left = f.Left();
    input::MouseDown(f.lbl, vbLeftButton, 0, 150, 150);
    input::MouseMove(f.lbl, vbLeftButton, 0, 450, 150);
    f.drag.Follow(vbLeftButton);
    EXPECT_NEAR(f.Left() - left, 300, 15);
}

// Each move places the form from where the drag began, so the steps add up. (A move's
// position is on the form, which the step before has moved already.)
TEST_F(FormDragTest, SuccessiveMovesAddUpFromTheMouseDown) {
    const float left = f.Left(), top = f.Top();
    input::MouseDown(f, vbLeftButton, 0, 150, 150);
    input::MouseMove(f, vbLeftButton, 0, 300, 150);
    input::MouseMove(f, vbLeftButton, 0, 300, 300);
    EXPECT_NEAR(f.Left() - left, 300, 15);
    EXPECT_NEAR(f.Top() - top, 150, 15);
}

// A new mouse-down starts again from the form's new place.
TEST_F(FormDragTest, ASecondDragStartsWhereTheFirstLeftTheForm) {
    const float left = f.Left();
    input::MouseDown(f, vbLeftButton, 0, 150, 150);
    input::MouseMove(f, vbLeftButton, 0, 450, 150);
    input::MouseUp(f, vbLeftButton, 0, 450, 150);
    input::MouseDown(f, vbLeftButton, 0, 150, 150);
    input::MouseMove(f, vbLeftButton, 0, 300, 150);
    EXPECT_NEAR(f.Left() - left, 450, 15);
}

} // namespace
