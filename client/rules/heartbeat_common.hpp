// What the steps of the maze's slow heartbeat share: the lines that name a member, the stat
// pane's refresh and the draws of the generator.
#pragma once

#include "client/foundation/dungeon_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace vx::heartbeat {

// Combat text colours the heartbeat uses.
inline constexpr int kRedLine = 1;
inline constexpr int kLightBlueLine = 3;
inline constexpr int kPinkLine = 8;
// Stat pane fields the heartbeat redraws.
inline constexpr int kSpellPointsField = 5;
inline constexpr int kHitsField = 7;
inline constexpr int kStatusIconsField = 12;

// Conditions a member carries (its special values).
inline constexpr std::size_t kPoisoned = 0;
inline constexpr std::size_t kDiseased = 1;
inline constexpr std::size_t kParalyzed = 2;
inline constexpr std::size_t kLevitating = 3;
inline constexpr std::size_t kSeeInvisible = 5;

inline std::string QuotedMemberName(int member) {
    return "\"" + vb::RTrim(Party().Member(member).Name) + "\"";
}

// `you` for the active character, else the quoted name followed by `named`.
inline std::string ActiveOrNamed(int member, const std::string& you, const std::string& named) {
    return member == Party().ActiveCharacter ? you : QuotedMemberName(member) + named;
}

// `you` in a party of one, else the quoted name followed by `named`.
inline std::string AloneOrNamed(int member, const std::string& you, const std::string& named) {
    return Party().UpperBound() == 0 ? you : QuotedMemberName(member) + named;
}

inline void CombatLine(const std::string& text, int colour) {
    DungeonScreen().AddCombatMessage(text, colour);
}

inline void RedrawStat(int field) {
    MainPanes().RefreshStats(true, field);
}

// A character's voice: 0 male, 1 female.
inline int Voice(const CharacterRecord& c) {
    return c.Sex != 0 ? 1 : 0;
}

// Int (Rnd x range): a fresh draw scaled in Single, as the runtime multiplies, and floored.
inline int Draw(int range) {
    return static_cast<int>(std::floor(vb::Rnd() * static_cast<float>(range)));
}

// A formula's value rounded (halves to even) and kept inside the record's Integer, so that a
// large heal or wound saturates instead of overflowing.
inline std::int16_t RoundedInteger(double hits) {
    return static_cast<std::int16_t>(std::clamp(std::nearbyint(hits), -32768.0, 32767.0));
}

// Holds a timer's busy flag set for a scope: a tick that pumps events keeps a nested tick of
// the same timer out, and the flag is cleared on every way out.
class BusyFlag {
  public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    bool& flag_;
};

} // namespace vx::heartbeat
