/*
 * Checks a proposed name, then fills the party leader's record with starting values in one pass.
 * The order matters: the base fields are set before the qvchar calls that work on the leader, and
 * both item lists are emptied before the starting items go in and are equipped. A runtime error on
 * the way is reported and gives 0, with the fields set so far left as they are.
 */
#include "client/rules/new_character.hpp"

#include <algorithm>

#include "client/data/game_tables.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_state.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/error_report.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {} // namespace

std::string CharacterNameRefusal(const std::string& name) {
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // The cast keeps letters from 0x80 up out of the control range; where char is signed they
        // would be negative and compare below 0x20.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
    if (control || HoldsMessageMark(name))
        return "A character name may not contain \"~!:\", \"|||\" or control characters!";
    return {};
}

int CreateCharData(const std::string& name, bool giveItems) {
    if (const std::string refusal = CharacterNameRefusal(name); !refusal.empty()) {
        LogMessage(refusal);
        return 0;
    }
    try {
        auto& c = Party().Member(0);
        const auto& tables = RulesData();
        if (Users().MultiplayerMode()) {
            c.UserKey = Users().OwnConnectionId();
            c.MultiplayerCharacter = 1;
        } else {
            c.MultiplayerCharacter = 0;
        }
        c.Name = PadText(name, 30);
        c.AgeDays = 5840.0f;
        c.Facing = 1;
        c.BankGold = 0;
        // Currency counts ten-thousandths, so 125 gold is stored as 1250000.
        c.Gold = 125 * 10000LL;
        c.MaxHits = 15;
        c.Hits = c.MaxHits;
        c.ExtraSwings = 0;
        c.Attack = 10.0f;
        c.Defence = 10.0f;
        // The guild was chosen before this call and indexes the array below, so a value outside 0
        // to kGuildSlots - 1 raises before it is used.
        if (c.CurrentGuild < 0 || c.CurrentGuild >= kGuildSlots) vb::Raise(vb::ErrSubscript);
        c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].Level = 1;
        c.Slot = 0;
        c.MazeX = tables.DungeonEntryX;
        c.MazeZ = tables.DungeonEntryZ;
        c.MazeLevel = 0;
        c.CarriedCharacter = -1;
        c.CellGroup = -1;
        c.PartyOptions[5] = 1;
        // Five points for each point of the two attributes: values of 15 and 12 give 75 + 60 =
        // 135.
        c.SpellPoints = vb::CInt(c.Attributes[1] * 10 / 2.0 + c.Attributes[2] * 10 / 2.0);
        c.WieldedItem = {-1, -1};
        c.CarriedCharacter = -1;
        // The day it was made; rounding the time of day would date an afternoon character tomorrow.
        c.Statistics[6] = static_cast<std::int64_t>(vb::CLng(vb::Today())) * 10000;
        c.PartyOptions[0] = -1;
        c.PartyOptions[1] = -1;
        c.UniqueID = PadText(GetQVGUID(true), 22);
        c.SystemCode = PadText(System().LoadedSystemHeader.SystemCode, 22);
        c.SystemVersion = PadText(System().LoadedSystemHeader.SystemVersion, 5);
        qvcharSetAD(0, 2);
        c.PinnedExperience = qvcharExpToNext(0);
        std::fill(c.QuickBuffers.begin(), c.QuickBuffers.begin() + 10, std::int16_t{-1});
        for (int i = 0; i < 4; ++i) {
            auto& companion = c.Companions[static_cast<std::size_t>(i)];
            companion.Name = PadText(" ", 15);
            companion.MonsterType = -1;
            companion.MonsterID = -1;
        }
        for (int slot = 0; slot < kUsableSlots; ++slot) {
            // Carried and banked items are cleared by the same loop body, so nothing left in the
            // record from an earlier use is still linked to the item table.
            for (auto* items : {&c.Inventory, &c.BankItems}) {
                auto& entry = (*items)[static_cast<std::size_t>(slot)];
                entry.TableIndex = -1;
                entry.ItemID = -1;
                entry.Reserved13 = 0;
            }
        }
        qvcharGetSpecial(0);
        // The name was padded to 30 characters above, so it is trimmed to keep the blanks out of
        // the guild's log line.
        Service<WorldRecordsLink>().WriteGuildLogEntry(0, c.CurrentGuild,
                                                       "\"" + vb::RTrim(c.Name) + "\" joined our guild.");
        if (giveItems) {
            for (const auto& start : Tables().data.StartingItemTable) {
                // Rows of other guilds are passed over, so a guild may start with several items or
                // with none.
                if (start.Guild != c.CurrentGuild) continue;
                const int slot = Hooks().qvcharAddItem(0, FindItemIndex(start.ItemNumber));
                // An item that could not be added (unknown ID, no room) is not equipped.
                if (slot < 0 || slot >= kUsableSlots) continue;
                qvcharEquipItem(0, slot);
                c.Inventory[static_cast<std::size_t>(slot)].IDLevel = 0;
            }
        }
        return -1;
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "modCharacter", "CreateCharData");
    }
    return 0;
}

} // namespace vx
