// A messages pane on a form of its own, for the message log's tests: five labels, a scroll
// bar, and a line width in pixels the test chooses.
#pragma once

#include "client/screens/main/message_log.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/panel_controls.hpp"

namespace vxtest {

class FakeMessagesPane : public vx::screens::MessagesPane {
  public:
    explicit FakeMessagesPane(int labels = 5, int widthPixels = 300) : width(widthPixels) {
        for (int i = 0; i < labels; ++i)
            labelArray.Add(i);
        form.Load();
    }
    int TopMessageIndex() override { return top; }
    void SetTopMessageIndex(int index) override { top = index; }
    int NumMessageLabels() override { return labelArray.Count(); }
    forms::Label& lblMessage(int index) override { return labelArray[index]; }
    forms::RTVScrollbar& RTVScrollbarMessages() override { return bar; }
    HWND MeasuringWindow() override { return form.hWnd(); }
    int LineWidthPixels() override { return width; }
    bool MazeFullSize() const override { return mazeFullSize; }

    forms::Form form{"frmFakeMessages"};
    forms::ControlArray<forms::Label> labelArray{form, "lblMessage"};
    forms::RTVScrollbar bar{form, "RTVScrollbarMessages"};
    int top = 0;
    int width;
    bool mazeFullSize = false;
};

} // namespace vxtest
