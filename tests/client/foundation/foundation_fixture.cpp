/*
 * Makes the client's registry key through the shared helper, or records a failure.
 */
#include "tests/client/foundation/foundation_fixture.hpp"

#include "tests/support/client_key.hpp"

#include "platform/registry/registry.hpp"

namespace vxtest {

void FoundationTest::CreateClientKey() {
    ASSERT_TRUE(vxtest::CreateClientKey());
}

} // namespace vxtest
