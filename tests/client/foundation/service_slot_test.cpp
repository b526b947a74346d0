/*
 * Checks that a service slot answers with its default object until another is installed, and goes
 * back to it when given null. Installing returns the pointer held before, null standing for the
 * default, and a scoped install uses that to restore it. The slot is shared by the whole process
 * and the greeters are locals, so each test has to leave it on the default.
 */
#include "client/foundation/service_slot.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vx {

// A small interface with a default that fails visibly, as every slot's default does.
class Greeter {
  public:
    virtual ~Greeter() = default;
    virtual int Greet() { return -1; }
};
VX_DECLARE_SERVICE(Greeter);
VX_DEFINE_SERVICE(Greeter, Greeter)

namespace {
class FixedGreeter : public Greeter {
  public:
    explicit FixedGreeter(int value) : value_(value) {}
    int Greet() override { return value_; }

  private:
    int value_;
};

TEST(ServiceSlot, DefaultAnswersUntilInstalledAndInstallReturnsThePrevious) {
    FixedGreeter first(1), second(2);
    EXPECT_TRUE(ServiceIsDefault<Greeter>());
    EXPECT_EQ(Service<Greeter>().Greet(), -1);
    EXPECT_EQ(InstallService<Greeter>(&first), nullptr);
    EXPECT_EQ(Service<Greeter>().Greet(), 1);
    EXPECT_EQ(InstallService<Greeter>(&second), &first);
    EXPECT_EQ(Service<Greeter>().Greet(), 2);
    EXPECT_EQ(InstallService<Greeter>(nullptr), &second);
    EXPECT_TRUE(ServiceIsDefault<Greeter>());
}

// The scopes end in reverse order: b puts outer back, then a puts back the null it found, which
// means the default.
TEST(ServiceSlot, ScopedInstallPutsThePreviousBackEvenWhenNested) {
    FixedGreeter outer(1), inner(2);
    {
        ScopedService<Greeter> a(outer);
        {
            ScopedService<Greeter> b(inner);
            EXPECT_EQ(Service<Greeter>().Greet(), 2);
        }
        EXPECT_EQ(Service<Greeter>().Greet(), 1);
    }
    EXPECT_TRUE(ServiceIsDefault<Greeter>());
}

TEST(ServiceSlot, EverySlotIsListedByNameAndResetTogether) {
    FixedGreeter installed(3);
    InstallService<Greeter>(&installed);
    // The reference and the iterator are used again after the reset, which therefore has to change
    // the slots in place and not rebuild the list.
    const auto& slots = ServiceSlots();
    auto it = std::find_if(slots.begin(), slots.end(), [](const auto& s) { return s.name == "Greeter"; });
    ASSERT_NE(it, slots.end());
    EXPECT_FALSE(it->isDefault());
    ResetServiceSlots();
    EXPECT_TRUE(it->isDefault());
    EXPECT_EQ(Service<Greeter>().Greet(), -1);
}

} // namespace
} // namespace vx
