// The server's answers about the billboard, the shared stores, the guild logs and the guild
// masters. The windows that asked poll what these leave; each handler reads the whole
// message first, so a malformed answer changes nothing, and it stores the data before the
// flag or time stamp the window waits for.
#include <optional>
#include <string>
#include <vector>

#include "client/city/companion_store_list.hpp"
#include "client/city/guild_common.hpp"
#include "client/city/guild_masters.hpp"
#include "client/city/item_store_state.hpp"
#include "client/data/base_records.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/system_identity.hpp"
#include "client/net/server_handlers.hpp"
#include "client/protocol/messages.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

StoreStockEntry StockEntryFrom(const std::vector<std::uint8_t>& bytes) {
    return FromMemoryBytes<StoreStockEntry>(bytes, {"store message", "stock entry", 0});
}

// Entries 0 to n - 1 of a stock table: a list longer than the table is refused.
std::vector<StoreStockEntry> StockEntries(const MessageReader& message, const msg::StockList& list,
                                          std::size_t tableSize) {
    const std::size_t count = list.entries.records.size();
    if (count > tableSize)
        message.Fail(2, "stock count " + std::to_string(count) + " above the table of " +
                            std::to_string(tableSize));
    std::vector<StoreStockEntry> entries;
    for (const auto& record : list.entries.records)
        entries.push_back(StockEntryFrom(record.bytes));
    return entries;
}

std::optional<clsGuildMaster>& Master() {
    return guild::ServerGuildMaster();
}

} // namespace

void ProcessBillboardMessage(MessageReader& message) {
    const std::string sub = message.Text(1);
    RecordRepliesState& replies = RecordReplies();
    if (sub == "1") {
        LogMessage("Server has accepted your last command!");
    } else if (sub == "2") {
        LogMessage("Server has REJECTED your last command!");
    } else if (sub == "26") {
        LogMessage(msg::Read<msg::PersonalMessageAnswer>(message).result.value == 1
                       ? "Billboard message successfully posted!"
                       : "Billboard message post FAILED!  Proper Names used?");
    } else if (sub == "22") {
        const auto sent = msg::Read<msg::Bounty>(message);
        clsBounty bounty;
        bounty.BountyID = sent.bountyId.value;
        bounty.EMailAddress = sent.eMail;
        bounty.QVUID = sent.installationId;
        bounty.Offered = static_cast<BountyGoods>(sent.offered);
        bounty.OfferedValue = sent.offeredValue;
        bounty.SourceCharName = sent.sourceCharacter;
        bounty.SourceMessage = sent.text;
        bounty.SourceUserName = sent.sourceUser;
        bounty.Time = sent.time;
        bounty.Wanted = static_cast<BountyGoods>(sent.wanted);
        bounty.WantedValue = sent.wantedValue;
        replies.BillboardBounties.try_emplace(std::to_string(bounty.BountyID), bounty);
    } else if (sub == "25") {
        const auto sent = msg::Read<msg::PersonalMessage>(message);
        clsBaseMessage posted;
        posted.CharacterName = sent.character;
        posted.QVUID = sent.installationId;
        posted.Message = sent.text;
        posted.Time = sent.time;
        posted.UserName = sent.user;
        posted.MessageID = sent.messageId;
        replies.BillboardMessages.try_emplace(std::to_string(posted.MessageID), posted);
    }
}

void ProcessStoreMessage(MessageReader& message) {
    const std::int32_t sub = message.LenientNumber(1);
    GameTables& tables = Tables();
    const bool itemStore = sub == 30 || sub == 31;
    auto& table = itemStore ? tables.StoreStock : tables.CompanionStoreStock;
    bool complete = false;
    if (sub == 30 || sub == 33) {
        const std::vector<StoreStockEntry> entries =
            StockEntries(message, msg::Read<msg::StockList>(message), table.size());
        ItemStoreStock().StoreStockComplete = false;
        std::copy(entries.begin(), entries.end(), table.begin());
        complete = true;
    } else if (sub == 31 || sub == 34) {
        const auto changed = msg::Read<msg::StockChanged>(message);
        if (changed.index < 0 || static_cast<std::size_t>(changed.index) >= table.size())
            message.Fail(2, "index " + std::to_string(changed.index) + " outside its table of " +
                                std::to_string(table.size()));
        const StoreStockEntry entry = StockEntryFrom(changed.entry.bytes);
        // Only the item store's notice tells whether its list is complete.
        if (sub == 31 && !changed.item) message.Fail(4, "no complete flag");
        complete = sub == 31 && static_cast<bool>(*changed.item);
        ItemStoreStock().StoreStockComplete = false;
        table[static_cast<std::size_t>(changed.index)] = entry;
    } else {
        // A refusal of a purchase or sale, or an answer this client does not use.
        ItemStoreStock().StoreStockComplete = false;
        return;
    }
    // After the entries: the windows poll the time stamp and the flag.
    if (itemStore) {
        ItemStoreStock().StoreStockTime = vb::Timer();
        ItemStoreStock().StoreStockComplete = complete;
    } else {
        companion_store::CompanionStock().CompanionStockTime = vb::Timer();
    }
}

void ProcessGuildLogMessage(MessageReader& message) {
    if (message.Text(1) != "39") return;
    const auto sent = msg::Read<msg::GuildLogEntry>(message);
    clsGuildLogEntry entry;
    entry.EntryID = sent.entryId;
    entry.CharName = sent.character;
    entry.LogEntry = sent.text;
    entry.Time = sent.time;
    entry.UserName = sent.user;
    RecordReplies().GuildLogEntries.try_emplace(std::to_string(entry.EntryID), entry);
}

void ProcessGuildMasterMessage(MessageReader& message) {
    const std::int32_t sub = message.LenientNumber(1);
    if (sub == 42) {
        const auto sent = msg::Read<msg::GuildMasterEntry>(message);
        clsGuildMaster master;
        master.CharName = sent.character;
        master.Experience = sent.experience.value;
        master.Guild = sent.guild.value;
        master.Level = sent.level.value;
        master.QVUID = sent.installationId;
        master.Time = sent.time;
        master.UserName = sent.user;
        Master() = master;
        guild::HallView* hall = guild::LoadedHall();
        if (hall == nullptr) return;
        // The line goes straight to the hall: refreshing the hall would ask the server again.
        hall->ShowMasterLine(guild::ServerMasterLine(master));
        // Only the character of this installation is awarded: the same name elsewhere is
        // another player's.
        if (guild::IsOwnMaster(master)) guild::AwardCrest(0, Party().Member(0).CurrentGuild);
    } else if (sub == 1) {
        if (!Master()) message.Fail(1, "a new guild master before any guild master answer");
        guild::HallView* hall = guild::LoadedHall();
        if (Master()->QVUID == GetQVGUID() || hall == nullptr) return;
        guild::SetGuildMaster(*hall);
        GuildHall().RefreshGuildHall();
    }
}

} // namespace vx
