// Forms. A form object made is not loaded: Load (or Show, which loads first) raises Load and
// puts it into the ordered Forms collection; Unload asks QueryUnload and Unload and takes it
// out again (run-time control-array elements go with it; the object and its design values
// stay). Modal showing waits the game's way: show, then turn the event pump (set with
// SetModalPump; the game's own DoMPEvents) until the form is hidden, never a nested loop.
// The main window is an MdiForm: its child forms are borderless screens placed by code in
// the area its docked picture boxes leave free.
#pragma once

#include "platform/forms/visual.hpp"

#include <functional>
#include <string>
#include <vector>

namespace forms {

class ControlArrayBase;
class CommandButton;
class Menu;
class MdiForm;

class Form : public Visual, public Container {
  public:
    explicit Form(std::string name);
    ~Form() override;

    // ---- life cycle
    void Load();
    bool Loaded() const { return loaded_; }
    // False when QueryUnload or Unload cancelled.
    bool Unload(int unloadMode = vbFormCode);
    void Show(int modal = vbModeless, Form* owner = nullptr);
    void Hide();

    // ---- properties
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool on);
    bool MinButton() const { return minButton_; }
    void SetMinButton(bool on);
    bool MaxButton() const { return maxButton_; }
    void SetMaxButton(bool on);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool on) { showInTaskbar_ = on; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    // Tab is one of the window's keys (a play screen with no fields to move between): it raises
    // KeyDown and KeyUp like any key instead of moving the focus on.
    bool TabIsKey() const { return tabIsKey_; }
    void SetTabIsKey(bool on) { tabIsKey_ = on; }
    int StartUpPosition() const { return startUpPosition_; }
    void SetStartUpPosition(int position) { startUpPosition_ = position; }
    // A child screen of the main window (shown inside its free area).
    bool MDIChild() const { return mdiChild_; }
    void SetMDIChild(bool on) { mdiChild_ = on; }
    int WindowState() const;
    void SetWindowState(int state);
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    // The background picture (drawn from the top-left corner) and the form's drawing.
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture);
    Picture GetImage() const;
    // The window's own icon (title bar, task switcher); Nothing gives the program's.
    const Picture& Icon() const { return icon_; }
    void SetIcon(Picture icon);
    // Clears the drawing back to the background colour and picture.
    void Cls();
    float TextWidth(const std::string& text) const;
    float TextHeight(const std::string& text) const;
    // A GDI device context drawing into the form (valid until hDC is read again or the
    // event loop turns; the form then shows what was drawn).
    HDC hDC();
    // The control with the focus, or null.
    Control* ActiveControl() const;
    // Shows a popup menu at the mouse position (or at x, y in the form's scale).
    void PopupMenu(Menu& menu, std::optional<float> x = {}, std::optional<float> y = {});

    bool Visible() const override;
    void SetVisible(bool visible) override;
    void SetBackColor(Color colour) override;
    void Refresh() override;
    void ZOrder(int position = 0) override;
    void SetFocus() override;

    // ---- events
    std::function<void()> OnInitialize;
    std::function<void()> OnLoad;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void()> OnResize;
    std::function<void()> OnPaint;
    std::function<void(int& cancel, int unloadMode)> OnQueryUnload;
    std::function<void(int& cancel)> OnUnload;

    Form& ParentForm() override { return *this; }
    bool IsForm() const override { return true; }
    Visual& AsVisual() override { return *this; }
    float EventUnitsPerPixel() const override { return UnitsPerPixel(); }
    const PropertyList& Properties() const override;

    // ---- used by controls and the layer
    void RegisterArray(ControlArrayBase* array);
    void UnregisterArray(ControlArrayBase* array);
    void SetDefaultButton(CommandButton* button, bool on);
    void SetCancelButton(CommandButton* button, bool on);
    CommandButton* DefaultButton() const { return defaultButton_; }
    CommandButton* CancelButton() const { return cancelButton_; }
    MdiForm* MdiParent() const;
    void NoteResized();
    void AddMenu(Menu& menu);
    // Lays out the docked picture boxes (and the main window's free area) again.
    void Relayout();

  protected:
    void ApplyStyle();

  private:
    // Takes the loaded form out: hidden, out of Forms, run-time elements gone, timers stopped.
    void UnloadCore();

    std::string caption_;
    int borderStyle_ = vbSizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool keyPreview_ = false;
    bool tabIsKey_ = false;
    bool mdiChild_ = false;
    bool autoRedraw_ = false;
    int startUpPosition_ = vbStartUpManual;
    bool loaded_ = false;
    bool unloading_ = false;
    bool shownBefore_ = false;
    bool inResize_ = false;
    int pendingState_ = vbNormal;
    Picture picture_;
    Picture icon_;
    bool initialized_ = false;
    int mdiState_ = vbNormal;
    RECT mdiNormal_{};
    std::vector<ControlArrayBase*> arrays_;
    CommandButton* defaultButton_ = nullptr;
    CommandButton* cancelButton_ = nullptr;
};

// The main window: child forms show in the area its docked picture boxes leave free. That
// area is the window's first child window (GetWindow with GW_CHILD gives it).
class MdiForm : public Form {
  public:
    explicit MdiForm(std::string name);
    ~MdiForm() override;
    // The free area's window.
    HWND ClientArea() const;
    // The active child form, or null.
    Form* ActiveChild() const;
};

// The loaded forms, in the order they were loaded.
const std::vector<Form*>& Forms();
// True when the form is one of the loaded forms; never loads it.
bool IsFormLoaded(const Form& form);
// The main window (the one MdiForm), or null.
MdiForm* MainMdiForm();

// Lets every waiting event run: posted messages are dispatched (WM_QUIT stays for the main
// loop) and the toolkit's pending events are processed, once.
void DoEvents();
// Where an error that escapes an event handler goes (it must not cross the toolkit's loop);
// null: standard error.
void SetUnhandledErrorHandler(std::function<void(const std::string& what)> handler);

// The message loop of a program of one window: posted messages are dispatched and the toolkit
// waited for, until the form is unloaded or WM_QUIT arrives.
void RunWhileLoaded(const Form& form);

// The event pump of modal waits (the game installs DoMPEvents). The default takes every
// posted message, dispatches it and waits a few milliseconds for the toolkit.
void SetModalPump(std::function<void()> pump);
void PumpModalWait();

// The screen: twips per pixel, size, the mouse pointer of the whole program, the active form.
class ScreenObject {
  public:
    float TwipsPerPixelX() const { return static_cast<float>(TwipsPerPixel); }
    float TwipsPerPixelY() const { return static_cast<float>(TwipsPerPixel); }
    float Width() const;  // twips
    float Height() const; // twips
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);
    Form* ActiveForm() const;
    Control* ActiveControl() const;

  private:
    int mousePointer_ = vbDefault;
};
ScreenObject& Screen();

// The layer's own message box (MessageBoxA and MsgBox end here): the prompt, the buttons of
// the flags' low four bits, the answer code. A responder answers instead of showing a box
// (tests record what was asked); null shows the box again.
struct MessageBoxRequest {
    std::string prompt;
    std::string title;
    int buttons = 0;
    HWND owner = 0;
};
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = "VEXMOR",
           HWND owner = 0);

} // namespace forms
