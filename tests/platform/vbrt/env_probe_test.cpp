/*
 * Checks that the tests run with an offscreen display and a null audio driver.
 */
#include <cstdlib>
#include <gtest/gtest.h>
TEST(Env, Headless) {
    ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
    ASSERT_NE(std::getenv("VEXMOR_TEST_SHOTS"), nullptr);
}
