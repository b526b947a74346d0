// frmLoading, the loading window, as the layers below the presentation reach it.
#pragma once

#include <string>

#include "client/foundation/service_slot.hpp"

namespace forms {
class Form;
}

namespace vx {

// frmLoading, the borderless "Loading..." progress window.
class LoadingWindowHooks {
  public:
    virtual ~LoadingWindowHooks() = default;
    // The window's form (null while the subsystem has none).
    virtual forms::Form* Form() { return nullptr; }
    // frmLoading.SetValue(-1): one step further.
    virtual void AdvanceStep() {}
    // frmLoading.SetInfo(text, steps): shown (unless NoShowMe) with the text, progress at 0.
    virtual void SetInfo(const std::string& /*text*/, int /*steps*/) {}
    // panCaption's caption; the form's caption (frmLoading.Caption).
    virtual void SetCaption(const std::string& /*text*/) {}
    virtual void SetTitle(const std::string& /*text*/) {}
    virtual void Hide() {}
    // frmLoading.NoShowMe: while set, SetInfo leaves the window hidden.
    virtual void SetNoShowMe(bool /*on*/) {}
    // frmLoading.CurrentStep; -1 while the window is not loaded.
    virtual int CurrentStep() { return -1; }
    // Unload frmLoading: its form unloaded when it is loaded.
    virtual void Unload();
};

VX_DECLARE_SERVICE(LoadingWindowHooks);

inline LoadingWindowHooks& LoadingWindow() {
    return Service<LoadingWindowHooks>();
}

} // namespace vx
