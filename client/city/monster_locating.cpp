/*
 * Tells where a monster kind may be met. The typed name is matched to a kind, its level is tested
 * against the caster's reach, a fee is taken and a draw decides whether the search gets any
 * further. The place then comes from a scan of the kind's home level or, in multiplayer, from the
 * server. For the latter, the search polls a shared reply that the message handler fills, so the
 * reply has to be cleared before the request is sent. The place is scattered before it is told,
 * and a local search may generate monsters there.
 */
#include "client/city/monster_locating.hpp"

#include "client/city/store_stock.hpp"
#include "client/data/record_codec.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_names.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vx {
namespace {

constexpr const char* Q = "\"";
const std::string CR = "\r";
constexpr int kHourglass = 11;
constexpr int kSeerReach = 12;

// A cell and the group area it belongs to. For a server's answer `group` holds the reply's third
// number, which Locate does not use.
struct Place {
    std::int16_t column = 0, row = 0;
    int group = 0;
};

void SetPointer(int pointer) {
    MainPanes().SetMousePointer(pointer);
}

// Tests one name: a prefix counts, the whole name ends the scan as the only match. False
// when the name does not begin with the answer at all.
bool Compare(const std::string& name, const std::string& wanted, int kind, KindMatch& match, bool& done) {
    // Both names must come in upper case, as the comparison itself is exact about case.
    if (vb::Left(name, static_cast<std::int64_t>(wanted.size())) != wanted) return false;
    match.kind = kind;
    ++match.count;
    if (name == wanted) {
        // Drops the prefixes counted so far: after two longer names that begin with the answer,
        // the exact name brings the count from 3 back to 1.
        match.count = 1;
        done = true;
    }
    return true;
}

const GroupDefinition& Definition(int group) {
    const auto& definitions = Maze().dungeon.groupDefinitions;
    if (group < 0 || static_cast<std::size_t>(group) >= definitions.size()) vb::Raise(vb::ErrSubscript);
    return definitions[static_cast<std::size_t>(group)];
}

// Family 0 or less is no family, as for the guild quests' groups: an area without one admits
// no kind by family.
bool AreaSuits(const GroupDefinition& d, const MonsterRecord& kind) {
    const std::int16_t family = DefinitionFamily(d);
    return IsBitSet(kind.LikeType, LikeTypeMask(d)) || (family > 0 && family == kind.Family);
}

// The scan of level L alone: a sure hit, else the candidate places (one cell per area).
bool ScanLevel(const MonsterRecord& kind, int level, Place& hit, std::vector<Place>& candidates) {
    const auto& levels = Maze().dungeon.levels;
    // The empty test has to come first, because size() - 1 on an empty list would wrap to a huge
    // number and let the level through.
    if (levels.empty() || static_cast<std::size_t>(level) > levels.size() - 1) return false;
    const DungeonLevel& bounds = levels[static_cast<std::size_t>(level)];
    // Remembers the group of the cell before, so a run of cells of one group is tested once.
    // Groups 3, 3, 5, 3 down a column are tested at the first 3, at the 5 and at the last 3.
    // Starting at 0 also passes over leading cells without a group.
    int previous = 0;
    for (int column = 1; column <= bounds.columns; ++column) {
        for (int row = 1; row <= bounds.rows; ++row) {
            const int group = GetCellGroup(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                           static_cast<std::int16_t>(level));
            if (group == previous) continue;
            previous = group;
            const GroupDefinition& d = Definition(group);
            const Place here{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), group};
            // An area fixed to this kind is a sure hit three times in four. When the draw fails,
            // the area can still become a candidate by type or family below, and it is drawn for
            // again if the scan enters it anew in a later column.
            if (FixedMonster(d) > 0 && FixedMonster(d) == kind.ID && vb::Rnd() * 100 < 75) {
                hit = here;
                return true;
            }
            if (!AreaSuits(d, kind)) continue;
            // Group 0 is left out, and an area already listed is not added again, so a large area
            // weighs no more than a small one in the later choice.
            if (group == 0 || std::any_of(candidates.begin(), candidates.end(),
                                          [&](const Place& p) { return p.group == group; }))
                continue;
            candidates.push_back(here);
        }
    }
    return false;
}

// The count matters as well as the kind: a slot that still names the kind but holds no monsters
// does not make it present.
bool KindInGroup(int group, int kindIndex) {
    for (int sub = 0; sub < 4; ++sub) {
        const MonsInfo& slot = GroupSlot(group, sub);
        if (slot.KindIndex == kindIndex && slot.Count > 0) return true;
    }
    return false;
}

// Alone: whether the kind is in the chosen group now, generating it there by chance.
bool Present(const Place& place, int level, int kindIndex, const MonsterRecord& kind) {
    // The group is fetched before its slots are read. From here on the search can change the maze,
    // not just look at it.
    monGetMonsters(place.group);
    bool present = KindInGroup(place.group, kindIndex);
    if (!present) {
        // Five times the kind's Frequency, kept from 25 to 75: a Frequency of 3 gives 15, raised
        // to 25; 10 gives 50; 20 gives 100, cut to 75.
        const int chance = std::clamp(kind.Frequency * 5, 25, 75);
        if (vb::Rnd() * 100 < chance) {
            GenerationRequest request;
            request.column = place.column;
            request.row = place.row;
            request.level = level;
            request.forcedKind = kindIndex;
            present = monGenerateMonsters(place.group, request);
        }
    }
    // A group still without the kind but due for regeneration is filled with no kind forced, and
    // the answer stays "not present".
    if (!present && monCheckGroupRegen(place.group)) {
        GenerationRequest request;
        request.column = place.column;
        request.row = place.row;
        request.level = level;
        monGenerateMonsters(place.group, request);
    }
    return present;
}

// The bounds are inclusive and tested in rising order, so 8 is "very rarely" and 9 is "rarely".
std::string Rarity(int frequency) {
    if (frequency <= 2) return "almost never";
    if (frequency <= 8) return "very rarely";
    if (frequency <= 15) return "rarely";
    if (frequency <= 35) return "uncommonly";
    if (frequency <= 50) return "commonly";
    return "very commonly";
}

// Asks the server; false when no answer came within the wait.
bool AskServer(const MonsterRecord& kind, bool& found, Place& place) {
    SeerReplyState& reply = RecordReplies().SeerReply;
    // Cleared before the request goes out; otherwise Arrived left over from an earlier search
    // would end the wait at once with the old place.
    reply = SeerReplyState{};
    LinkToServer().Send(msg::SeerRequest{kind.ID});
    if (!WaitForRecordReply(kSeerReplyTimeout, [&] { return reply.Arrived; })) return false;
    found = reply.Found;
    if (found) place = Place{reply.Column, reply.Row, reply.Third};
    return true;
}

bool Locate(const LocatingCaster& caster, bool& result) {
    const std::string S = SpeakerPhrase(caster);
    const std::string answer =
        Dialogs().InteractPrompt("LOCATE MONSTER", "Name of the Monster?", "", "INQUERY");
    if (answer.empty()) return false;
    const KindMatch match = MatchMonsterKind(answer, Party().ActiveCharacter);
    if (match.count == 0) {
        AskMessageBox(S + " unable to locate a creature called '" + answer + "'.", kInformation, "Sorry!");
        return false;
    }
    if (match.count > 1) {
        AskMessageBox("The name provided is shared by more than one creature.", kInformation, "Sorry!");
        return false;
    }
    const MonsterRecord kind = MonsterKind(match.kind);
    const int L = kind.EncounterLevel;
    const std::string name = kind.Name;
    // The seer has a fixed limit, while a spell measures the distance up or down from the caster's
    // maze level. Both refusals come before the fee, so they cost nothing.
    if (caster.SeerMode()
            ? L > kSeerReach
            : std::abs(L - Party().Member(*caster.character).MazeLevel) > SpellReach(caster.spellLevel)) {
        AskMessageBox(caster.SeerMode() ? "Unfortunately, this creature " + std::string(Q) + name + Q +
                                              " dwells beyond the reach of my powers."
                                        : "Unfortunately, the creature " + std::string(Q) + name + Q +
                                              " dwells beyond the reach of your powers.  " +
                                              "Maybe if you were closer to the creature's level?",
                      kInformation, "Sorry!");
        result = true;
        return true;
    }
    PaidFee paid;
    switch (
        TakeSearchFee(caster, LocatingFee(L), "a creature known as '" + name + "'", "Locate Monster", paid)) {
    case SearchFee::Declined:
        result = true;
        return true;
    case SearchFee::ShortOfGold:
        return false;
    case SearchFee::Paid:
        break;
    }
    // Failure grows with depth. At level 10 a D100() below 30 ends the search here; a second draw
    // then tells nothing in about half of these cases and the starting level in the other half.
    if (D100() < L * 3) {
        const std::string text = vb::Rnd() * 100 < L * 5
                                     ? S + " unable to locate a general place for the creature " + Q + name +
                                           Q + ".  Another try may work, though."
                                     : S + " able to detect the presence of the creature " + Q + name + Q +
                                           " starting somewhere on level " + std::to_string(L) +
                                           ", but that is all." + CR +
                                           "Another try may reveal more information.";
        AskMessageBox(text, kInformation, "Locate Monster");
        result = true;
        return true;
    }
    SetPointer(kHourglass);
    const bool connected = InMultiplayerMode();
    bool sure = false;
    Place hit;
    std::vector<Place> candidates;
    if (connected) {
        if (!AskServer(kind, sure, hit)) {
            SetPointer(0);
            LogMessage("A timeout occurred attempting to query the Server!  Try again!");
            // Nothing was told for the fee, so it goes back where it was taken from.
            paid.Refund();
            return false;
        }
    } else {
        sure = ScanLevel(kind, L, hit, candidates);
    }
    std::string text;
    // `candidates` stays empty in multiplayer, so a server that found nothing ends up here as
    // well.
    if (!sure && candidates.empty()) {
        text = S + " unable to detect the creature " + Q + name + Q + " in the depths... ";
    } else {
        // Int(Rnd * size) + 1 is a position from 1 to size, and taking 1 off makes it an index:
        // with 4 candidates a Rnd of 0.6 gives 2.4, cut to 2, then 3, then index 2.
        const Place place =
            sure ? hit
                 : candidates.at(static_cast<std::size_t>(
                       vb::CInt(vb::Int(vb::Rnd() * static_cast<double>(candidates.size())) + 1) - 1));
        std::int16_t column = place.column, row = place.row;
        ScatterLocation(column, row, L, kLocateSpread);
        text = S + " fairly sure you may be able to " + "find the creature known as '" + name +
               "' in the area of " + std::to_string(column) + "," + std::to_string(row) + "," +
               std::to_string(L) + ".";
        // When connected, Present is not called: the server's place counts as present, and no
        // group is generated on this side.
        const bool present = connected || Present(place, L, match.kind, kind);
        // Told less often the deeper the kind lives: about 70 times in 100 at level 3, and not at
        // all from level 10 on.
        if (vb::Rnd() * 100 > L * 10)
            text += present ? CR + S + " almost certain that this creature is currently at " +
                                  "the location specified."
                            : CR + S + " almost certain that this creature is not currently " +
                                  "at the location specified.";
        if (vb::Rnd() * 100 < 75)
            text += CR + S + " also detecting that this creature is " + Rarity(kind.Frequency) +
                    " seen among its type.";
    }
    SetPointer(0);
    AskMessageBox(text, kInformation, "Locate Monster");
    if (!caster.SeerMode()) mazValidateLevel(*caster.character);
    result = true;
    return true;
}

} // namespace

KindMatch MatchMonsterKind(const std::string& answer, int character) {
    KindMatch match;
    const std::string wanted = vb::UCase(answer);
    for (int j = 0; j < MonsterCount(); ++j) {
        bool done = false;
        // The name the character knows the kind by is tried only when its own name fails.
        if (!Compare(vb::UCase(MonsterKind(j).Name), wanted, j, match, done)) {
            // A made-up group of this kind, as monGetMonsterName takes a group and not a kind.
            // Since it is tried only after the kind's own name fails, a kind is counted once even
            // if both of its names begin with the answer.
            MonsInfo group;
            group.KindIndex = static_cast<std::int16_t>(j);
            group.ShownKindIndex = static_cast<std::int16_t>(j);
            Compare(vb::UCase(monGetMonsterName(character, 2, group)), wanted, j, match, done);
        }
        if (done) return match;
    }
    return match;
}

bool modLocateMonster(const LocatingCaster& caster) {
    bool result = false;
    const SeerSearchGuard guard;
    if (!guard.Granted()) return false;
    // Locate sets `result` just before it returns, so a search ended by an error leaves it false.
    RunReported("frmCitySeer", "modLocateMonster", [&] { Locate(caster, result); });
    // Clears the hourglass in case Locate was left while it was still up.
    SetPointer(0);
    return result;
}

void ProcessSeerMessage(const std::string& foundText, std::span<const std::uint8_t> place) {
    SeerReplyState& reply = RecordReplies().SeerReply;
    const std::string flag = vb::UCase(vb::Trim(foundText));
    // "-1" is the number form of True in Visual Basic, so both spellings of each value are
    // accepted.
    const bool found = flag == "TRUE" || flag == "-1";
    if (!found && flag != "FALSE" && flag != "0")
        throw DataError("seer answer: found flag '" + foundText + "'");
    if (found) {
        if (place.size() < 6)
            throw DataError("seer answer: place of " + std::to_string(place.size()) + " bytes");
        // Joins two bytes, low byte first, into a signed 16-bit number: 5 and 1 give 5 + 256 =
        // 261, and 255 and 255 give -1.
        const auto integer = [&](std::size_t at) {
            return static_cast<std::int16_t>(place[at] | (place[at + 1] << 8));
        };
        reply.Column = integer(0);
        reply.Row = integer(2);
        reply.Third = integer(4);
    }
    reply.Found = found;
    // Set last, after the checks and the place, because AskServer takes the rest of the reply as
    // complete once it sees this flag.
    reply.Arrived = true;
}

} // namespace vx
