// A counted reference to a graph driver object. Objects a driver makes come with one
// reference for their taker: Adopt takes that one over; a plain construction adds one.
#pragma once

#include <cstddef>
#include <utility>

namespace vxv {

template <class T> class GraphRef {
  public:
    GraphRef() noexcept = default;
    GraphRef(std::nullptr_t) noexcept {}
    explicit GraphRef(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    static GraphRef Adopt(T* p) noexcept {
        GraphRef r;
        r.p_ = p;
        return r;
    }
    GraphRef(const GraphRef& o) noexcept : GraphRef(o.p_) {}
    GraphRef(GraphRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~GraphRef() { reset(); }
    GraphRef& operator=(GraphRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    T* get() const noexcept { return p_; }
    // The slot a driver call fills (T**), emptied first.
    T** put() noexcept {
        reset();
        return &p_;
    }
    T* const* address() const noexcept { return &p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    friend bool operator==(const GraphRef& a, const GraphRef& b) noexcept { return a.p_ == b.p_; }

  private:
    T* p_ = nullptr;
};

} // namespace vxv
