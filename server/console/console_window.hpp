// The one instance of a console window: made on first use, shown inside the server's main window
// in front of the others, and dropped when the main window goes or the window starts afresh.
#pragma once

#include "server/shell/frm_main.hpp"

#include <memory>

namespace vx::server {

template <class Form> class ConsoleWindow {
  public:
    // The window, made when there is none.
    Form& Get() {
        if (!form_) form_ = std::make_unique<Form>();
        return *form_;
    }
    bool Loaded() const { return form_ && form_->Loaded(); }
    // The window while it is loaded, else null.
    Form* IfLoaded() { return Loaded() ? form_.get() : nullptr; }
    // The window made so far, loaded or closed; null before the first.
    Form* Made() { return form_.get(); }
    // Shown inside the main window (made first when needed), in front of the others.
    Form& Show() {
        MainWindow();
        Form& form = Get();
        form.Show();
        form.ZOrder(0);
        return form;
    }
    void Unload() { form_.reset(); }

  private:
    std::unique_ptr<Form> form_;
};

} // namespace vx::server
