// Slots handed out as 32-bit handles with a generation count: (generation << 16) | (slot + 1),
// always above 0, so a freed or unknown handle is refused instead of reaching another entry.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vxs {

template <class T> class HandleTable {
  public:
    static constexpr std::size_t kMaxSlots = 0xFFFF;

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
        s.generation = static_cast<std::uint16_t>(s.generation % 0x7FFF + 1);
        s.value = std::move(value);
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(s.generation) << 16) | (slot + 1));
    }

    T* Find(std::int32_t handle) {
        const auto h = static_cast<std::uint32_t>(handle);
        const std::size_t slot = (h & 0xFFFF);
        if (handle <= 0 || slot == 0 || slot > slots_.size()) return nullptr;
        auto& s = slots_[slot - 1];
        if (!s.value || s.generation != (h >> 16)) return nullptr;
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
            if (slots_[i].value)
                f(static_cast<std::int32_t>((static_cast<std::uint32_t>(slots_[i].generation) << 16) |
                                            (i + 1)),
                  *slots_[i].value);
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
    struct Slot {
        std::uint16_t generation = 0;
        std::optional<T> value;
    };
    std::vector<Slot> slots_;
};

} // namespace vxs
