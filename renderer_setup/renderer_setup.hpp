// vexmor-rc, the renderer set-up utility: lists the graph drivers the renderer library
// finds beside the programs, lets the player choose one and the detail level, and stores
// them as the client's GraphicsMode and GraphicsDetailLevel settings.
#pragma once

#include "platform/forms/forms.hpp"

#include <string>
#include <vector>

namespace vx::rc {

struct GraphDriver {
    std::string name;        // what GraphicsMode stores (the driver's title)
    std::string description; // the rendering interface and the driver's own name
};

// The drivers that load and validate, in the renderer library's order.
std::vector<GraphDriver> ListGraphDrivers();
// The highest detail level the renderer takes (0 to this); the client's default.
inline constexpr int kMaxDetailLevel = 4;
// Stores the choice under the client's key (made when missing): true when both were written.
bool SaveRendererChoice(const std::string& driver, int detailLevel);

class RendererSetupWindow : public forms::Form {
  public:
    explicit RendererSetupWindow(std::vector<GraphDriver> drivers);

    // OK: the selected driver and level stored, the window closed. Nothing happens while
    // no driver is selected.
    void OkCommand();
    void CancelCommand();
    bool Saved() const { return saved_; }

    forms::Label lblDrivers{*this, "lblDrivers"};
    forms::ListBox lstDrivers{*this, "lstDrivers"};
    forms::Label lblInfo{*this, "lblInfo"};
    forms::Label lblDetail{*this, "lblDetail"};
    forms::ComboBox cboDetail{*this, "cboDetail"};
    forms::CommandButton cmdOK{*this, "cmdOK"};
    forms::CommandButton cmdCancel{*this, "cmdCancel"};

  private:
    std::vector<GraphDriver> drivers_;
    bool saved_ = false;
};

// The program: shows the window and waits until it is closed. 0.
int Run();

} // namespace vx::rc
