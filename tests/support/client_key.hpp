// The client's settings key, made as the client's installer makes it: settings can be written
// only once it is there.
#pragma once

#include "client/foundation/settings.hpp"
#include "platform/registry/registry.hpp"

namespace vxtest {

// True when the key is there afterwards (it may have been there before).
inline bool CreateClientKey() {
    HKEY key = 0;
    if (RegCreateKeyExA(vx::kSettingsRoot, vx::kClientKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

} // namespace vxtest
