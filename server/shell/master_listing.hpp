// The listing of this server at the master server over the TCP client control: one short
// connection per listing or removal, the description sent once, the connection closed at once
// and nothing read back. The outcome shows in the main window's master-server box.
#pragma once

#include "server/shell/server_activation.hpp"

#include "platform/tcp/tcp_client.hpp"

#include <string>

namespace vx::server {

inline constexpr const char* kMasterNotAvailableText = "ERROR!  Master Server not available. Configure!";
inline constexpr const char* kMasterActiveText = "Master Server ACTIVE";
// The listing timer's interval after its first tick.
inline constexpr int kMasterListingIntervalMs = 50000;
// Silence from the master server beyond 1.1 listing intervals shows as not responding.
inline constexpr double kMasterSilenceSeconds = 55;
inline constexpr const char* kMasterNotRespondingText = "MASTER SERVER NOT RESPONDING!";

class TcpMasterServerListing : public MasterServerListing {
  public:
    TcpMasterServerListing();
    // Asks once for the address (x.x.x.x:port); an empty answer marks it declined, never asked
    // again. True when an address was entered and saved.
    bool ConfigureMasterServer() override;
    void ConnectMasterServer(int mode) override;

    // The master-server box's text after the latest attempt (also shown in the main window).
    const std::string& StatusText() const { return status_; }
    // Seconds since midnight of the latest connected event, successful or not; -1 before any.
    float LastMasterContact() const { return lastContact_; }
    // Measured on the monotonic clock from the latest connected event (from the listing's
    // start before any), so midnight makes no master server silent.
    bool MasterResponding() override;
    tcp::TcpClient& Socket() { return client_; }

  private:
    void Connected(int status, const std::string& description);
    void ShowStatus(const std::string& text);

    tcp::TcpClient client_;
    int mode_ = 0;
    float lastContact_ = -1;
    double lastContactMonotonic_;
    std::string status_;
};

// frmMain.timMasterServer's tick: the interval becomes 50 s after the first, then the listing.
void MasterServerTimerTick();

} // namespace vx::server
