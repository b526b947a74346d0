// The local party in memory: the loaded characters, the three member indexes and the
// per-member side arrays, in one state object that tests reset.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "client/rules/character_record.hpp"

namespace vx {

// One member's combat order (kept in memory only).
struct CombatAction {
    std::int16_t Action = 0; // 0 None, 1 Fight, 2 Defend, 3 Spell
    std::int16_t Spell = 0;
    std::int16_t TargetGroup = 0;
    std::int16_t ItemSlot = 0;
    std::int64_t StolenGold = 0; // Currency

    bool operator==(const CombatAction&) const = default;
};

// One party of users, its members keyed by each user's key text, in the order added.
class clsPartyInfo {
  public:
    const std::vector<std::string>& Members() const { return members_; }
    void SetMembers(std::vector<std::string> keys) { members_ = std::move(keys); }
    bool HasMember(const std::string& key) const;
    void AddMember(const std::string& key); // no effect when already there
    void RemoveMember(const std::string& key);

    std::string Leader;
    std::string Key;
    std::int32_t RangeTime = 0;

  private:
    std::vector<std::string> members_;
};

struct PartyState {
    std::vector<CharacterRecord> PartyCharacters; // at least one element; 0 is the leader
    std::int16_t ActiveCharacter = 0;
    std::int16_t ShownCharacter = 0;
    std::int16_t CurrentCharacter = 0;
    std::int16_t SelectedCharacter = 0; // the member selected in the main window
    std::vector<std::int16_t> PartyLevelMarks;
    std::vector<float> PartyTimeMarks;
    std::vector<std::int16_t> ChestRounds;
    std::array<CombatAction, 5> CombatActions{};
    bool LoadingFight = false; // a saved fight is being restored
    clsPartyInfo PartyInfo;
    // The pending multiplayer give of an item or gold.
    std::int16_t TradeSlot = -1;
    std::string TradeTarget;
    // Gold sent to other players and held back from party member 0 until each answer
    // arrives, oldest first (whole gold), each with the key of the player it went to.
    struct GoldGift {
        std::string target;
        std::int32_t amount = 0;
        bool operator==(const GoldGift&) const = default;
    };
    std::deque<GoldGift> PendingGoldGifts;
    // Raises asked of other players' clients and not yet answered, with the morgue's fee (as
    // it came off the payer's gold and bank, Currency) held until the answer; 0 for a spell.
    struct RaiseRequest {
        std::string target;
        int payer = 0;
        std::int64_t gold = 0;
        std::int64_t bank = 0;
        double sentAt = 0; // monotonic seconds
        bool operator==(const RaiseRequest&) const = default;
    };
    std::vector<RaiseRequest> PendingRaises;

    int UpperBound() const { return static_cast<int>(PartyCharacters.size()) - 1; }
    // A member by index; an index outside the party is a subscript error.
    CharacterRecord& Member(int index);
};

// The program's party. Starts as after InitGameTables: one element named " ".
PartyState& Party();
void ResetPartyState();

} // namespace vx
