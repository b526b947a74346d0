#include "client/city/guild_masters.hpp"

#include <cstring>
#include <vector>

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "platform/winapi/windows.hpp"

namespace vx::guild {
namespace {

GuildMasterRecord& Master(int guild) {
    auto& table = Tables().GuildMasterTable;
    if (guild < 0 || guild >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(guild)];
}

std::string MasterName(const GuildMasterRecord& master) {
    return TrimmedName(ExtractNullString(master.Name));
}

// Rewrites the record of `guild` in place: the version text's length at the data start
// gives where the records begin.
int WriteMasterRecord(int guild) {
    DataFile file(sysGetFileName(kGuildMastersFile));
    if (!file.Unseal()) return kUnsealFailed;
    std::vector<std::uint8_t> data = file.Data();
    if (data.size() < 2) {
        vb::Raise(vb::ErrInputPastEnd, "The guild masters file is damaged");
    }
    const std::size_t textLength = static_cast<std::size_t>(data[0] | (data[1] << 8));
    const std::size_t at = 2 + textLength + kGuildMasterSize * static_cast<std::size_t>(guild);
    if (at + kGuildMasterSize > data.size()) {
        vb::Raise(vb::ErrInputPastEnd, "The guild masters file has no record for the guild");
    }
    const GuildMasterRecord& master = Master(guild);
    std::string name = master.Name;
    name.resize(30, ' ');
    std::memcpy(&data[at], name.data(), 30);
    data[at + 30] = static_cast<std::uint8_t>(master.Level & 0xFF);
    data[at + 31] = static_cast<std::uint8_t>((master.Level >> 8) & 0xFF);
    file.SetData(data);
    if (!file.Seal()) return kSealFailed;
    file.Close();
    return kDone;
}

int ItemNumberOf(int row) {
    return ItemKind(row).ItemID;
}

std::optional<clsGuildMaster>& ServerMasterStorage() {
    static std::optional<clsGuildMaster> master;
    return master;
}

void ResetServerGuildMaster() {
    ServerMasterStorage().reset();
}

} // namespace

VX_GAME_STATE_PART(Session, City, "guild master answer", ResetServerGuildMaster)

std::optional<clsGuildMaster>& ServerGuildMaster() {
    return ServerMasterStorage();
}

bool IsOwnMaster(const clsGuildMaster& master) {
    // A blank identifier is no installation's: it matches nobody.
    const std::string own = GetQVGUID();
    if (own.find_first_not_of(' ') == std::string::npos) return false;
    return TrimmedName(Party().Member(0).Name) == TrimmedName(master.CharName) && master.QVUID == own;
}

std::string ServerMasterLine(const clsGuildMaster& master) {
    if (IsOwnMaster(master)) return "You are the GuildMaster!";
    return "Guildmaster is " + TrimmedName(master.CharName) + " (" + master.UserName + ") at level " +
           std::to_string(master.Level);
}

std::string MasterLine(int guild) {
    const CharacterRecord& c = Active();
    const GuildMasterRecord& master = Master(guild);
    const std::string name = MasterName(master);
    if (master.Level == Entry(Active(), guild).Level && name == ShortName(c))
        return " You are the GuildMaster";
    if (!name.empty()) return "Guildmaster is " + name + " at Level " + std::to_string(master.Level);
    return " There is no GuildMaster";
}

int SetGuildMaster(HallView& hall) {
    int result = kDone;
    RunReported("frmCityGuild", "modSetGuildMaster", [&] {
        CharacterRecord& c = Active();
        const int g = c.CurrentGuild;
        const int level = Entry(c, g).Level;
        GuildMasterRecord& master = Master(g);
        // A tie keeps the old master, and only a master receives the crest.
        if (master.Level >= level) return;
        AwardCrest(ActiveIndex(), g);
        const std::string name = ShortName(c);
        if (MasterName(master) != name) {
            MessageBeep(0);
            AskMessageBox(std::string("Congratulations!") + kCR + "You are now the new Guildmaster!",
                          kStyleExclamation, "GuildMaster");
            Service<WorldRecordsLink>().WriteGuildLogEntry(ActiveIndex(), g,
                                                           Quoted(name) + " became the new GuildMaster.");
        }
        master.Name = name;
        master.Name.resize(30, ' ');
        master.Level = static_cast<std::int16_t>(level);
        hall.UpdateTableInfo();
        if (Party().Member(0).MultiplayerCharacter == 0) result = WriteMasterRecord(g);
    });
    return result;
}

void AwardCrest(int character, int guild) {
    try {
        CharacterRecord& c = Party().Member(character);
        const int crest = kFirstCrestNumber + guild;
        bool held = false;
        for (std::size_t s = 0; s < static_cast<std::size_t>(kCarriedSlots); ++s) {
            const InventoryEntry& slot = c.Inventory[s];
            if (slot.TableIndex >= 0 && ItemNumberOf(slot.TableIndex) == crest) held = true;
        }
        for (std::size_t b = 0; b < static_cast<std::size_t>(kCarriedSlots); ++b) {
            InventoryEntry& slot = c.BankItems[b];
            if (slot.TableIndex <= 0) continue;
            if (slot.ItemID != ItemNumberOf(slot.TableIndex)) {
                LogMessage("BANK ITEM SORTER: Remapping Item #" + std::to_string(b + 1));
                if (slot.ItemID == -1) {
                    // The entry lost its number: the kind at its row gives it back.
                    slot.ItemID = static_cast<std::int16_t>(ItemNumberOf(slot.TableIndex));
                } else {
                    for (int i = 0; i < RulesData().ItemCount; ++i) {
                        if (ItemNumberOf(i) == slot.ItemID) {
                            slot.TableIndex = static_cast<std::int16_t>(i);
                            break;
                        }
                    }
                }
            }
            if (ItemNumberOf(slot.TableIndex) == crest) held = true;
        }
        if (held) return;
        int kind = -1;
        for (int i = 0; i < RulesData().ItemCount && kind < 0; ++i)
            if (ItemNumberOf(i) == crest) kind = i;
        if (kind < 0) return;
        const ItemRecord& item = ItemKind(kind);
        int free = -1;
        for (std::size_t s = 0; s < static_cast<std::size_t>(kCarriedSlots) && free < 0; ++s)
            if (c.Inventory[s].TableIndex == -1) free = static_cast<int>(s);
        if (free < 0) {
            AskMessageBox("You were awarded the '" + item.Name +
                              "', but you had no room on your character for it!" + kCR +
                              "When you come back next to make another level, we will check to see if you "
                              "have room again...",
                          kStyleExclamation, "Sorry!");
            return;
        }
        InventoryEntry entry;
        entry.TableIndex = static_cast<std::int16_t>(kind);
        entry.ItemID = item.ItemID;
        entry.Charges = item.Charges;
        entry.Cursed = item.Cursed;
        entry.UniqueID = GetQVGUID(true);
        c.Inventory[static_cast<std::size_t>(free)] = entry;
        Service<WorldRecordsLink>().WriteGuildLogEntry(character, c.CurrentGuild,
                                                       Quoted(ShortName(c)) + " was awarded the '" +
                                                           item.Name +
                                                           "' for achieving the rank of new Guildmaster.");
        AskMessageBox(
            "Congratulations!  For achieving the title of Guildmaster, you have been awarded the '" +
                item.Name + "'!" + kCR + kCR +
                "May the Crest help you with survival, exploration and bring you luck.",
            kStyleExclamation, "Congratulations!");
        MainPanes().ShowItem(character, free);
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in FRMCTYG:modAwardCrest");
    }
}

} // namespace vx::guild
