/*
 * Checks how error messages reach the user: text and caption go through a replaceable sink, which
 * the tests use to collect them instead of opening a box. The caption is shared library state, so
 * the fixture puts it back after each test. Besides plain boxes, the tests cover a box raised from
 * inside the sink, system error texts, the exported C setter and the formatter for message texts.
 */
#include "view/engine/error_box.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/vxv_exports.hpp"

#include "tests/view/view_test_support.hpp"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class ErrorBoxTest : public testing::Test {
  protected:
    void SetUp() override { savedCaption_ = vxv::Library().caption; }
    void TearDown() override { vxv::Library().caption = savedCaption_; }
    vxvtest::ErrorBoxCollector boxes;

  private:
    std::string savedCaption_;
};

TEST_F(ErrorBoxTest, ShowsTheTextUnderTheLibraryCaption) {
    vxv::Library().caption = "VexmorView";
    EXPECT_FALSE(vxv::ErrorBox("Cannot find picture x!"));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Cannot find picture x!");
    EXPECT_EQ(boxes.captions[0], "VexmorView");
}

TEST_F(ErrorBoxTest, EmptyCaptionBecomesError) {
    vxv::Library().caption.clear();
    vxv::ErrorBox("x");
    ASSERT_EQ(boxes.captions.size(), 1u);
    EXPECT_EQ(boxes.captions[0], "Error");
}

// The sink raises a second box while the first is still being shown. That one must fail quietly,
// or the sink would call itself without end; once the first returns, boxes are shown again and the
// count reaches 2.
TEST_F(ErrorBoxTest, ABoxRaisedWhileOneIsOpenIsNotShown) {
    int shown = 0;
    vxv::SetErrorBoxSink([&](const std::string&, const std::string&) {
        ++shown;
        EXPECT_FALSE(vxv::ErrorBox("from inside the box")); // still a failure for its caller
    });
    vxv::ErrorBox("first");
    EXPECT_EQ(shown, 1);
    vxv::ErrorBox("after the box closed");
    EXPECT_EQ(shown, 2);
}

TEST_F(ErrorBoxTest, SystemErrorTextIsAppendedAfterOneBlank) {
    vxv::SysterAdozeBox("ofilebuffer: WriteFile:", ENOSPC);
    // With code 0 the text comes from errno, so it is set directly before the call, where nothing
    // else can change it.
    errno = EACCES;
    vxv::SysterAdozeBox("code zero:", 0); // the calling thread's last error
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], std::string("ofilebuffer: WriteFile: ") + std::strerror(ENOSPC));
    EXPECT_EQ(boxes.texts[1], std::string("code zero: ") + std::strerror(EACCES));
}

TEST_F(ErrorBoxTest, CExportRoutesBoxesToTheClientsSink) {
    // A lambda passed as a plain C function pointer cannot capture, so the text has to land in a
    // static.
    static std::string got;
    VXVSetErrorBoxSink([](const char* text, const char*) { got = text; });
    vxv::ErrorBox("to the client");
    EXPECT_EQ(got, "to the client");
    // Takes the client's function out again, so that later tests do not end up in it.
    VXVSetErrorBoxSink(nullptr);
}

TEST(FormatString, FormatsAndCutsAtItsBuffer) {
    EXPECT_EQ(vxv::FormatString("Error saving file %s in folder %s", "a.vxt", "/x"),
              "Error saving file a.vxt in folder /x");
    EXPECT_EQ(vxv::FormatString("%s error: %d\n", "inflate", -5), "inflate error: -5\n");
    const std::string longText(5000, 'x');
    // Longer results are cut and not refused: of 5000 characters 2051 are kept.
    EXPECT_EQ(vxv::FormatString("%s", longText.c_str()).size(), 2051u);
}

} // namespace
