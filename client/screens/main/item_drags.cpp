// Item and buffer drags of the items and buffers panes: when a drag may begin, its icon, and
// what a drop on an item picture, a buffer or a page arrow does with the dragged control,
// told apart by its tag ("ITEM", "BANK", "BUFFER" or a spell's name).
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/main/items_pane.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>

namespace vx::screens {
namespace {

constexpr const char* kItemTag = "ITEM";
constexpr const char* kBankTag = "BANK";
constexpr const char* kBufferTag = "BUFFER";
// Two seconds between page turns made by a drag held over an arrow.
constexpr float kDragPageInterval = 2.0F;

bool SlotFilled(int member, int slot) {
    const auto& inventory = Party().Member(member).Inventory;
    return slot >= 0 && slot < static_cast<int>(inventory.size()) &&
           inventory[static_cast<std::size_t>(slot)].TableIndex >= 0;
}

std::int16_t& BufferEntry(int buffer) {
    auto& buffers = Party().Member(Party().ActiveCharacter).QuickBuffers;
    if (buffer < 0 || buffer >= static_cast<int>(buffers.size())) vb::Raise(vb::ErrSubscript);
    return buffers[static_cast<std::size_t>(buffer)];
}

// Whether one of buffers 0 to `last` holds `value`.
bool InABuffer(int value, int last) {
    for (int b = 0; b <= last; ++b)
        if (BufferEntry(b) == value) return true;
    return false;
}

} // namespace

void ItemsPane::imgItem_MouseMove(int index, int button, float x, float y) {
    RetryOrReport("frmMain", "imgItem_MouseMove", [&] {
        if (x == lastItemMouseX_ && y == lastItemMouseY_) return;
        auto& picture = imgItem[index];
        if (button == forms::vbLeftButton && SlotFilled(Party().ActiveCharacter, topItemIndex_ + index) &&
            !picture.GetPicture().IsNothing()) {
            graCreateDragBitmapIcon(picture, picture);
            dragTopItemIndex_ = topItemIndex_;
            imgItem_Click(index);
            picture.Drag(forms::vbBeginDrag);
        }
        lastItemMouseX_ = x;
        lastItemMouseY_ = y;
    });
}

void ItemsPane::imgItem_DragDrop(int index, forms::Control& source) {
    RetryOrReport("frmMain", "imgItem_DragDrop", [&] {
        const std::string tag = source.Tag();
        if (tag == kItemTag) {
            const int from = source.Index() + dragTopItemIndex_;
            const int to = index + topItemIndex_;
            if (from != to) {
                source.ZOrder(0);
                qvcharSwapItems(Party().ActiveCharacter, from, to);
                ShopScreens().RefreshItemStore();
            }
        }
        if (tag.find(kBankTag) != std::string::npos)
            GrabItemFromBank(source.Index() + ShopScreens().BankTopItemIndex(), index);
    });
}

void ItemsPane::imgItemScroll_DragOver(int index, int state) {
    // Leaving the arrow is no move over it.
    if (state == forms::vbLeave) return;
    for (;;) {
        try {
            const float now = vb::Timer();
            if (std::fabs(now - lastItemScrollTime_) > kDragPageInterval) {
                imgItemScroll_Click(index);
                lastItemScrollTime_ = now;
            }
            return;
        } catch (const std::exception& error) {
            if (!IgnoreVBError(AsRuntimeError(error), "imgItemScroll_DragOver")) return;
        }
    }
}

void ItemsPane::imgBuffer_MouseMove(int index, int button) {
    if (button != forms::vbLeftButton) return;
    RunReported("frmMain", "imgBuffer_MouseMove", [&] {
        auto& buffer = imgBuffer[index];
        if (!buffer.GetPicture().IsNothing())
            graCreateDragBitmapIcon(buffer, buffer);
        else
            buffer.SetDragIcon({}); // a blank buffer drags with the plain drag pointer
        imgBuffer_Click(index);
        buffer.Drag(forms::vbBeginDrag);
    });
}

void ItemsPane::imgBuffer_DragDrop(int index, forms::Control& source) {
    RunReported("frmMain", "imgBuffer_DragDrop", [&] {
        const std::string tag = source.Tag();
        if (tag == kItemTag) {
            // The dragged slot, counted from the page the drag began on, so a page turned
            // during the drag cannot put another item into the buffer.
            const int slot = source.Index() + dragTopItemIndex_;
            if (InABuffer(slot, kBufferCount - 1)) {
                LogMessage("Item already in a buffer!");
                return;
            }
            BufferEntry(index) = static_cast<std::int16_t>(slot);
            ShowBuffer(index);
            return;
        }
        if (tag == kBufferTag) {
            if (&source == &imgBuffer[index]) {
                ShowBuffer(index);
                return;
            }
            const int from = source.Index();
            if (from < 0 || from >= kBufferCount) vb::Raise(vb::ErrSubscript);
            std::swap(BufferEntry(from), BufferEntry(index));
            ShowBuffer(from);
            ShowBuffer(index);
            return;
        }
        for (int spell = 0; spell < SpellCount(); ++spell) {
            if (SpellAt(spell).Name != tag) continue;
            if (InABuffer(kSpellBufferBase + spell, kBufferCount)) {
                LogMessage("Spell already in a buffer!");
                return;
            }
            BufferEntry(index) = static_cast<std::int16_t>(kSpellBufferBase + spell);
        }
        ShowBuffer(index);
    });
}

} // namespace vx::screens
