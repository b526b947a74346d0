// Slots handed out as 32-bit handles with a generation count: tag | (generation << 16) | (slot + 1),
// always above 0, so a freed or unknown handle is refused instead of reaching another entry. Each
// table has its own tag bit, so a handle of one table never names an entry of another.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vxs {

template <class T> class HandleTable {
  public:
    static constexpr std::size_t kMaxSlots = 0xFFFF;
    static constexpr std::uint32_t kTagBit = 0x40000000u;

    // `tagged`: this table's handles carry the tag bit.
    explicit HandleTable(bool tagged) : tag_(tagged ? kTagBit : 0u) {}

    // A handle for a new entry; 0 when the table is full.
    std::int32_t Add(T value) {
        std::size_t slot = 0;
        while (slot < slots_.size() && slots_[slot].value)
            ++slot;
        if (slot == slots_.size()) {
            if (slots_.size() >= kMaxSlots) return 0;
            slots_.push_back({});
        }
        auto& s = slots_[slot];
        s.generation = static_cast<std::uint16_t>(s.generation % 0x3FFF + 1);
        s.value = std::move(value);
        return Handle(slot);
    }

    T* Find(std::int32_t handle) {
        const auto h = static_cast<std::uint32_t>(handle);
        const std::size_t slot = (h & 0xFFFF);
        if (handle <= 0 || (h & kTagBit) != tag_ || slot == 0 || slot > slots_.size()) return nullptr;
        auto& s = slots_[slot - 1];
        if (!s.value || s.generation != ((h & ~kTagBit) >> 16)) return nullptr;
        return &*s.value;
    }

    bool Remove(std::int32_t handle) {
        if (!Find(handle)) return false;
        slots_[(static_cast<std::uint32_t>(handle) & 0xFFFF) - 1].value.reset();
        return true;
    }

    // Calls f(handle, value) for each live entry; entries may be removed meanwhile.
    template <class F> void ForEach(F&& f) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(Handle(i), *slots_[i].value);
    }

    // Generations are kept, so a handle from before stays refused.
    void Clear() {
        for (auto& s : slots_)
            s.value.reset();
    }
    std::size_t LiveCount() const {
        std::size_t n = 0;
        for (const auto& s : slots_)
            n += s.value ? 1 : 0;
        return n;
    }

  private:
    std::int32_t Handle(std::size_t slot) const {
        return static_cast<std::int32_t>(tag_ | (static_cast<std::uint32_t>(slots_[slot].generation) << 16) |
                                         static_cast<std::uint32_t>(slot + 1));
    }

    struct Slot {
        std::uint16_t generation = 0;
        std::optional<T> value;
    };
    std::uint32_t tag_;
    std::vector<Slot> slots_;
};

} // namespace vxs
