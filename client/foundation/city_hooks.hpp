// frmCityMain, the city hub, as the layers below the screens reach it.
#pragma once

#include "client/foundation/service_slot.hpp"

namespace forms {
class Form;
}

namespace vx {

// frmCityMain.
class CityHooks {
  public:
    virtual ~CityHooks() = default;
    virtual forms::Form* Form() { return nullptr; }
    virtual void DeactivateCity() {}
    // ActivateCity: the city hub brought up (`returning` when the party comes back from the
    // maze); nothing is shown while the client has no city window.
    virtual void ActivateCity(bool /*returning*/) {}
    // The item store, while it is loaded: its info pane refilled.
    virtual void RefreshItemStoreInfo() {}
};

VX_DECLARE_SERVICE(CityHooks);

inline CityHooks& CityScreen() {
    return Service<CityHooks>();
}

} // namespace vx
