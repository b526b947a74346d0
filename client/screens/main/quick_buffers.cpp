/*
 * Turns the active character's quick buffers into pictures, tool tips and the selection line. A
 * buffer holds one number that is read by range, as nothing, an inventory slot or a spell row, and
 * both display functions get their wording from mdcharGetBufferString. Drawing can also change the
 * data: a buffer whose slot has lost its item is emptied on the way. Errors are caught and
 * reported in the three mdchar functions, so they do not reach the caller.
 */
#include "client/screens/main/quick_buffers.hpp"

#include "client/foundation/error_report.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "client/spells/casting_checks.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::screens {
namespace {

void Report(const std::exception& error, const char* procedure) {
    ReportError(
        ErrorReportTextAt(AsRuntimeError(error).description(), std::string("modMainModule2:") + procedure));
}

// Returns a reference into the active character's record, so assigning to the result empties or
// fills the buffer itself.
std::int16_t& BufferOf(int index) {
    if (index < 0 || index > 10) vb::Raise(vb::ErrSubscript);
    auto& c = Party().Member(Party().ActiveCharacter);
    return c.QuickBuffers[static_cast<std::size_t>(index)];
}

// A spell buffer naming a row past the spell table reads as empty (the value stays).
int ShownValue(int index) {
    // With 30 spells loaded, value 69 names row 29 and is kept, while 70 names row 30 and is shown
    // as empty.
    const int value = BufferOf(index);
    if (value >= kSpellBufferBase && value - kSpellBufferBase > SpellCount() - 1) return kEmptyBuffer;
    return value;
}

const InventoryEntry& SlotOf(int slot) {
    const auto& c = Party().Member(Party().ActiveCharacter);
    if (slot < 0 || static_cast<std::size_t>(slot) >= c.Inventory.size()) vb::Raise(vb::ErrSubscript);
    return c.Inventory[static_cast<std::size_t>(slot)];
}

} // namespace

std::string CallTagText(const std::array<std::int16_t, 6>& numbers) {
    std::string tag;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        tag += (i == 0 ? "" : "|") + std::to_string(numbers[i]);
    return tag;
}

// Works from the value passed in, not from the stored buffer; index is used just to empty the
// buffer when its slot holds no item. Value 3 reads as item number 4, and value 42 as the spell in
// row 2.
std::string mdcharGetBufferString(int index, int value) {
    try {
        std::string r, t;
        if (value == kEmptyBuffer) {
            r = "(Nothing)";
        } else if (value < kEmptyBuffer) {
            vb::Raise(vb::ErrInvalidCall);
        } else if (value >= kSpellBufferBase) {
            const int spell = value - kSpellBufferBase;
            r = "\"" + SpellAt(spell).Name + "\"";
            // A cost of 0 is shown as a question mark, not as a free spell.
            const int points = qvcharGetSpellPoints(Party().ActiveCharacter, spell);
            t = points == 0 ? "(? SP)" : "(" + std::to_string(points) + " SP)";
        } else if (const auto& entry = SlotOf(value); entry.TableIndex >= 1) {
            r = "Item #" + std::to_string(value + 1) + ". " +
                qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges);
        } else {
            BufferOf(index) = kEmptyBuffer;
            r = "(Nothing)";
        }
        // The space is added even when t is empty, so item texts and the empty text end in a
        // blank.
        return r + " " + t;
    } catch (const std::exception& error) {
        Report(error, "mdcharGetBufferString");
        return {};
    }
}

void mdcharShowBuffer(BufferControls pane, int index) {
    try {
        int value = ShownValue(index);
        auto& picture = pane.pictures[index];
        if (value == kEmptyBuffer) {
            picture.SetPicture(forms::Picture());
        } else if (value < kSpellBufferBase) {
            const auto& entry = SlotOf(value);
            if (entry.TableIndex == -1) {
                picture.SetPicture(forms::Picture());
                BufferOf(index) = kEmptyBuffer;
                // The local value must follow the stored one, because the tool tip below is built
                // from it and would otherwise still look up the vanished item.
                value = kEmptyBuffer;
            } else {
                picture.SetPicture(RendererBitmap(ItemKind(entry.TableIndex).Name + ".bmp"));
            }
        } else {
            picture.SetPicture(RendererBitmap("Rune " + SpellAt(value - kSpellBufferBase).Name + ".bmp"));
        }
        picture.SetToolTipText(std::to_string(index + 1) + ". " + mdcharGetBufferString(index, value));
    } catch (const std::exception& error) {
        Report(error, "mdcharShowBuffer");
    }
}

int mdcharSelectBuffer(BufferControls pane, int index) {
    try {
        const int value = ShownValue(index);
        // An empty buffer gets its text here, without the trailing blank that the shared function
        // adds.
        const std::string text = value == kEmptyBuffer ? "(Nothing)" : mdcharGetBufferString(index, value);
        pane.selected.SetCaption(std::to_string(index + 1) + ". " + text);
    } catch (const std::exception& error) {
        Report(error, "mdcharSelectBuffer");
    }
    return 0;
}

} // namespace vx::screens
