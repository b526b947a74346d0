// What the fuzz targets of the server's dispatcher share: sockets that take everything sent,
// a private folder for the run that goes with it, and the input read as a payload from a
// logged-in connection. Include from one file per target.
#pragma once

#include "server/net/client_dispatch.hpp"
#include "server/shell/server_control.hpp"

#include "client/net/message_framing.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace vxfuzz {

// Connections that take everything sent.
class QuietSockets : public vx::server::ServerControl {
  public:
    bool Connected(int id) override { return live.count(id) != 0; }
    bool Send(int, const std::vector<std::uint8_t>&) override { return true; }
    void Close(int id) override { live.erase(id); }
    std::string RemoteAddress(int id) override { return "127.0.0.1:" + std::to_string(40000 + id); }
    std::set<int> live;
};

// The run's own folder (named for the target), never the working one; it goes with the run
// (registered once the name exists, so it is removed before the name).
inline const std::filesystem::path& RunFolder(const char* target) {
    static const std::filesystem::path folder = [&] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("vexmor-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(folder, ignored);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}

// The input's bytes as 16-bit units, framed as the socket hands them in, read from connection 1.
inline void DispatchFromFirstConnection(const std::uint8_t* data, std::size_t size) {
    std::u16string payload;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        payload.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::vector<std::uint8_t> line = vx::WireBytes(payload);
    line.resize(line.size() - vx::EndMarkBytes().size());
    vx::server::ReadClientMessage(1, std::string(line.begin(), line.end()));
}

} // namespace vxfuzz
