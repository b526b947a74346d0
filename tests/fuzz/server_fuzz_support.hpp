// What the fuzz targets of the server's dispatcher share: sockets that take everything sent,
// a private folder for the error log of refused messages that goes with the run, and the
// framing of a payload as the socket hands it in.
#pragma once

#include "server/net/client_dispatch.hpp"
#include "server/shell/server_control.hpp"

#include "client/protocol/message_framing.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace vxfuzz {

class QuietSockets : public vx::server::ServerControl {
  public:
    bool Connected(int id) override { return live.count(id) != 0; }
    bool Send(int, const std::vector<std::uint8_t>&) override { return true; }
    void Close(int id) override { live.erase(id); }
    std::string RemoteAddress(int id) override { return "127.0.0.1:" + std::to_string(40000 + id); }
    std::set<int> live;
};

// Registered for removal once the name exists, so it is removed before the name.
inline const std::string& LogFolder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("vexmor-fuzz-server-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(LogFolder(), ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

// The input's bytes as the payload's 16-bit units, framed and handed to the dispatcher as
// connection `sender`'s line.
inline void DispatchInput(std::int32_t sender, const std::uint8_t* data, std::size_t size) {
    std::u16string payload;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        payload.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::vector<std::uint8_t> line = vx::WireBytes(payload);
    line.resize(line.size() - vx::EndMarkBytes().size());
    vx::server::ReadClientMessage(sender, line);
}

} // namespace vxfuzz
