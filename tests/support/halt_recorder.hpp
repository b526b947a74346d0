// The pauses of play (qvHalt) handed to a recorder instead of waited, for the life of a
// fixture.
#pragma once

#include "client/foundation/main_loop.hpp"
#include "client/foundation/service_slot.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace vxtest {

class RecordedHalts : public vx::PlayPauses {
  public:
    // Each pause's length goes to `record`.
    explicit RecordedHalts(std::function<void(float)> record) : record_(std::move(record)) {}
    // Each pause's length is kept in `halts`.
    RecordedHalts() : RecordedHalts([this](float seconds) { halts.push_back(seconds); }) {}
    RecordedHalts(const RecordedHalts&) = delete;
    RecordedHalts& operator=(const RecordedHalts&) = delete;

    void Pause(float seconds) override { record_(seconds); }

    std::vector<float> halts;

  private:
    std::function<void(float)> record_;
    vx::ScopedService<vx::PlayPauses> slot_{*this};
};

} // namespace vxtest
