/*
 * Checks where the fixed seed comes from: an explicit setting wins over the environment variable,
 * which wins over the built-in value. The environment is read once and remembered, so ScopedEnv
 * clears the setting both after changing the variable and after restoring it. Otherwise one test's
 * seed would reach the next.
 */
#include "client/foundation/fixed_seed.hpp"

#include "platform/vbrt/vb_error.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A null value removes the variable for the scope. had_ tells a variable that was unset from one
// that was empty.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) had_ = true, old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
        // The seed is read from the environment once; a new setting reads it again.
        vx::SetFixedSeed(std::nullopt);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
        vx::SetFixedSeed(std::nullopt);
    }

  private:
    std::string name_, old_;
    bool had_ = false;
};

TEST(FixedSeed, DefaultsToTheBuiltInValue) {
    ScopedEnv env(vx::kFixedSeedVariable, nullptr);
    EXPECT_EQ(vx::FixedSeed(), vx::kDefaultFixedSeed);
    EXPECT_EQ(vx::kDefaultFixedSeed, 1013904242);
}

TEST(FixedSeed, TheEnvironmentAndThenTheSettingOverrideIt) {
    ScopedEnv env(vx::kFixedSeedVariable, "-17");
    EXPECT_EQ(vx::FixedSeed(), -17);
    vx::SetFixedSeed(99);
    EXPECT_EQ(vx::FixedSeed(), 99);
    vx::SetFixedSeed(std::nullopt);
    EXPECT_EQ(vx::FixedSeed(), -17);
}

// Read once: a later change of the environment is seen only after SetFixedSeed.
TEST(FixedSeed, TheEnvironmentIsReadOnceUntilTheNextSetting) {
    ScopedEnv env(vx::kFixedSeedVariable, "-17");
    EXPECT_EQ(vx::FixedSeed(), -17);
    setenv(vx::kFixedSeedVariable, "23", 1);
    EXPECT_EQ(vx::FixedSeed(), -17);
    vx::SetFixedSeed(std::nullopt);
    EXPECT_EQ(vx::FixedSeed(), 23);
}

TEST(FixedSeed, AMalformedSettingIsAnErrorNotAnotherSeed) {
    // 4294967296 is 2^32, and -2147483649 is one below the smallest 32-bit number.
    for (const char* bad : {"12ab", "4294967296", "seed", "-2147483649"}) {
        ScopedEnv env(vx::kFixedSeedVariable, bad);
        try {
            vx::FixedSeed();
            ADD_FAILURE() << bad;
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), vb::ErrInvalidCall);
            EXPECT_EQ(e.description(), "The setting VEXMOR_FIXED_SEED is not a 32-bit number");
        }
    }
    ScopedEnv env(vx::kFixedSeedVariable, "-2147483648");
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(vx::FixedSeed(), -2147483647 - 1);
}

} // namespace
