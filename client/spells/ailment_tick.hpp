// The dungeon screen's slow heartbeat (every 4 seconds while the maze is shown): doors that
// stood open fall shut, a spell's camera effect ends, monsters are heard, talk and are
// identified, and each member meets the cell's hazards, its ailments, old age and death.
#pragma once

namespace vx::heartbeat {

inline constexpr int kFogSound = 65;
inline constexpr int kWaterSound = 26;
// The error report's place.
inline constexpr const char* kAilmentTickPlace = "frmDungeonMain:timAilment_Timer";

class AilmentTick {
  public:
    // One heartbeat. The steps show boxes that pump events, so a heartbeat that arrives while
    // one runs returns at once.
    void Run();
    bool Running() const { return running_; }

  private:
    // The member loop and what follows it; false when the heartbeat ended early.
    bool Members();
    void AmbientSounds();
    bool running_ = false;
};

} // namespace vx::heartbeat
