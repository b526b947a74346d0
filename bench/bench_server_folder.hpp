// What the server's record benchmarks share: a game system folder of their own under the
// temporary folder (the server's program folder beside it), removed at the end, and recorded
// transfers that differ from one to the next.
#pragma once

#include "server/records/board_records.hpp"
#include "server/shell/server_logs.hpp"

#include "client/data/data_paths.hpp"

#include <filesystem>
#include <random>
#include <string>

namespace vxbench {

struct ServerBenchFolder {
    std::filesystem::path path;
    ServerBenchFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("vexmor-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path / "System" / "Vexmor");
        std::filesystem::create_directories(path / "program");
        vx::Folders().systemFolder = (path / "System").string() + "/";
        vx::Folders().currentSystemFolder = "Vexmor/";
        vx::server::SetServerFolders((path / "program").string(), (path / "program").string());
    }
    ~ServerBenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ServerBenchFolder(const ServerBenchFolder&) = delete;
    ServerBenchFolder& operator=(const ServerBenchFolder&) = delete;
    // A file of the game system's folder.
    std::filesystem::path File(const char* name) const { return path / "System" / "Vexmor" / name; }
};

// The i-th of a run of recorded transfers between 97 players.
inline vx::server::clsTransaction BenchTransfer(std::size_t i) {
    return vx::server::clsTransaction{
        "Player" + std::to_string(i % 97),       "0123456789ABCDEF" + std::to_string(i % 97),
        "Player" + std::to_string((i + 1) % 97), "FEDCBA9876543210" + std::to_string((i + 1) % 97),
        "Gave " + std::to_string(i) + " Gold",   "3/14/2026 3:09:26 PM",
        "Hero" + std::to_string(i % 97),         "Hero" + std::to_string((i + 1) % 97)};
}

} // namespace vxbench
