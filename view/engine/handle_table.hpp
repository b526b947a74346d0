// The one table of 32-bit handles for library objects that cross the VXV boundary
// (object definitions and instances, particle definitions and systems, text and
// image areas). A handle carries a slot and a generation count, so a handle whose
// object is gone, or a handle of another kind, is refused instead of followed.
// The table does not keep objects alive: an object's own lists do; its handle is
// revoked when it is destroyed.
#pragma once

#include "view/engine/ref_counted.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vxv {

enum class HandleKind : std::uint8_t {
    ObjectDef = 1,
    ObjectInstance,
    ParticleDef,
    ParticleSystem,
    TextArea,
    ImageArea,
};

class HandleTable {
  public:
    static constexpr unsigned kSlotBits = 20;
    static constexpr std::uint32_t kMaxSlots = (1u << kSlotBits) - 1;
    static constexpr std::uint32_t kGenerationMask = 0x7FF; // handles stay positive as Long

    // The object's handle; the same one again when it already has one. 0 when the
    // table is full or the object holds a handle of another kind.
    std::uint32_t Issue(RefCounted& object, HandleKind kind);
    // The live object of that kind behind the handle, or null.
    RefCounted* Resolve(std::uint32_t handle, HandleKind kind) const;
    template <class T> T* Resolve(std::uint32_t handle, HandleKind kind) const {
        return static_cast<T*>(Resolve(handle, kind));
    }
    // Ends the handle; later uses of it are refused. False for a stale handle.
    bool Revoke(std::uint32_t handle);
    std::size_t LiveCount() const { return live_; }

  private:
    struct Slot {
        RefCounted* object = nullptr;
        std::uint16_t generation = 1;
        HandleKind kind = HandleKind::ObjectDef;
    };
    const Slot* Find(std::uint32_t handle) const;

    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_; // oldest freed slot first, so a slot returns late
    std::size_t live_ = 0;
};

HandleTable& Handles();

} // namespace vxv
