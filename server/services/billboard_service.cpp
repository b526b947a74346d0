/*
 * Takes the players' billboard posts, requests and withdrawals and turns them into calls on the
 * shared billboard records. ProcessBillboardMessage picks the work by the sub-code in field 1. A
 * post goes through its Record function, which builds the poster from the sender's connection, so
 * the message cannot name another one, and hands the rest to the records. Requests send one
 * message per matching record, with no closing message. Nothing is kept here between messages.
 */
#include "server/services/billboard_service.hpp"

#include "server/net/server_connections.hpp"
#include "server/records/billboard_records.hpp"
#include "server/shell/server_logs.hpp"

#include "platform/vbrt/conversions.hpp"

#include <optional>
#include <string>

namespace vx::server {
namespace {

// The answers of 27.
constexpr std::int32_t kDone = 1, kNotDone = 2;

// Gives none only when the connection has no user. A user whose connection entry is gone still
// posts, with an empty address.
std::optional<Poster> PosterOf(std::int32_t connectionId) {
    const clsUserInfo* user = ServerUser(connectionId);
    if (!user) return std::nullopt;
    const clsConnect* connection = ServerConnection(connectionId);
    return Poster{user->Name, user->CharName, user->QVUID, connection ? HostOf(connection->Address) : ""};
}

std::string IdOf(std::int32_t connectionId) {
    const clsUserInfo* user = ServerUser(connectionId);
    return user ? user->QVUID : std::string();
}

// Recorded filters out the recorded case before calling this. With no default in the switch a
// compiler can warn when a new PostResult has no text; the last return covers a value outside the
// enum.
const char* RefusalText(PostResult result) {
    switch (result) {
    case PostResult::Recorded:
        return "recorded";
    case PostResult::NoPoster:
        return "no installation id";
    case PostResult::TooLong:
        return "a text over its length";
    case PostResult::DailyLimit:
        return "the day's posts used up";
    case PostResult::BadGoods:
        return "goods that do not exist";
    case PostResult::NoAddressee:
        return "no such addressee";
    }
    return "refused";
}

// Turns the records' result into the Record functions' bool, and passes each refusal with its
// reason to AddProcess.
bool Recorded(std::int32_t connectionId, const char* what, PostResult result) {
    if (result == PostResult::Recorded) return true;
    AddProcess(std::string(what) + " from connection " + std::to_string(connectionId) +
               " not recorded: " + RefusalText(result));
    return false;
}

// A number as the language's Val reads it, rounded half to even; Overflow beyond a Long.
std::int32_t LongOf(msg::ValNumber number) {
    // 2.5 gives 2 and 3.5 gives 4.
    return vb::CLng(number.value);
}

// The recorders' handler: a damaged post is reported and not recorded.
template <class Step> bool RecordReported(const char* procedure, Step&& step) {
    // The first argument, false, is the answer when the step ends in a runtime error, so a caller
    // sees a damaged post and a refused one alike.
    return AnswerOrReportWith(
        false,
        [&](const vb::RuntimeError& err) {
            ReportServerError(ServerErrorText(err, std::string("modServerBillboard:") + procedure));
        },
        std::forward<Step>(step));
}

void Answer(std::int32_t connectionId, std::int32_t result) {
    Send(ToConnection(connectionId), msg::BillboardAnswer{result});
}

void AnswerPersonal(std::int32_t connectionId, bool recorded) {
    Send(ToConnection(connectionId), msg::PersonalMessageAnswer{recorded ? kDone : kNotDone});
}

// The poster hears whether a personal message was recorded, a damaged one too (then refused).
void PostPersonal(std::int32_t connectionId, MessageReader& fields) {
    // Only the reading is guarded: once it succeeds, the single answer comes from the last line.
    // Rethrowing leaves the error to the caller after the poster has been told.
    msg::PostPersonalMessage post;
    try {
        post = msg::Read<msg::PostPersonalMessage>(fields);
    } catch (const MessageError&) {
        AnswerPersonal(connectionId, false);
        throw;
    }
    AnswerPersonal(connectionId, RecordPersonalMessage(connectionId, post));
}

} // namespace

bool RecordBounty(std::int32_t connectionId, const msg::PostBounty& post) {
    return RecordReported("RecordBounty", [&] {
        const auto poster = PosterOf(connectionId);
        if (!poster) return false;
        clsBounty bounty;
        // These conversions run inside the step, so an overflow in any of the four numbers is
        // reported and no bounty is posted. The casts accept any Long; goods that do not exist are
        // refused through PostBounty's result.
        bounty.Wanted = static_cast<BountyGoods>(LongOf(post.wantedKind));
        bounty.WantedValue = LongOf(post.wanted);
        bounty.Offered = static_cast<BountyGoods>(LongOf(post.offeredKind));
        bounty.OfferedValue = LongOf(post.offered);
        bounty.SourceMessage = post.comment;
        bounty.EMailAddress = post.contact.text;
        return Recorded(connectionId, "A bounty", PostBounty(*poster, std::move(bounty)));
    });
}

bool RecordServerMessage(std::int32_t connectionId, const msg::MessageToAdministrator& post) {
    return RecordReported("RecordServerMessage", [&] {
        const auto poster = PosterOf(connectionId);
        // Returns before Recorded, so an empty text or a missing user leaves no refusal line.
        if (!poster || post.text.empty()) return false;
        return Recorded(connectionId, "A message to the administrator",
                        PostServerMessage(*poster, post.text));
    });
}

bool RecordPersonalMessage(std::int32_t connectionId, const msg::PostPersonalMessage& post) {
    return RecordReported("RecordPersonalMessage", [&] {
        const auto poster = PosterOf(connectionId);
        if (!poster || post.text.empty()) return false;
        return Recorded(
            connectionId, "A personal message",
            PostPersonalMessage(*poster, post.characterName, post.userName, post.installationId, post.text));
    });
}

bool SendBounty(std::int32_t connectionId, const clsBounty& bounty) {
    const bool own = SameInstallation(IdOf(connectionId), bounty.QVUID);
    Send(ToConnection(connectionId),
         msg::Bounty{bounty.BountyID, bounty.EMailAddress, own ? bounty.QVUID : std::string(),
                     static_cast<std::int32_t>(bounty.Offered), bounty.OfferedValue, bounty.SourceCharName,
                     bounty.SourceMessage, bounty.SourceUserName, bounty.Time,
                     static_cast<std::int32_t>(bounty.Wanted), bounty.WantedValue});
    return true;
}

bool SendPersonalMessage(std::int32_t connectionId, const clsPrivateMessage& personal) {
    const clsBaseMessage& message = personal.Message;
    // The receiver's id is compared with the message's own QVUID, not with DestCharQVUID, so an
    // addressee gets the field filled only when both ids belong to the same installation.
    const bool own = SameInstallation(IdOf(connectionId), message.QVUID);
    Send(ToConnection(connectionId),
         msg::PersonalMessage{message.CharacterName, own ? message.QVUID : std::string(), message.Message,
                              message.Time, message.UserName, message.MessageID});
    return true;
}

void ProcessBillboardMessage(ClientMessage& message) {
    const std::int32_t sender = message.sender;
    MessageReader& fields = message.fields;
    switch (fields.Number(1)) {
    case 21:
        for (const clsBounty& bounty : BillboardRecords().Bounties)
            SendBounty(sender, bounty);
        return;
    case 23:
        // Answered only on success: a bounty that is not recorded gets no reply here, unlike a
        // personal message, which is answered 2.
        if (RecordBounty(sender, msg::Read<msg::PostBounty>(fields))) Answer(sender, kDone);
        return;
    case 24: {
        const std::string id = IdOf(sender);
        for (const clsPrivateMessage& personal : BillboardRecords().PersonalMessages)
            if (SameInstallation(id, personal.DestCharQVUID)) SendPersonalMessage(sender, personal);
        return;
    }
    case 26:
        PostPersonal(sender, fields);
        return;
    case 27:
        if (RecordServerMessage(sender, msg::Read<msg::MessageToAdministrator>(fields)))
            Answer(sender, kDone);
        return;
    case 28: {
        // Every result other than Removed is answered 2, so the sender is not told why the
        // withdrawal failed.
        const std::string key = msg::Read<msg::DeleteBounty>(fields).id.Text();
        Answer(sender, WithdrawBounty(IdOf(sender), key) == Withdrawal::Removed ? kDone : kNotDone);
        return;
    }
    case 29: {
        const std::string key = msg::Read<msg::DeletePersonalMessage>(fields).id.Text();
        Answer(sender, WithdrawPersonalMessage(IdOf(sender), key) == Withdrawal::Removed ? kDone : kNotDone);
        return;
    }
    default:
        return;
    }
}

void InstallBillboardHandler() {
    InstallMessageHandler(MessageCode::Billboard, ProcessBillboardMessage);
}

} // namespace vx::server
