// frmMessagesFloat: the message log in a sizeable window without a title bar. While it is
// loaded it is the log's active pane; closing it hands the log back to the main window.
#pragma once

#include "client/screens/main/message_log.hpp"
#include "platform/forms/forms.hpp"

namespace vx::screens {

class FrmMain;

class FrmMessagesFloat : public forms::Form, public MessagesPane {
  public:
    FrmMessagesFloat(GameMessageLog& log, FrmMain& main);
    ~FrmMessagesFloat() override { log_.DetachPane(this); }

    // Loads and shows the window (centred the first time) and makes it the log's pane, drawn
    // from the log's first line.
    void Open();
    // imgClose clicked: unloads the window and hands the log back to the main window's pane.
    void imgClose_Click();

    int TopMessageIndex() override { return topMessageIndex_; }
    void SetTopMessageIndex(int index) override { topMessageIndex_ = index; }
    int NumMessageLabels() override { return numMessageLabels_; }
    forms::Label& lblMessage(int index) override { return lblMessage_[index]; }
    forms::RTVScrollbar& RTVScrollbarMessages() override { return rtvScrollbarMessages; }
    HWND MeasuringWindow() override { return hWnd(); }
    int LineWidthPixels() override;

    forms::ControlArray<forms::Label> lblMessage_{*this, "lblMessage"};
    forms::Image imgClose{*this, "imgClose"};
    forms::RTVScrollbar rtvScrollbarMessages{*this, "RTVScrollbarMessages"};
    forms::Timer timResize{*this, "timResize"};

    // The narrowest window (twips): room for a few characters beside the close picture.
    float MinimumWidth();

  private:
    void Form_Resize();
    void LayOut();
    void timResize_Timer();
    void Form_MouseDown(float x, float y);
    void Form_MouseMove(int button, float x, float y);
    void ScrollbarChange();
    void PassKey(int& keyCode, int shift);

    GameMessageLog& log_;
    FrmMain& main_;
    int numMessageLabels_ = 1;
    int topMessageIndex_ = 0;
    bool shownBefore_ = false;
    bool scrolling_ = false;
    float anchorLeft_ = 0, anchorTop_ = 0, anchorX_ = 0, anchorY_ = 0;
};

} // namespace vx::screens
