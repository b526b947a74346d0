// The pauses of play (qvHalt) handed to a recorder instead of waited, for the life of a
// fixture.
#pragma once

#include "client/foundation/main_loop.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace vxtest {

class RecordedHalts {
  public:
    // Each pause's length goes to `record`.
    explicit RecordedHalts(std::function<void(float)> record) { vx::SetHaltRecorder(std::move(record)); }
    // Each pause's length is kept in `halts`.
    RecordedHalts() : RecordedHalts([this](float seconds) { halts.push_back(seconds); }) {}
    ~RecordedHalts() { vx::SetHaltRecorder(nullptr); }
    RecordedHalts(const RecordedHalts&) = delete;
    RecordedHalts& operator=(const RecordedHalts&) = delete;

    std::vector<float> halts;
};

} // namespace vxtest
