// Counted library objects and the handles that hold them. Objects start with a
// count of 0; the handle that drops the last reference deletes the object.
#pragma once

#include <cstdint>
#include <utility>

namespace vxv {

class RefCounted {
  public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted();

    void AddRef() noexcept { ++refs_; }
    void Release() noexcept {
        if (--refs_ <= 0) delete this;
    }
    std::int32_t RefCount() const noexcept { return refs_; }
    // The 32-bit handle the client holds for this object, 0 when none was issued.
    std::uint32_t BoundaryHandle() const noexcept { return handle_; }

  private:
    friend class HandleTable;
    std::int32_t refs_ = 0;
    std::uint32_t handle_ = 0;
};

template <class T> class RefHandle {
  public:
    RefHandle() noexcept = default;
    RefHandle(std::nullptr_t) noexcept {}
    explicit RefHandle(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    RefHandle(const RefHandle& o) noexcept : RefHandle(o.p_) {}
    RefHandle(RefHandle&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> RefHandle(const RefHandle<U>& o) noexcept : RefHandle(static_cast<T*>(o.get())) {}
    template <class U> RefHandle(RefHandle<U>&& o) noexcept : p_(o.detach()) {}
    ~RefHandle() { reset(); }

    RefHandle& operator=(RefHandle o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Hands the reference over to the caller.
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    friend bool operator==(const RefHandle& a, const RefHandle& b) noexcept { return a.p_ == b.p_; }

  private:
    T* p_ = nullptr;
};

template <class T, class... Args> RefHandle<T> MakeRef(Args&&... args) {
    return RefHandle<T>(new T(std::forward<Args>(args)...));
}

} // namespace vxv
