#include "tests/client/foundation/foundation_fixture.hpp"

#include "platform/registry/registry.hpp"

namespace vxtest {

void FoundationTest::CreateClientKey() {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, vx::kClientKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace vxtest
