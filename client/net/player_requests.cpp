// Requests between players as this client receives them and the answers to its own: raises
// (16, 17), pick-ups and carries (18, 19) and the answers to its gifts (13, 15). An answer
// closes only a request this client sent to the player who answers; anything else is noted
// in the error log and changes nothing.
#include "client/net/player_requests.hpp"

#include <optional>
#include <string>

#include "client/city/morgue.hpp"
#include "client/foundation/error_report.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/net/server_handlers.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/messages.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/open_requests.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/text_codec.hpp"
#include "platform/winapi/windows.hpp"

namespace vx {
namespace {

// Stands in a raise message where a spell number would be, and means that the morgue was paid
// instead.
constexpr int kMorgueSpell = -1;
// The raise answers go out as text; ProcessRaiseCharSub compares the same values as the numbers 13
// and 14.
constexpr const char* kRaiseOffered = "13";
constexpr const char* kRaiseImpossible = "14";
// Pick-up answers. PickMeUp sends the first three; ProcessPickupCharSub understands all four.
constexpr int kPickedUp = 1, kNotDead = 18, kAlreadyCarried = 19, kHidden = 20;

// A number the server passes on as the other player wrote it, read as this client always read
// it: strictly, or leniently as the language's Val reads one.
std::int32_t StrictValue(const MessageReader& message, std::size_t field, const msg::Units& units) {
    // The dereference after the test relies on Fail not returning.
    const auto value = StrictNumber(units);
    if (!value) message.Fail(field, "no number");
    return *value;
}

std::int32_t LenientValue(const MessageReader& message, std::size_t field, const msg::Units& units) {
    const auto value = LenientNumber(units);
    if (!value) message.Fail(field, "number out of range");
    return *value;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void Stray(const std::string& what) {
    LogNotice(what + "; ignored.");
}

struct Position {
    std::int16_t x = 0, z = 0, level = 0;
};

// The carrier's place in a carry message: exactly six bytes naming a cell of the loaded maze,
// or the city (level 0); anything else is no position and the last one stays.
std::optional<Position> PositionOf(const decltype(msg::PickUpPassedOn::place)& place) {
    // The whole-length test comes first, since the reads below go up to the sixth byte.
    if (!place || !place->Whole()) return std::nullopt;
    const auto& bytes = place->bytes;
    // Two bytes, low one first: 2C 01 (hexadecimal) is 300. The order in the message is x, z,
    // level.
    auto word = [&](std::size_t i) { return static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)); };
    const Position at{word(0), word(2), word(4)};
    if (at.level < 0) return std::nullopt;
    // Only a level above 0 is looked up in the maze; the city has no cell to find.
    if (at.level > 0 && QVCurrentDataPosition(at.x, at.z, at.level) == 0) return std::nullopt;
    return at;
}

// The cell group belongs to the place and is fetched again with each move, so that the two do not
// drift apart.
void MoveBody(const Position& at) {
    auto& me = Party().Member(0);
    me.MazeX = at.x;
    me.MazeZ = at.z;
    me.MazeLevel = at.level;
    me.CellGroup = GetCellGroup(at.x, at.z, at.level);
}

void AnswerPickup(const std::string& carrier, int result) {
    LinkToServer().Send(msg::PickUpReply{carrier, result});
}

// Decides whether this client's character can be carried. The checks run in order: known sender,
// dead character, no link yet. An unknown sender gets no answer, only a log entry; the other
// refusals are answered with their reason.
void PickMeUp(const std::string& sender) {
    auto& me = Party().Member(0);
    auto& link = GameUsersData().CarryLinkKey;
    // The sender is looked up before it is taken as the carrier.
    if (!HasGameUser(sender)) {
        Stray("A pick-up request from player " + sender + ", who is not in the game");
        return;
    }
    if (me.DeathState == 0) {
        AnswerPickup(sender, kNotDead);
        return;
    }
    // Any link refuses, including "*" and a key, which marks a pick-up this client has asked for
    // and not yet had answered.
    if (!link.empty()) {
        AnswerPickup(sender, kAlreadyCarried);
        return;
    }
    // From here on drops and positions are accepted from this sender alone, as both handlers
    // compare with the link.
    link = sender;
    LogMessage(Quoted(GameUser(sender).Name) + " has picked you up!");
    AnswerPickup(sender, kPickedUp);
    // This player's figure leaves the others' views while it is carried.
    LinkToServer().Send(msg::RemoveOwnFigure{});
    QVcharQVUpdateCarryInfo();
    Users().SendUserInfo();
}

// Ends a carry from either side. The link holds the partner's key on both, so the death state of
// member 0 tells which side this is: alive means this client was the carrier, dead means it was
// the body.
void Dropped(const msg::PickUpPassedOn& request, const std::string& sender) {
    auto& me = Party().Member(0);
    auto& link = GameUsersData().CarryLinkKey;
    // An open request is kept as "*7", which never equals the plain key "7", so a player who was
    // only asked cannot end a carry.
    if (sender != link) {
        Stray("A drop from player " + sender + ", who is no carry partner");
        return;
    }
    if (me.DeathState == 0) {
        // This client carries, and the carried character is gone.
        LogMessage("The character you were carrying has disappeared!");
        DropCarried(0);
        QVcharQVUpdateCarryInfo();
        return;
    }
    // The body is moved before the death handling below runs. Without a usable place it stays at
    // the last position received.
    if (const auto at = PositionOf(request.place)) MoveBody(*at);
    // Read before the link is cleared, since the link is the key to the carrier's name. A carrier
    // who has left the game gives an empty name.
    const std::string name = HasGameUser(link) ? GameUser(link).Name : std::string();
    LogMessage(Quoted(name) + " has dropped your body!");
    link.clear();
    // A body dropped in the city belongs to no cell group.
    if (me.MazeLevel == 0) me.CellGroup = -1;
    qvcharIsDead(0);
    QVcharQVUpdateCarryInfo();
}

// Accepted only from the linked player and only while this character is dead; a living one may be
// the carrier itself and must not be moved by its partner.
void CarriedAlong(const msg::PickUpPassedOn& request, const std::string& sender) {
    if (sender != GameUsersData().CarryLinkKey || Party().Member(0).DeathState == 0) {
        Stray("A carry position from player " + sender + ", who does not carry this character");
        return;
    }
    if (const auto at = PositionOf(request.place)) MoveBody(*at);
    QVcharQVUpdateCarryInfo();
}

} // namespace

// Turns the status into the 8-bit code page and the answerer's number into the text key used for
// users, then leaves the matching to ProcessGiveGoldSub.
void RelayGiveGoldSub(MessageReader& message) {
    const auto answer = msg::Read<msg::GiveGoldAnswer>(message);
    ProcessGiveGoldSub(vb::Utf16ToCp1252(answer.status), std::to_string(answer.answerer));
}

void RelayGiveItemSub(MessageReader& message) {
    const auto answer = msg::Read<msg::RelayAnswer>(message);
    ProcessGiveItemSub(vb::Utf16ToCp1252(answer.status), std::to_string(answer.answerer));
}

// Answers another player's raise of this client's first character. A living character, an unknown
// spell and a chance of 0 or less are each answered as impossible; otherwise the offer is accepted
// and stored in the member's record. A raiser who is not in the game is not refused, but appears
// with an empty name.
void ProcessRaiseChar(MessageReader& message) {
    const auto raise = msg::Read<msg::RaiseCharacter>(message);
    const std::string raiser = std::to_string(raise.from);
    const std::int32_t spellNumber = StrictValue(message, 2, raise.value);
    auto answer = [&](const char* status) { LinkToServer().Send(msg::RaiseReply{raiser, status}); };
    const std::string name = HasGameUser(raiser) ? GameUser(raiser).CharName : std::string();
    auto& me = Party().Member(0);
    // A raise offered to a living character would stand as a raise of the dead.
    if (me.DeathState == 0) {
        Stray("A raise from player " + raiser + " for a character that is alive");
        answer(kRaiseImpossible);
        return;
    }
    std::string line;
    // For a morgue raise the stored kind and the kind used for the chance are different values;
    // for a spell both become its effect code.
    int kind = kMorgueRaiseKind;
    int chanceKind = kMorgueSpell;
    if (spellNumber == kMorgueSpell) {
        line = Quoted(name) + " has paid the morgue to raise you...";
    } else {
        // The sender's number is an index from its own client, so it is turned into a row of this
        // client's table before use. A negative row means that there is no such spell.
        const int row = qvcharGetSpellFromIndex(spellNumber);
        if (row < 0) {
            Stray("A raise from player " + raiser + " with spell " + std::to_string(spellNumber) +
                  ", which the spell table lacks, answered as impossible");
            answer(kRaiseImpossible);
            return;
        }
        const SpellRecord spell = SpellAt(row);
        line = Quoted(name) + " has cast " + vb::RTrim(spell.Name) + " on you...";
        kind = chanceKind = spell.EffectCode;
    }
    LogMessage(line);
    const int chance = qvcharGetRaisePercent(0, chanceKind);
    if (chance <= 0) {
        answer(kRaiseImpossible);
        return;
    }
    answer(kRaiseOffered);
    // Chance, name and kind are all in the record before qvcharIsDead runs for this member.
    me.RaiseChance = static_cast<std::int16_t>(chance);
    me.RaiserName = PadText(name, 30);
    me.RaiseKind = static_cast<std::int16_t>(kind);
    MessageBeep(0);
    qvcharIsDead(0);
}

// Closes a raise this client asked for. 13 only logs the success; 14 gives back the fee and
// refreshes the stats.
void ProcessRaiseCharSub(MessageReader& message) {
    const auto answer = msg::Read<msg::RelayAnswer>(message);
    const std::int32_t status = LenientValue(message, 1, answer.status);
    const std::string responder = std::to_string(answer.answerer);
    // Tested before the request is taken, so an unknown status leaves the request open for a
    // proper answer.
    if (status != 13 && status != 14) {
        Stray("A raise answer " + std::to_string(status) + " from player " + responder);
        return;
    }
    const auto raise = TakeRaiseRequest(responder);
    if (!raise) {
        Stray("A raise answer from player " + responder + ", who was asked for none");
        return;
    }
    if (status == 13) {
        LogMessage("The spell was successfully cast!");
        return;
    }
    ReturnRaiseFee(*raise);
    MainPanes().RefreshStats(true, 10);
}

// Sends each action to its handler with the sender's number as text, the form in which the carry
// link is kept. An action other than the three only refreshes the carry display.
void ProcessPickupChar(MessageReader& message) {
    const auto request = msg::Read<msg::PickUpPassedOn>(message);
    const std::string sender = std::to_string(request.sender);
    switch (request.action.value()) {
    case msg::PickUpAction::PickUp:
        PickMeUp(sender);
        break;
    case msg::PickUpAction::Drop:
        Dropped(request, sender);
        break;
    case msg::PickUpAction::CarrierMoved:
        CarriedAlong(request, sender);
        break;
    default:
        QVcharQVUpdateCarryInfo();
        break;
    }
}

void ProcessPickupCharSub(MessageReader& message) {
    const auto answer = msg::Read<msg::RelayAnswer>(message);
    const std::int32_t status = LenientValue(message, 1, answer.status);
    const std::string responder = std::to_string(answer.answerer);
    auto& link = GameUsersData().CarryLinkKey;
    // The link "*7" means player 7 was asked. An answer from 9 does not match and changes nothing;
    // a 1 from 7 turns the link into "7".
    if (link != "*" + responder) {
        Stray("A pick-up answer from player " + responder + ", who was asked for none");
        return;
    }
    // An acceptance counts only while the responder is still in the game. Otherwise it goes on
    // below, where 1 matches no case and the general error is shown.
    if (status == kPickedUp && HasGameUser(responder)) {
        // A carry is recorded in three places: the member's carried character, the link and the
        // partner's user record. They are set together.
        Party().Member(0).CarriedCharacter = kCarryLink;
        link = responder;
        GameUser(responder).Carried = kCarryLink;
        QVcharQVUpdateCarryInfo();
        return;
    }
    // Every refusal closes the request, which also lets this client be picked up by others again.
    link.clear();
    switch (status) {
    case kNotDead:
        LogMessage("You attempted to pick up a character that was not dead!");
        break;
    case kAlreadyCarried:
        LogMessage("You attempted to pick up a character that is already being carried!");
        break;
    case kHidden:
        LogMessage("You attempted to pick up a character that is Hidden!");
        break;
    default:
        LogMessage("An error occurred attempting to pick up a character!");
        break;
    }
}

// Called with the key of a user who goes. It removes the gifts and raises to that user, then the
// carry link in either form: "*" and the key for an open request, the bare key for a carry under
// way.
void ForgetUserRequests(const std::string& key) {
    ForgetGiftsAndRaisesTo(key);
    try {
        auto& link = GameUsersData().CarryLinkKey;
        if (link == "*" + key) {
            // Nobody was carried yet, so there is no message and no display to bring up to date.
            link.clear();
        } else if (!link.empty() && link == key) {
            auto& me = Party().Member(0);
            link.clear();
            if (me.DeathState != 0) {
                LogMessage("The player carrying you has suddenly disappeared!");
            } else if (me.CarriedCharacter == kCarryLink) {
                // The carried player is gone: nobody to tell of the drop.
                LogMessage("The character you were carrying has disappeared!");
                me.CarriedCharacter = -1;
                qvcharShowCharry();
            }
            QVcharQVUpdateCarryInfo();
        }
    } catch (const std::exception&) {
        // A departure goes on whatever happens here.
    }
}

// Clears everything at once without messages or display updates. A carried character other than
// the link value stays as it is.
void ForgetAllRequests() {
    ForgetAllGiftsAndRaises();
    try {
        GameUsersData().CarryLinkKey.clear();
        auto& me = Party().Member(0);
        if (me.CarriedCharacter == kCarryLink) me.CarriedCharacter = -1;
    } catch (const std::exception&) {
        // As above.
    }
}

// Does nothing while no raise is pending. The monotonic clock keeps a change of the system time
// from ending requests early or late.
void ExpireOpenRequests() {
    if (Party().PendingRaises.empty()) return;
    ExpireRaiseRequests(vb::MonotonicSeconds());
}

} // namespace vx
