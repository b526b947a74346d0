/*
 * Carries the party through the storyline table by one stored story index: -1 before the first
 * mission, the table's size after the last. SeeTheLord drives a visit: it reads the index, has
 * CheckStoryAdvance test and take the requirements, lets CompleteStory pay for the mission, then
 * ActivateNextStory moves the index on and gives the briefing. That order matters, because
 * CompleteStory looks its mission up by the index that ActivateNextStory changes. ReadStoryStatus
 * and StoryHistoryText work from the same index without changing it.
 */
#include "client/city/story_missions.hpp"

#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/info_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>

namespace vx {
namespace {

constexpr const char* kModule = "frmCityZadaRederuro";
constexpr const char* kLord = "Ridu Vuzadavo";
const std::string CR = "\r";
const std::string CRLF = "\r\n";
// ItemSlot and CompanionSlot index up to these bounds unchecked, so a record needs at least 40
// inventory entries and 4 companion entries.
constexpr int kInventoryUsed = 40;
constexpr int kCompanionsUsed = 4;
constexpr int kRewardSound = 41;
constexpr int kGoldLine = 10, kExperienceLine = 9;

const StoryRecord& Mission(int index) {
    const auto& table = Tables().StoryTable;
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

std::string StoryText(int number) {
    return qvReadInfoFile(kStoryInfoFile, number);
}

void RefreshLine(int part) {
    MainPanes().RefreshStats(true, part);
}

// The first inventory slot (0 to 39) of the member holding an item of that ID; -1 none.
int ItemSlot(const CharacterRecord& c, int id) {
    for (int s = 0; s < kInventoryUsed; ++s) {
        const InventoryEntry& e = c.Inventory[static_cast<std::size_t>(s)];
        // TableIndex -1 marks an empty slot, whose ItemID must not count as a match.
        if (e.TableIndex != -1 && e.ItemID == id) return s;
    }
    return -1;
}

// The first companion slot (0 to 3) of the member holding a companion of that monster ID.
int CompanionSlot(const CharacterRecord& c, int id) {
    for (int s = 0; s < kCompanionsUsed; ++s) {
        const CompanionEntry& e = c.Companions[static_cast<std::size_t>(s)];
        if (e.MonsterType != -1 && e.MonsterID == id) return s;
    }
    return -1;
}

bool TokenMet(const StoryToken& token) {
    const auto& members = Party().PartyCharacters;
    switch (token.kind) {
    case StoryTokenKind::Index: {
        std::int16_t index = token.number;
        return qvCheckStoryIndex(index);
    }
    case StoryTokenKind::Item:
    case StoryTokenKind::RItem:
        return std::any_of(members.begin(), members.end(),
                           [&](const CharacterRecord& c) { return ItemSlot(c, token.number) != -1; });
    case StoryTokenKind::RwMon:
        return std::any_of(members.begin(), members.end(),
                           [&](const CharacterRecord& c) { return CompanionSlot(c, token.number) != -1; });
    // An unrecognised or empty token is never met, so it holds the whole mission back.
    case StoryTokenKind::None:
        break;
    }
    return false;
}

// Takes at most one item or companion per token from each member who holds it, not just from the
// first: if two members carry the item, both lose one. Index and RItem tokens are tested by
// TokenMet but take nothing here.
void Consume(const StoryToken& token) {
    const int last = Party().UpperBound();
    for (int m = 0; m <= last; ++m) {
        const CharacterRecord& c = Party().Member(m);
        if (token.kind == StoryTokenKind::Item) {
            if (const int slot = ItemSlot(c, token.number); slot != -1) qvcharRemoveItem(m, slot);
        } else if (token.kind == StoryTokenKind::RwMon) {
            if (const int slot = CompanionSlot(c, token.number); slot != -1) qvcharRemoveComp(m, slot);
        }
    }
}

// The name of an item just placed: an inventory slot, or bank slot -result - 2.
std::string PlacedItemName(const CharacterRecord& c, int result) {
    // -1 means nothing was placed, so bank slots are coded from -2 down: -2 is bank slot 0 and -5
    // is slot 3. The caller must have dealt with -1, which at() would refuse as an inventory
    // index.
    const InventoryEntry& e = result <= -2 ? c.BankItems.at(static_cast<std::size_t>(-result - 2))
                                           : c.Inventory.at(static_cast<std::size_t>(result));
    return qvcharGetItemName(e.TableIndex, e.IDLevel, e.Alignment, e.Charges);
}

void NoRoomForItem() {
    MessageBeep(0);
    LogMessage("Rederuro was going to give you an item, but you had no room!");
}

// Gives one item of that ID to the member; the text of the message-log line follows.
void GiveItem(int member, int id, const std::string& receiver) {
    // An ID whose lookup gives 0 or less is passed over without a message, and the mission goes on
    // without the item.
    if (FindItemIndex(static_cast<std::int16_t>(id)) <= 0) return;
    const int result = qvcharCreateItem(member, id, 0);
    if (result == -1) {
        NoRoomForItem();
        return;
    }
    const CharacterRecord& c = Party().Member(member);
    Service<SoundServices>().VXSPlayWaveObject(kRewardSound, c.Sex);
    LogMessage(receiver + " received one " + PlacedItemName(c, result) + " as reward.");
}

// False when no companion slot was free.
bool GiveCompanion(int member, int id) {
    CharacterRecord& c = Party().Member(member);
    int slot = -1;
    for (int s = 0; s < kCompanionsUsed && slot == -1; ++s)
        if (c.Companions[static_cast<std::size_t>(s)].MonsterType == -1) slot = s;
    if (slot == -1) {
        LogMessage("No more room for companions!");
        return false;
    }
    const int row = monGetTypeIndex(static_cast<std::int16_t>(id));
    const MonsterRecord kind = MonsterKind(row); // no such kind: Subscript out of range, reported
    CompanionEntry& companion = c.Companions[static_cast<std::size_t>(slot)];
    companion.Name = std::string(15, ' ');
    // The last argument is EncounterLevel plus 5 but at most 10: level 3 gives 8 and level 7 gives
    // 10.
    FillCompanionFromKind(companion, static_cast<std::int16_t>(row), kind,
                          static_cast<std::int16_t>(std::min(kind.EncounterLevel + 5, 10)));
    AddUserCompanion(std::to_string(c.UserKey), companion, slot);
    LogMessage("You received one " + kind.Name + " for companion as reward!");
    return true;
}

// True when the completion goes on to the news.
bool PayReward(const StoryReward& reward) {
    const int active = Party().ActiveCharacter;
    CharacterRecord& c = Party().Member(active);
    switch (reward.kind) {
    case 'G':
        // Gold is a scaled 64-bit VB Currency value, so the whole number is widened before it is
        // multiplied; in 32 bits a large reward would overflow.
        c.Gold = vb::CurAdd(c.Gold, static_cast<std::int64_t>(reward.number) * vb::kCurrencyScale);
        RefreshLine(kGoldLine);
        LogMessage("You received " +
                   FormatNumberText(static_cast<std::int64_t>(reward.number) * vb::kCurrencyScale, false) +
                   " gold as reward!");
        return true;
    case 'E':
        c.Experience =
            vb::CurAdd(c.Experience, static_cast<std::int64_t>(reward.number) * vb::kCurrencyScale);
        RefreshLine(kExperienceLine);
        LogMessage("You received " +
                   FormatNumberText(static_cast<std::int64_t>(reward.number) * vb::kCurrencyScale, false) +
                   " experience as reward!");
        return true;
    case 'I':
        GiveItem(active, reward.number, "You");
        return true;
    case 'M':
        // Of the rewards, only a companion can answer false, and CompleteStory then leaves out the
        // news; an item without room is merely logged.
        return GiveCompanion(active, reward.number);
    // A reward that did not parse has kind 0, pays nothing and lets the completion go on.
    default:
        return true;
    }
}

} // namespace

StoryToken ParseStoryToken(const std::string& token) {
    const std::string upper = vb::UCase(token);
    const auto number = [&](std::size_t keyword) {
        // The digits are read from a fixed offset, not from where the keyword was found, so the
        // keyword has to open the token: RITEM12 gives 12. A token no longer than its keyword
        // gives 0.
        return vb::CInt(vb::Val(upper.size() > keyword ? upper.substr(keyword) : std::string()));
    };
    if (upper.find("INDEX") != std::string::npos) return {StoryTokenKind::Index, number(5)};
    // Tested at the start only, so that RITEM12, which contains ITEM, falls through to the RItem
    // test.
    if (upper.rfind("ITEM", 0) == 0) return {StoryTokenKind::Item, number(4)};
    if (upper.find("RITEM") != std::string::npos) return {StoryTokenKind::RItem, number(5)};
    if (upper.find("RWMON") != std::string::npos) return {StoryTokenKind::RwMon, number(5)};
    return {};
}

std::vector<std::string> SplitRequirements(const std::string& requirements) {
    std::vector<std::string> tokens;
    std::string rest = requirements;
    // The test comes last so that empty text still yields its one token. "ITEM4,INDEX7," gives
    // ITEM4 and INDEX7, as nothing is left after the last comma.
    do {
        const auto comma = rest.find(',');
        tokens.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    } while (!rest.empty());
    return tokens;
}

StoryReward ParseStoryReward(const std::string& reward) {
    if (reward.empty()) return {};
    const char kind = static_cast<char>(vb::UpperChar(static_cast<unsigned char>(reward.front())));
    if (kind != 'G' && kind != 'I' && kind != 'E' && kind != 'M') return {};
    const double value = vb::Val(reward.substr(1));
    // Gold and experience may use the full 32 bits, while item and monster IDs go through the
    // 16-bit CInt, since their lookups take 16-bit numbers: g50000 gives 50000, but I50000
    // overflows.
    return {kind, kind == 'G' || kind == 'E' ? vb::CLng(value) : static_cast<std::int32_t>(vb::CInt(value))};
}

int StoryMissionCount() {
    return static_cast<int>(Tables().StoryTable.size());
}

std::optional<std::int16_t> CurrentStoryIndex() {
    std::int16_t index = -1;
    // An empty optional means the read failed, which callers must keep apart from -1, the value
    // before the first mission.
    if (!qvCheckStoryIndex(index, true)) return std::nullopt;
    return index;
}

bool CheckStoryAdvance(bool consume) {
    bool met = false;
    RunReported(kModule, "CheckStoryAdvance", [&] {
        met = false;
        const auto index = CurrentStoryIndex();
        if (!index || *index < 0 || *index >= StoryMissionCount()) return;
        std::vector<StoryToken> tokens;
        for (const std::string& text : SplitRequirements(Mission(*index).Requirements))
            tokens.push_back(ParseStoryToken(text));
        // Every requirement is checked before anything is taken, so a mission that is not
        // yet done costs the party nothing.
        for (const StoryToken& token : tokens)
            if (!TokenMet(token)) return;
        if (consume)
            for (const StoryToken& token : tokens)
                Consume(token);
        met = true;
    });
    return met;
}

StoryStatus ReadStoryStatus() {
    StoryStatus status;
    RunReported(kModule, "UpdateStoryInfo", [&] {
        const auto index = CurrentStoryIndex();
        if (!index) {
            status = {false, "The record of your missions cannot be read just now.  Try again later.", false,
                      false};
            return;
        }
        status.known = true;
        if (*index == -1) {
            status.text = std::string("Welcome to the hall of ") + kLord + "!  Go and see him at once!";
            status.seeLord = true;
            return;
        }
        status.history = true;
        // An index equal to the table's size means the missions are all done; CheckStoryAdvance
        // answers false there, so the text ends with that line.
        const bool named = *index >= 0 && *index < StoryMissionCount();
        status.text = named ? "Your current Mission is to " + Mission(*index).MissionText + CR
                            : std::string("Your missions with ") + kLord + " are complete..." + CR;
        if (CheckStoryAdvance(false)) {
            status.text += std::string("You have completed the mission assigned by ") + kLord + ".  " +
                           "See him immediately!";
            status.seeLord = true;
        } else if (named) {
            status.text += std::string("You have not completed the mission assigned by ") + kLord + ".  " +
                           "Return when you have.";
        }
    });
    return status;
}

StoryBriefing ActivateNextStory() {
    StoryBriefing briefing;
    RunReported(kModule, "ActivateNextStory", [&] {
        const auto index = CurrentStoryIndex();
        if (!index) return;
        const std::int16_t next = vb::IntAdd(*index, 1);
        // The index is stored before anything is given, so a failed write hands out neither
        // briefing nor item. A non-zero answer counts as failure.
        if (qvWriteStoryIndex(next, true) != 0) return;
        // With 12 missions, finishing index 11 stores 12 and gives no briefing. From then on
        // CheckStoryAdvance answers false, so SeeTheLord stops there and the index stays at 12.
        if (next >= StoryMissionCount()) {
            LogMessage("You have already completed all of the missions!");
            return;
        }
        const StoryRecord& mission = Mission(next);
        briefing = {true, StoryText(mission.AssignText)};
        // Without the second argument this marks the mission's own story flag, not the current
        // index; a negative StoryIndex marks none.
        if (mission.StoryIndex >= 0) qvWriteStoryIndex(mission.StoryIndex);
        // The start item goes to member 0, whoever is active. The index is already stored, so lack
        // of room costs the item but not the mission.
        if (!mission.StartItem.empty())
            GiveItem(0, vb::CInt(vb::Val(mission.StartItem)), vb::Trim(Party().Member(0).Name));
    });
    return briefing;
}

bool CompleteStory() {
    return RunReported(kModule, "CompleteStory", [&] {
        const auto index = CurrentStoryIndex();
        if (!index || *index < 0 || *index >= StoryMissionCount()) return;
        const StoryRecord& mission = Mission(*index);
        AskMessageBox(StoryText(mission.CompleteText), kInformation, "Mission Completed!");
        if (!PayReward(ParseStoryReward(mission.Reward))) return;
        if (mission.NewsText > 0) {
            std::string news = StoryText(mission.NewsText);
            qvWriteNewsEntry(news);
        }
    });
}

StoryBriefing SeeTheLord() {
    const auto index = CurrentStoryIndex();
    if (!index) return {};
    if (*index == -1) return ActivateNextStory();
    // Handing in comes before the reward, so a slot it empties can take the reward. If a
    // requirement is unmet, or the missions are all done, nothing is taken and the answer has
    // given false.
    if (!CheckStoryAdvance(true)) return {};
    CompleteStory();
    return ActivateNextStory();
}

std::string StoryHistoryText() {
    std::string text;
    RunReported(kModule, "modShowHistory", [&] {
        const auto index = CurrentStoryIndex();
        if (!index) return;
        const int c = *index;
        // The index can stand one past the last mission. With 12 missions, index 12 lists all 12
        // as finished; index 5 lists six, of which the first five are finished; -1 skips the loop
        // and leaves the text empty.
        const int last = std::min(c, StoryMissionCount() - 1);
        for (int i = 0; i <= last; ++i) {
            const StoryRecord& mission = Mission(i);
            const std::string k = std::to_string(i + 1);
            text += "(START) STORY INDEX #" + k + ": " + StoryText(mission.AssignText) + CRLF + CRLF;
            text += "(MISSION) STORY INDEX #" + k + ": " + mission.MissionText;
            if (i < c)
                text += CRLF + CRLF + "(FINISHED) STORY INDEX #" + k + ": " + StoryText(mission.CompleteText);
            text += CRLF + CRLF;
        }
    });
    return text;
}

} // namespace vx
