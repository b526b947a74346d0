// Collection: the language's ordered list whose items may carry a text key. Keys are
// compared without regard to case; positions count from 1. A missing key raises
// Invalid procedure call (5), a position outside 1..Count Subscript out of range (9),
// and adding a key that is already there error 457.
#pragma once

#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vb {

template <class T> class Collection {
    struct Entry {
        std::optional<std::string> key;
        T item;
    };

  public:
    void Add(T item) { entries_.push_back({std::nullopt, std::move(item)}); }

    void Add(T item, std::string_view key) {
        std::string folded = UCase(key);
        if (positions_.contains(folded)) Raise(ErrKeyAlreadyAssociated);
        positions_.emplace(std::move(folded), entries_.size());
        entries_.push_back({std::string(key), std::move(item)});
    }

    T& Item(std::int64_t position) { return entries_[Index(position)].item; }
    const T& Item(std::int64_t position) const { return entries_[Index(position)].item; }
    T& Item(std::string_view key) { return entries_[Index(key)].item; }
    const T& Item(std::string_view key) const { return entries_[Index(key)].item; }

    bool Contains(std::string_view key) const { return positions_.contains(UCase(key)); }

    void Remove(std::int64_t position) { Erase(Index(position)); }
    void Remove(std::string_view key) { Erase(Index(key)); }

    std::int64_t Count() const { return static_cast<std::int64_t>(entries_.size()); }

    // Ordered iteration over the items, as For Each walks them.
    class iterator {
      public:
        using Inner = typename std::vector<Entry>::iterator;
        explicit iterator(Inner it) : it_(it) {}
        T& operator*() const { return it_->item; }
        T* operator->() const { return &it_->item; }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const iterator& other) const = default;

      private:
        Inner it_;
    };
    iterator begin() { return iterator(entries_.begin()); }
    iterator end() { return iterator(entries_.end()); }

  private:
    std::size_t Index(std::int64_t position) const {
        if (position < 1 || position > Count()) Raise(ErrSubscript);
        return static_cast<std::size_t>(position - 1);
    }

    std::size_t Index(std::string_view key) const {
        const auto it = positions_.find(UCase(key));
        if (it == positions_.end()) Raise(ErrInvalidCall);
        return it->second;
    }

    void Erase(std::size_t index) {
        if (entries_[index].key) positions_.erase(UCase(*entries_[index].key));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        for (auto& [key, position] : positions_)
            if (position > index) --position;
    }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> positions_; // upper-cased key -> index
};

} // namespace vb
