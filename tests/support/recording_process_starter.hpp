// A process starter that records what the process layer would start or open instead of
// making a process; installed for the life of the object.
#pragma once

#include "platform/winapi/processes.hpp"

#include <string>
#include <vector>

namespace vxtest {

class RecordingProcessStarter : public winapi::ProcessStarter {
  public:
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        std::string folder;
        bool operator==(const Started&) const = default;
    };

    RecordingProcessStarter() : previous_(winapi::InstallProcessStarter(this)) {}
    ~RecordingProcessStarter() override { winapi::InstallProcessStarter(previous_); }
    RecordingProcessStarter(const RecordingProcessStarter&) = delete;
    RecordingProcessStarter& operator=(const RecordingProcessStarter&) = delete;

    DWORD Start(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder) override {
        started.push_back({program, arguments, folder});
        return 0; // no process was made, so none can be waited for
    }
    bool OpenAddress(const std::string& address) override {
        opened.push_back(address);
        return true;
    }

    std::vector<Started> started;
    std::vector<std::string> opened;

  private:
    winapi::ProcessStarter* previous_;
};

} // namespace vxtest
