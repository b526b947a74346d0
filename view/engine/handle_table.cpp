/*
 * Gives reference counted objects 32-bit handles and turns a handle back into its object only
 * while the two still match. Issue takes a freed slot or a new one, Find checks a handle against
 * its slot for the other methods, and the RefCounted destructor revokes whatever handle the object
 * still holds.
 */
#include "view/engine/handle_table.hpp"

namespace vxv {

RefCounted::~RefCounted() {
    if (handle_ != 0) Handles().Revoke(handle_);
}

HandleTable& Handles() {
    // Never destroyed: objects released during unload still revoke their handles.
    static HandleTable& table = *new HandleTable;
    return table;
}

std::uint32_t HandleTable::Issue(RefCounted& object, HandleKind kind) {
    if (object.handle_ != 0) {
        const Slot* s = Find(object.handle_);
        return s && s->kind == kind ? object.handle_ : 0;
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.front();
        free_.pop_front();
    } else {
        if (slots_.size() >= kMaxSlots) return 0;
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = &object;
    slot.kind = kind;
    ++live_;
    // The slot number is stored plus one, so no handle is 0: the first slot at generation 1 gives
    // 0x100001.
    object.handle_ = (std::uint32_t{slot.generation} << kSlotBits) | (index + 1);
    return object.handle_;
}

const HandleTable::Slot* HandleTable::Find(std::uint32_t handle) const {
    const std::uint32_t index = (handle & kMaxSlots);
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& slot = slots_[index - 1];
    if (!slot.object || slot.generation != (handle >> kSlotBits)) return nullptr;
    return &slot;
}

RefCounted* HandleTable::Resolve(std::uint32_t handle, HandleKind kind) const {
    const Slot* s = Find(handle);
    return s && s->kind == kind ? s->object : nullptr;
}

bool HandleTable::Revoke(std::uint32_t handle) {
    if (!Find(handle)) return false;
    const std::uint32_t index = (handle & kMaxSlots) - 1;
    Slot& slot = slots_[index];
    slot.object->handle_ = 0;
    slot.object = nullptr;
    // Moving the generation on makes old copies of the handle fail in Find; after 0x7FF it wraps
    // to 1, skipping 0.
    slot.generation = static_cast<std::uint16_t>((slot.generation + 1) & kGenerationMask);
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    --live_;
    return true;
}

} // namespace vxv
