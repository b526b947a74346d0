// frmLoading: the small borderless window that shows the progress of long tasks. A task calls
// SetInfo with its text and step count, then SetValue once a step; the window keeps the game's
// events flowing while it counts and hides itself after five seconds without progress.
#pragma once

#include "client/foundation/loading_window_hooks.hpp"
#include "platform/forms/forms.hpp"

#include <functional>
#include <string>

namespace vx {

class FrmLoading : public forms::Form {
  public:
    FrmLoading();

    void SetInfo(const std::string& info, int steps);
    // -1: one step further; another value sets the step (values above the step count are ignored).
    bool SetValue(int value);
    int CurrentStep() const { return currentStep_; }
    int StepCount() const { return stepCount_; }
    bool NoShowMe = false;

    // The clock (Timer seconds) and the event pump; tests replace them.
    std::function<float()> clock;
    std::function<void()> pump;

    forms::SSPanel panCaption{*this, "panCaption"};
    forms::SSPanel lblInfo{*this, "lblInfo"};
    forms::SSPanel panProgress{*this, "panProgress"};
    forms::Timer timActivity{*this, "timActivity"};

    // One tick of timActivity (public for the tests that drive it).
    void ActivityTick();

  private:
    void ShowOnTop();

    int stepCount_ = 1;
    int currentStep_ = 0;
    float lastActivity_ = 0;
    float lastPump_ = 0;
    std::string seenCaption_;
    int seenPercent_ = -1;
    forms::FormDrag drag_{*this};
};

// The client's one loading window, made at its first use and kept for the whole run (the
// toolkit may otherwise outlive it).
FrmLoading& LoadingForm();

// The loading window hooks the foundation and the data layer call.
class LoadingWindowBridge : public LoadingWindowHooks {
  public:
    forms::Form* Form() override { return &LoadingForm(); }
    void AdvanceStep() override { LoadingForm().SetValue(-1); }
    void SetInfo(const std::string& text, int steps) override { LoadingForm().SetInfo(text, steps); }
    void SetCaption(const std::string& text) override { LoadingForm().panCaption.SetCaption(text); }
    void SetTitle(const std::string& text) override { LoadingForm().SetCaption(text); }
    void Hide() override;
    void SetNoShowMe(bool on) override { LoadingForm().NoShowMe = on; }
    int CurrentStep() override;
};

} // namespace vx
