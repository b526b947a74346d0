// The main window as the multiplayer client drives it: the connection labels and the watch of
// the connection, and taking the player out of play when an internet game ends.
#pragma once

#include "client/net/client_session.hpp"

namespace vx::screens {

class FrmMain;

class MainClientWindows : public ClientWindows {
  public:
    explicit MainClientWindows(FrmMain& form) : form_(form) {}
    // The connection and ping labels show while connected, the users online counted; the watch
    // of the connection runs.
    void ShowConnection(bool connected, int users) override;
    void ShowPing(int milliseconds) override;
    void OutOfGame() override;

  private:
    FrmMain& form_;
};

} // namespace vx::screens
