// The one way a subsystem offers a service to another: an interface with a slot. The slot
// answers with a default until the wiring installs an implementation; the default's calls
// either do nothing (display calls) or fail visibly with "not available", never a fake
// success. Installing returns the previous implementation so a caller can put it back;
// tests use ScopedService.
//
// The owner of an interface declares its slot in its header and defines it in its source:
//
//     VX_DECLARE_SERVICE(MessageLog);                 // message_log.hpp
//     VX_DEFINE_SERVICE(MessageLog, MessageLog);      // message_log.cpp: interface, default type
//
// and callers reach it with Service<MessageLog>(); only the wiring calls InstallService.
#pragma once

#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace vx {

// A slot's record in the list of every slot of the program, for the wiring test and the reset.
struct ServiceSlotInfo {
    std::string_view name;
    std::function<bool()> isDefault;
    std::function<void()> reset;
    // The class of the object that answers now (the default's while nothing is installed).
    std::function<const std::type_info&()> implementation;
};

// Every slot defined in the program, in no particular order.
const std::vector<ServiceSlotInfo>& ServiceSlots();
// Registers a slot; called once per slot by VX_DEFINE_SERVICE.
bool RegisterServiceSlot(ServiceSlotInfo info);
// Puts every slot back to its default.
void ResetServiceSlots();

template <class Interface> class ServiceSlot {
  public:
    explicit ServiceSlot(Interface& fallback) : default_(fallback) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    Interface& Get() const { return installed_ != nullptr ? *installed_ : default_; }
    // Installs `service` (null: the default again); returns the previous one, null for the default.
    Interface* Install(Interface* service) {
        Interface* previous = installed_;
        installed_ = service == &default_ ? nullptr : service;
        return previous;
    }
    bool IsDefault() const { return installed_ == nullptr; }
    void Reset() { installed_ = nullptr; }

  private:
    Interface& default_;
    Interface* installed_ = nullptr;
};

// The slot of `Interface`; each owner defines its specialisation with VX_DEFINE_SERVICE.
template <class Interface> ServiceSlot<Interface>& SlotOf();

// The installed implementation of `Interface`, or its default.
template <class Interface> Interface& Service() {
    return SlotOf<Interface>().Get();
}

// Installs `service` for `Interface` (null: the default again); returns the previous one.
// The caller keeps ownership. Only the wiring and tests install.
template <class Interface> Interface* InstallService(Interface* service) {
    return SlotOf<Interface>().Install(service);
}

template <class Interface> bool ServiceIsDefault() {
    return SlotOf<Interface>().IsDefault();
}

// Installs a service for the life of a scope (a test's fixture), then puts the previous back.
template <class Interface> class ScopedService {
  public:
    explicit ScopedService(Interface& service) : previous_(InstallService<Interface>(&service)) {}
    ~ScopedService() { InstallService<Interface>(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

  private:
    Interface* previous_;
};

} // namespace vx

#define VX_SERVICE_CONCAT_(a, b) a##b
#define VX_SERVICE_CONCAT(a, b) VX_SERVICE_CONCAT_(a, b)

// In the owner's header, at namespace scope inside namespace vx.
#define VX_DECLARE_SERVICE(Interface) template <> ServiceSlot<Interface>& SlotOf<Interface>()

// In the owner's source, at namespace scope inside namespace vx. `DefaultType` derives from
// (or is) `Interface` and is default-constructible.
#define VX_DEFINE_SERVICE(Interface, DefaultType)                                                            \
    template <> ServiceSlot<Interface>& SlotOf<Interface>() {                                                \
        static DefaultType fallback; /* not game state: the slot's default */                                \
        static ServiceSlot<Interface> slot(fallback);                                                        \
        return slot;                                                                                         \
    }                                                                                                        \
    namespace {                                                                                              \
    [[maybe_unused]] const bool VX_SERVICE_CONCAT(registeredSlot, __LINE__) = RegisterServiceSlot(           \
        {#Interface, [] { return SlotOf<Interface>().IsDefault(); }, [] { SlotOf<Interface>().Reset(); },    \
         []() -> const std::type_info& {                                                                     \
             auto& held = SlotOf<Interface>().Get();                                                         \
             return typeid(held);                                                                            \
         }});                                                                                                \
    }
