/*
 * Buys spell-teaching items from the active character on behalf of its current guild. TurnInItems
 * goes through the carried slots, prices each item with TurnInOffer and asks the player before
 * anything changes. The sign of the guild's level for the spell drives it all: negative is a spell
 * the guild can still learn, 0 one it has no use for, positive one it already teaches. Accepting
 * an item with a negative level flips the sign in the shared spell table, passes the change to the
 * server or the file, and spreads the news.
 */
#include "client/city/guild_turn_in.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/rules/party_windows.hpp"

#include <cstdlib>

#include "client/city/guild_common.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx::guild {
namespace {

constexpr int kTeachesSpell = 15;

void Report(const std::exception& error, const char* procedure) {
    ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in FRMCTYG:" + procedure + "!");
}

// Returns a reference into the shared table, so what TurnInItems sets through it holds for other
// readers at once. A bad row raises the subscript error.
SpellTableEntry& MutableSpell(int row) {
    auto& table = Tables().spells.SpellTable;
    if (row < 0 || row >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(row)];
}

} // namespace

std::int64_t TurnInOffer(std::int32_t price, int need) {
    // The base is 1.5 times the price for a spell new to the guild, an eighth for a useless one
    // and a quarter for a known one, and a quarter of that is offered. A price of 1000 brings 375,
    // 31.25 or 62.50.
    double base = 0;
    if (need < 0)
        base = price * 1.5;
    else if (need == 0)
        base = price / 8.0;
    else
        base = price / 4.0;
    return vb::CCur(vb::CurToDouble(vb::CCur(base)) / 4);
}

bool CheckInventory() {
    bool found = false;
    try {
        const CharacterRecord& c = Active();
        // Looks at GuildInterest alone, while TurnInItems also wants an item that teaches a spell
        // found in the table. A true answer therefore does not promise an offer.
        for (std::size_t s = 0; s < static_cast<std::size_t>(kCarriedSlots); ++s)
            if (c.Inventory[s].TableIndex >= 0 && ItemKind(c.Inventory[s].TableIndex).GuildInterest != 0)
                found = true;
    } catch (const std::exception& error) {
        Report(error, "modCheckInventory");
    }
    return found;
}

void TurnInItems() {
    CharacterRecord& c = Active();
    const int g = c.CurrentGuild;
    const int index = ActiveIndex();
    try {
        for (int s = 0; s < kCarriedSlots; ++s) {
            const InventoryEntry slot = c.Inventory[static_cast<std::size_t>(s)];
            if (slot.TableIndex < 0 || ItemKind(slot.TableIndex).GuildInterest == 0) continue;
            const ItemRecord& item = ItemKind(slot.TableIndex);
            const std::string name =
                qvcharGetItemName(slot.TableIndex, slot.IDLevel, slot.Alignment, slot.Charges);
            // Items of interest that teach nothing, or whose spell has no row, are passed over
            // without a message.
            if (item.UseCode != kTeachesSpell) continue;
            const int sp = qvcharGetSpellFromIndex(item.CastSpell);
            if (sp < 0) continue;
            // Read afresh for each slot, so a second item teaching the same spell gets the lower
            // offer once the first has taught it.
            const int need = MutableSpell(sp).GuildLevel(static_cast<std::size_t>(g));
            std::string text;
            if (need < 0)
                text = "The item " + name + " will offer a new spell to the Guild!  We are very interested!";
            else if (need == 0)
                text = "The guild cannot do anything with the item " + name +
                       ", but they are still interested in it for library purposes.";
            else
                text = "The guild is already familiar with this spell taught by the item " + name +
                       ", but we are still interested in your item.";
            const std::int64_t offer = TurnInOffer(item.Price, need);
            if (AskMessageBox(text + std::string(2, kCR) + "Do you wish to turn in the " + name + " for " +
                                  GoldText(offer) + " gold?",
                              kStyleQuestion, "Turn in Item?") != kMessageBoxYes)
                continue;
            SpellTableEntry& spell = MutableSpell(sp);
            if (spell.GuildLevel(static_cast<std::size_t>(g)) < 0) {
                // The magnitude is the level at which the guild will teach the spell, and the cost
                // is stored with its sign reversed in the same way. Dropping the minus sign is
                // what marks the spell as known.
                const int level = std::abs(spell.GuildLevel(static_cast<std::size_t>(g)));
                const int cost = std::abs(spell.GuildValue(static_cast<std::size_t>(g)));
                spell.SetGuildLevel(static_cast<std::size_t>(g), static_cast<std::int16_t>(level));
                spell.SetGuildValue(static_cast<std::size_t>(g), static_cast<std::int16_t>(cost));
                // The table in memory is already changed by now; this only carries the change to
                // the server, or without a connection to the local file.
                if (ServerConnected())
                    LinkToServer().Send(msg::SpellTaughtReport{sp, g});
                else
                    modIpdateGSFile();
                // Has to follow the table change, so that the refresh works from the new level.
                RefreshSpellClasses();
                const SpellRecord taught = SpellRecordOf(spell);
                const auto cls = static_cast<std::size_t>(taught.Class);
                const std::string className =
                    cls < SpellClassNames.size() ? std::string(SpellClassNames[cls]) : "";
                std::string news = Quoted(ShortName(c)) + " turned in a " + name + " which taught " +
                                   Quoted(taught.Name) + ", a new spell of the " + Quoted(className) +
                                   " class to the " + Possessive(GuildRow(g).Name) + " guild!";
                qvWriteNewsEntry(news);
                // The player is told the stored cost times 1.9, rounded: a stored 10 is announced
                // as 19. The same text goes into the guild log.
                const std::string thanks = "Thank you, " + Quoted(TrimmedName(c.Name)) +
                                           "!  Turning in the " + name + " has taught us " +
                                           Quoted(taught.Name) + ", a new spell of the " + Quoted(className) +
                                           " class!  " + "All guild members will now have access to this " +
                                           "spell at a spell level of " + std::to_string(level) +
                                           " and require a starting cost of " +
                                           std::to_string(vb::CInt(cost * 1.9)) + " spell points to cast it!";
                AskMessageBox(thanks, kStyleExclamation, "Congratulations!");
                Service<WorldRecordsLink>().WriteGuildLogEntry(index, g, thanks);
            }
            // Reached for each accepted item, whether or not it taught anything. A refusal has
            // already moved on to the next slot, leaving item and gold alone.
            c.Gold += offer;
            MainPanes().RefreshStats(true, 10);
            qvcharRemoveItem(index, s);
            MainPanes().ShowItem(index, s);
        }
    } catch (const std::exception& error) {
        Report(error, "modTurnInItems");
    }
    // Stands outside the try block, so it also closes a visit in which nothing was offered or an
    // error cut the round short.
    AskMessageBox("We have finished going through your inventory and have found nothing of further interest.",
                  kStyleInformation, Possessive(GuildRow(g).Name) + " Guild");
}

} // namespace vx::guild
