/*
 * Turns one received unit into at most one handler call. ProcessMessageFromServer checks the unit
 * and passes its payload to DispatchServerMessage, which reads the code from field 0, finds the
 * table entry and runs its handler under the error reporter. The client's table is built on first
 * use and never changed afterwards. Callers can pass a table of their own, and the same lookup and
 * error rules then apply to it.
 */
#include "client/net/server_dispatch.hpp"

#include <optional>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/net/client_link.hpp"
#include "client/net/dungeon_messages.hpp"
#include "client/net/login_sequence.hpp"
#include "client/net/party_leader_watch.hpp"
#include "client/net/server_handlers.hpp"
#include "client/net/user_info.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modClientMessages";

// The table starts at code -1, so code -1 is index 0 and code 51 is index 52. The code must
// already be within the table, as nothing is checked here.
constexpr std::size_t Slot(int code) {
    return static_cast<std::size_t>(code - kFirstDispatchCode);
}

// The procedure name serves the error reports only; the handler pointer decides what runs. Several
// entries share the name ProcessMessageFromServer.
constexpr DispatchEntry Handle(const char* procedure, ServerHandler handler) {
    return {DispatchKind::Handled, procedure, handler};
}

// The log-in's answers, whose results the dispatcher does not use.
void CheckBanned(MessageReader& message) {
    // The table holds pointers to void functions, so a function with a result needs a wrapper like
    // this one to fit in.
    ProcessCheckBanned(message);
}
void Version(MessageReader& message) {
    ProcessVersion(message);
}
void Login(MessageReader& message) {
    ProcessLogin(message);
}
void MasterList(MessageReader& message) {
    ProcessMasterList(message);
}

// Setting a code twice keeps the later entry without notice, so each code should be named once.
DispatchTable BuildTable() {
    DispatchTable table{}; // every entry ignored until named below
    // The index is not checked against the array, so a new code above 51 needs kLastDispatchCode
    // raised first.
    auto set = [&](MessageCode code, DispatchEntry entry) { table[Slot(CodeNumber(code))] = entry; };
    set(MessageCode::ServerInfo, Handle("ProcessServerInfo", &ProcessServerInfo));
    set(MessageCode::LogIn, Handle("ProcessLogin", &Login));
    set(MessageCode::Version, Handle("ProcessVersion", &Version));
    set(MessageCode::UserCount, Handle("ProcessMessageFromServer", &UpdateUserCount));
    set(MessageCode::BanCheck, Handle("ProcessCheckBanned", &CheckBanned));
    set(MessageCode::MasterList, Handle("ProcessMasterList", &MasterList));
    set(MessageCode::Chat, Handle("ProcessGameMessage", &ProcessGameMessage));
    set(MessageCode::Ping, Handle("ProcessMessageFromServer", &AnswerPing));
    set(MessageCode::Disconnection, Handle("ProcessMessageFromServer", &ShowServerDisconnection));
    set(MessageCode::GiveGold, Handle("ProcessGiveGold", &RelayGiveGold));
    set(MessageCode::GiveGoldAnswer, Handle("ProcessGiveGoldSub", &RelayGiveGoldSub));
    set(MessageCode::GiveItem, Handle("ProcessGiveItem", &RelayGiveItem));
    set(MessageCode::GiveItemAnswer, Handle("ProcessGiveItemSub", &RelayGiveItemSub));
    set(MessageCode::InstallationId, Handle("ProcessMessageFromServer", &AnswerSystemIdentifier));
    set(MessageCode::Banned, Handle("ProcessMessageFromServer", &ShowBannedBox));
    set(MessageCode::Welcome, Handle("ProcessMessageFromServer", &ShowWelcomeBox));
    set(MessageCode::CastSpell, Handle("ProcessCastSpell", &RelayCastSpell));
    set(MessageCode::SpellAnswer, Handle("ProcessCastSpellSub", &RelayCastSpellSub));
    set(MessageCode::Billboard, Handle("ProcessBillboardMessage", &ProcessBillboardMessage));
    set(MessageCode::Store, Handle("ProcessStoreMessage", &ProcessStoreMessage));
    set(MessageCode::GuildLog, Handle("ProcessGuildLogMessage", &ProcessGuildLogMessage));
    set(MessageCode::GuildMaster, Handle("ProcessGuildMasterMessage", &ProcessGuildMasterMessage));
    set(MessageCode::TavernNotice, Handle("ProcessTavernChatMessage", &ProcessTavernChatMessage));
    set(MessageCode::StoryAndNews, Handle("ProcessStoryChatMessage", &ProcessStoryChatMessage));
    set(MessageCode::Seer, Handle("ProcessSeerMessage", &ProcessSeerMessage));
    set(MessageCode::Sound, Handle("ProcessSoundMessage", &ProcessSoundMessage));
    set(MessageCode::GuildSpells, Handle("ProcessGuildSPellMessage", &ProcessGuildSpellMessage));
    set(MessageCode::HallOfRecords, Handle("ProcessHallMessage", &ProcessHallMessage));
    set(MessageCode::Companion, Handle("ProcessCompInfoMessage", &ProcessCompInfoMessage));
    set(MessageCode::Library, Handle("ProcessLibraryMessage", &ProcessLibraryMessage));
    set(MessageCode::GameMessage, Handle("ProcessGameCharMessage", &ProcessGameCharMessage));
    set(MessageCode::RemoteUserInfo, Handle("ProcessRemoteUserInfo", &ProcessRemoteUserInfo));
    set(MessageCode::CharacterData, Handle("ProcessMessageFromServer", &AnswerCharacterRecord));
    set(MessageCode::UserInfo, Handle("ProcessUserInfo", &ProcessUserInfo));
    set(MessageCode::RaiseCharacter, Handle("ProcessRaiseChar", &ProcessRaiseChar));
    set(MessageCode::RaiseAnswer, Handle("ProcessRaiseCharSub", &ProcessRaiseCharSub));
    set(MessageCode::PickUpCharacter, Handle("ProcessPickupChar", &ProcessPickupChar));
    set(MessageCode::PickUpAnswer, Handle("ProcessPickupCharSub", &ProcessPickupCharSub));
    set(MessageCode::SharedDungeon, Handle("ProcessDungeonMessage", &ProcessDungeonMessage));
    set(MessageCode::Party, Handle("ProcessPartyMessage", &ProcessPartyMessage));
    // 45 is the server's echo of the client's own 45; 6, 7, 9, 11, 26, 28, 33, 34, 37, -1,
    // 50 and 51 are codes the server never sends to a client: all ignored.
    return table;
}

void ReportRefused(std::size_t length, const MessageError& refused) {
    // The length counts UTF-16 units of the payload, not bytes on the wire.
    ReportError(std::string(refused.what()) + " (" + std::to_string(length) +
                " characters): the message from the server was refused.");
}

} // namespace

const DispatchTable& ServerDispatchTable() {
    // Initialized once, at the first call, even if several threads arrive together.
    static const DispatchTable table = BuildTable();
    return table;
}

const DispatchEntry& DispatchEntryFor(const DispatchTable& table, int code) {
    // The fallback is static because the function returns a reference, which must stay valid after
    // the return.
    static const DispatchEntry ignored{};
    // This range test is what allows Slot to index without one: 52 or -2 ends here.
    if (code < kFirstDispatchCode || code > kLastDispatchCode) return ignored;
    return table[Slot(code)];
}

DispatchResult DispatchServerMessage(std::u16string_view payload, const DispatchTable& table) {
    MessageReader message(payload);
    // The code is the leading number of field 0; what is no code falls among the ignored ones.
    const std::int32_t code = LenientNumber(message.Units(0)).value_or(kFirstDispatchCode - 1);
    // A field 0 that holds no number has become -2, one below the table, and so finds the ignored
    // entry.
    const DispatchEntry& entry = DispatchEntryFor(table, code);
    switch (entry.kind) {
    case DispatchKind::Ignored:
        return DispatchResult::Ignored;
    case DispatchKind::Handled:
        break;
    }
    // Kept outside the lambda so that the refusal survives it. The exception itself must not reach
    // RetryOrReport, which could run the handler again on the same malformed message.
    std::optional<MessageError> refused;
    const bool ran = RetryOrReport(kModule, entry.procedure, [&] {
        try {
            entry.handler(message);
        } catch (const MessageError& error) {
            // A malformed message is refused once, never tried again.
            refused = error;
        }
    });
    // Tested before `ran`: a refusal is caught inside the lambda, so to RetryOrReport the run
    // looks like a normal end.
    if (refused) {
        ReportRefused(payload.size(), *refused);
        return DispatchResult::Refused;
    }
    return ran ? DispatchResult::Handled : DispatchResult::Failed;
}

// The unit is taken by value because ReceivedPayload works on it in place: after a successful
// check the same string holds the payload that is dispatched.
int ProcessMessageFromServer(std::u16string message, const DispatchTable& table) {
    // An empty unit leaves before the check, so it gives no error report.
    if (message.empty()) return 0;
    if (!ReceivedPayload(message)) {
        ReportError("Error!  Invalid Message received!");
        return 0;
    }
    // The dispatch result is dropped, so -1 says only that the unit passed its check. An ignored,
    // refused or failed message also returns -1.
    DispatchServerMessage(message, table);
    return -1;
}

} // namespace vx
