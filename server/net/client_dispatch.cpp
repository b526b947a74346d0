/*
 * Takes the bytes a client sent through the check value, the code, the log-in state and the table
 * lookup to the handler installed for the code, and turns the way this ends into an outcome. The
 * handlers sit in one table shared by the whole program, which InstallMessageHandler fills. A
 * handler answers with Send and refuses by throwing; ReadAndServe catches and logs this, so a bad
 * message does not stop the server. A failed check value or a missing code costs the sender its
 * connection, while a refusal alone does not.
 */
#include "server/net/client_dispatch.hpp"

#include "server/net/login.hpp"
#include "server/net/relays.hpp"
#include "server/net/server_connections.hpp"
#include "server/net/user_lists.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_password.hpp"
#include "server/shell/server_settings.hpp"

#include "client/data/system_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/message_code.hpp"
#include "client/protocol/message_framing.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

#include <array>

namespace vx::server {
namespace {

using HandlerTable = std::array<MessageHandler, kLastMessageCode + 1>;

// One slot for each code from 0 to kLastMessageCode, so a code is its own index and must be
// range-checked before it is used here. The table is built at the first call, which lets entries
// be installed at any point of the start-up.
HandlerTable& Handlers() {
    // not game state: the wiring's entries, installed once for the program's life
    static HandlerTable handlers;
    return handlers;
}

// This writes the log line and nothing more: the sender gets no answer and stays connected.
void Refuse(const ClientMessage& message, const std::string& reason) {
    AddProcess("Message " + std::to_string(message.code) + " of " + std::to_string(message.units) +
               " units from connection " + std::to_string(message.sender) + " refused: " + reason);
}

// (0, the server's description): the password field only tells whether one is set.
void SendServerInfo(ClientMessage& message) {
    Send(ToConnection(message.sender), msg::ServerInfo{ServerInfoWireImage(PublicServerInfo())});
}

// Accepted when the system code is the loaded one and its version is not older.
void VersionCheck(ClientMessage& message) {
    const auto check = msg::Read<msg::VersionCheck>(message.fields);
    const SystemHeader& header = System().LoadedSystemHeader;
    bool accepted = check.systemCode == header.SystemCode;
    // The versions are compared as numbers, not as text. With "2.5" loaded, a client's "2.5" or
    // "2.6" passes and "2.4" is refused; a text that does not start with a number counts as 0.
    if (accepted) accepted = !(vb::Val(header.SystemVersion) > vb::Val(check.systemVersion.text));
    if (accepted) {
        // ProcessLogin refuses a connection without this mark, so a client must pass here before
        // it logs in.
        NetState().checks[message.sender].versionPassed = true;
        msg::VersionAccepted answer;
        if (HasServerPassword(Info().ServerPassword)) answer.passwordAsked = "1";
        Send(ToConnection(message.sender), answer);
        return;
    }
    // The refusal has to go out before DisconnectUser, while there is still a connection to send
    // it to. It carries the loaded system's code, version and name.
    Send(ToConnection(message.sender),
         msg::VersionRefused{{2}, header.SystemCode, header.SystemVersion, header.SystemName});
    DisconnectUser(message.sender);
}

// Group -1 is the city; the others are the loaded dungeon's.
void GroupChange(ClientMessage& message) {
    // With three groups the allowed values are -1 to 2; with none loaded, -1 alone is left. The
    // field is read and checked before the user is looked up or changed.
    const std::int32_t group =
        message.fields.InRange(1, msg::Read<msg::GroupChange>(message.fields).group, -1, GroupCount() - 1);
    if (clsUserInfo* user = ServerUser(message.sender)) user->SetGroup(static_cast<std::int16_t>(group));
}

} // namespace

// A code that is not listed falls to the default and needs a log-in, so a new code meant for the
// time before it must be added here.
bool ServedBeforeLogin(std::int32_t code) {
    switch (static_cast<MessageCode>(code)) {
    case MessageCode::ServerInfo:
    case MessageCode::LogIn:
    case MessageCode::Version:
    case MessageCode::UserCount:
    case MessageCode::Ping:
    case MessageCode::BanCheck:
    case MessageCode::Echo:
        return true;
    default:
        return false;
    }
}

// Installing a code again replaces its entry, so the last caller wins. The old handler is moved
// out before the slot is overwritten, and a caller can keep it to wrap it or put it back.
MessageHandler InstallMessageHandler(MessageCode code, MessageHandler handler) {
    const std::int32_t number = CodeNumber(code);
    if (number < 0 || number > kLastMessageCode)
        throw std::out_of_range("message code " + std::to_string(number));
    MessageHandler previous = std::move(Handlers()[static_cast<std::size_t>(number)]);
    Handlers()[static_cast<std::size_t>(number)] = std::move(handler);
    return previous;
}

bool HasMessageHandler(std::int32_t code) {
    // The code may be whatever number a client sent, so both range tests must come before the
    // lookup. A slot holding an empty function counts as no handler.
    return code >= 0 && code <= kLastMessageCode && Handlers()[static_cast<std::size_t>(code)];
}

void ResetMessageHandlers() {
    Handlers() = HandlerTable{};
}

void InstallTransportHandlers() {
    InstallMessageHandler(MessageCode::ServerInfo, SendServerInfo);
    InstallMessageHandler(MessageCode::Version, VersionCheck);
    InstallMessageHandler(MessageCode::UserCount, [](ClientMessage& message) {
        Send(ToConnection(message.sender), msg::UserCount{Info().NumUsers});
    });
    // The answer to the keep-alive ping: being served renews the connection's time.
    InstallMessageHandler(MessageCode::Ping, [](ClientMessage&) {});
    InstallMessageHandler(MessageCode::GroupChange, GroupChange);
    // The answer is a fresh Echo and carries nothing of what the client sent.
    InstallMessageHandler(MessageCode::Echo,
                          [](ClientMessage& message) { Send(ToConnection(message.sender), msg::Echo{}); });
    InstallRelayHandlers();
    InstallLoginHandlers();
    InstallUserListHandlers();
}

namespace {

MessageOutcome ReadAndServe(std::int32_t sender, std::span<const std::uint8_t> bytes) {
    // A queued message can outlive its connection; nothing is read or logged for it then.
    if (!ServerConnection(sender)) return MessageOutcome::Gone;
    ResumeWithinShare(sender);

    std::u16string payload = BytesToUnits(bytes);
    // Taken before the unmangling, so the log lines of a drop give the size as it came.
    const std::string length = std::to_string(payload.size()) + " units";
    // The framing's own lines name values and lengths only; the line below says it all.
    if (!UnMangleMessage(payload, [](const std::string&) {})) {
        DropConnection(sender, "a message of " + length + " failed its check value");
        return MessageOutcome::Dropped;
    }
    MessageReader fields(payload);
    // The code is the text before the first separator. The test below asks whether there is a
    // number, not whether it is nonzero, because 0 is a valid code.
    const auto code = StrictNumber(std::u16string_view(payload).substr(0, FindFieldSeparator(payload)));
    if (!code) {
        DropConnection(sender, "a message of " + length + " has no code");
        return MessageOutcome::Dropped;
    }
    // The message refers to the reader in this call's frame, so a handler must not keep it after
    // returning.
    ClientMessage message{sender, *code, payload.size(), fields};
    // Tested before the table lookup, so a connection that is not logged in cannot add to the
    // reported codes.
    if (!ServedBeforeLogin(message.code) && !IsLoggedIn(sender)) {
        Refuse(message, "not logged in");
        return MessageOutcome::Refused;
    }
    if (!HasMessageHandler(message.code)) {
        // The insert succeeds the first time a code is seen: a thousand messages with the same
        // unknown code give one log line.
        if (NetState().reportedCodes.insert(message.code).second)
            AddProcess("Message " + std::to_string(message.code) + " has no handling in this server");
        return MessageOutcome::Refused;
    }
    try {
        // MessageRefused is itself a standard exception, so its catch must stay above the general
        // one, or a plain refusal would be shown as a server error.
        Handlers()[static_cast<std::size_t>(message.code)](message);
    } catch (const MessageError& error) {
        Refuse(message, "field " + std::to_string(error.field()) + " cannot be read");
        return MessageOutcome::Refused;
    } catch (const MessageRefused& error) {
        Refuse(message, error.what());
        return MessageOutcome::Refused;
    } catch (const std::exception& error) {
        ShowError("Error '" + AsRuntimeError(error).description() + "' (" + std::to_string(message.code) +
                  ") occurred in (" + kServerTitle + ")modServer:ProcessMessageFromClient!");
        return MessageOutcome::Refused;
    }
    // Looked up again because the handler may have ended the connection, as a refused version
    // does. A refused message returns earlier and does not renew the time that KeepAliveTick
    // measures silence from.
    if (clsConnect* connection = ServerConnection(sender)) connection->LastPing = vb::MonotonicSeconds();
    return MessageOutcome::Served;
}

} // namespace

MessageOutcome ReadClientMessage(std::int32_t sender, std::span<const std::uint8_t> bytes) {
    const MessageOutcome outcome = ReadAndServe(sender, bytes);
    // Runs after every outcome, also when the message was refused or its connection was gone.
    ReleaseHeldSendsWhenDue();
    return outcome;
}

void ClientMessageDispatcher::ProcessMessageFromClient(std::int32_t connectionId,
                                                       const std::vector<std::uint8_t>& bytes) {
    ReadClientMessage(connectionId, bytes);
}

} // namespace vx::server
