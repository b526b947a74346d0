// A returning player sees the dungeon as on the first day: the built client, started as a user
// starts it on the X display (./test runs this label under xvfb-run), twice in one home. The
// first process makes a character in the wizard, enters the dungeon through the city, walks ten
// steps, leaves the game there and quits; the second process resumes on that cell with that
// facing and walks ten steps on. A second fresh home's first process walks both ways and gives
// what two fresh entries differ by: the second start's views must be as close to the first
// process's and to the other home's as those two are. Without a display on the xcb platform the
// test is skipped.
#include "platform/forms/input.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/uiplay/x_desktop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace vxdesk;

// The maze in the dungeon view, beside and below its texts (the place at the upper left, the
// messages on the right).
constexpr Area kMaze{240, 60, 580, 380};
// The automap pane's line of the party's place, light letters shown in the dungeon only: every
// step and turn changes it.
constexpr Area kPlace{250, 418, 420, 442};
const Colour kLetters = [](int r, int g, int b) { return std::min({r, g, b}) > 150; };
// The wizard's choices (a Korrin, male, good shieldwarden) and its Finished button.
constexpr std::array<std::array<int, 2>, 4> kWizardChoices{{{249, 100}, {349, 160}, {349, 141}, {249, 60}}};
constexpr int kFinishedX = 684, kFinishedY = 450;
// The torch's course of sway, with room for a loaded machine's slower frames.
constexpr auto kTorchCourse = std::chrono::seconds(15);

// From the entry (2,2) facing north: round by the west to (1,3), facing south down the
// corridor. From there on: north to (1,4), east to (3,4) and north to (3,5), facing back south
// (the ways keep off the stair's square (1,1) southwards, which leads up to the city).
const std::vector<std::string> kTenSteps{"Right", "Right", "Up", "Right", "Up",
                                         "Right", "Up",    "Up", "Right", "Right"};
const std::vector<std::string> kTenStepsOn{"Right", "Right", "Up", "Right", "Up",
                                           "Up",    "Left",  "Up", "Right", "Right"};

// The share of the blocks of an area whose mean colour differs between two pictures of the main
// window: the torch's flicker moves few, a view drawn out of shape or in wrong colours most.
double ChangedBlocks(const forms::Picture& a, const forms::Picture& b, const Area& area) {
    constexpr int kBlock = 10;
    int changed = 0, blocks = 0;
    for (int top = area.top; top + kBlock <= area.bottom; top += kBlock)
        for (int left = area.left; left + kBlock <= area.right; left += kBlock) {
            ++blocks;
            for (int shift : {0, 8, 16}) {
                double sumA = 0, sumB = 0;
                for (int y = top; y < top + kBlock; ++y)
                    for (int x = left; x < left + kBlock; ++x) {
                        sumA += static_cast<double>(a.Pixel(x, y) >> shift & 0xFFu);
                        sumB += static_cast<double>(b.Pixel(x, y) >> shift & 0xFFu);
                    }
                if (std::abs(sumA - sumB) / (kBlock * kBlock) > 12.0) {
                    ++changed;
                    break;
                }
            }
        }
    return blocks == 0 ? 1.0 : static_cast<double>(changed) / blocks;
}

// What a process saw: the view on entering, after the first ten steps and after ten more.
struct Views {
    forms::Picture entry, walked, walkedOn;
};

class SecondStart : public testing::Test {
  protected:
    // The dungeon's view drawn and standing still: the place line shown, no box over the view,
    // the maze not all black, two looks alike but for the flicker.
    bool ViewShown(DesktopClient& client, const std::string& what) {
        forms::Picture last;
        return client.Until(what, [&] {
            const forms::Picture now = client.Window();
            const bool still = last.Width() == now.Width() && Share(now, kPlace, kLetters) > 0.02 &&
                               Share(now, kBoxText, kParchment) < 0.5 && Share(now, kMaze, kBlack) < 0.6 &&
                               ChangedBlocks(last, now, kMaze) < 0.02;
            last = now;
            return still;
        });
    }
    // Each key a step or a turn, seen in the place line, the view then still.
    bool Walk(DesktopClient& client, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            const forms::Picture before = Part(client.Window(), kPlace);
            client.Key(key);
            if (!client.Until("the party's place after " + key,
                              [&] { return !SamePixels(Part(client.Window(), kPlace), before); }) ||
                !ViewShown(client, "the view after " + key))
                return false;
        }
        return true;
    }
    // The view once it is shown, saved as `name`. The torch sways on a course of ten seconds of
    // game time, so two processes that reach one cell at other moments of it light the near
    // walls otherwise: a view to compare with another process's `like` is the frame of one
    // course (at most) that comes closest to it.
    bool Look(DesktopClient& client, const std::string& name, forms::Picture& view,
              const forms::Picture& like = {}) {
        if (!ViewShown(client, "the dungeon view for " + name)) return false;
        view = client.Window();
        if (like.Width() != 0) {
            double closest = ChangedBlocks(view, like, kMaze);
            const auto courseEnd = std::chrono::steady_clock::now() + kTorchCourse;
            if (!client.Until("the torch's course for " + name, [&] {
                    if (closest == 0.0 || std::chrono::steady_clock::now() > courseEnd) return true;
                    forms::Picture now = client.Window();
                    const double changed = ChangedBlocks(now, like, kMaze);
                    if (changed < closest) {
                        closest = changed;
                        view = std::move(now);
                    }
                    return false;
                }))
                return false;
        }
        forms::input::SavePicture(view, "second_start_" + name);
        return true;
    }
    // The game left in the dungeon (saved there) and the program quit from the menu.
    void Leave(DesktopClient& client) {
        client.Key("Escape");
        ASSERT_TRUE(client.BoxShown("the exit box")) << client.Failure();
        client.Click(kBoxFirstButtonX, kBoxFirstButtonY);
        ASSERT_TRUE(client.Until("the main menu", [&] { return MenuShown(client.Window()); }))
            << client.Failure();
        client.Click(kQuitX, kQuitY);
        client.Program().WaitFor(std::chrono::seconds(90));
        EXPECT_TRUE(client.Program().EndedWithCode(0)) << client.Program().HowItEnded();
    }
    // A home's first process: the first start's set-up and boxes, a character made in the
    // wizard, play entered and the dungeon through the city's D, its first-load notice answered.
    // With `onward`, the ten steps on too. Its views are taken as close as they come to `like`'s.
    void FirstProcess(const std::filesystem::path& home, const std::string& name, bool onward, Views& views,
                      const Views& like = {}) {
        MakeHome(home);
        DesktopClient client(home, name);
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(client.AnswerRendererSetup()) << client.Failure();
        ASSERT_TRUE(client.FindMainWindow()) << client.Failure();
        std::vector<std::string> boxes;
        ASSERT_TRUE(client.AnswerBoxesUntilMenu("second_start_" + name + "_box", boxes)) << client.Failure();
        ASSERT_TRUE(client.ClickAndSettle(kSecondItemX, kSecondItemY, "the character manager"))
            << client.Failure();
        ASSERT_TRUE(client.ClickAndSettle(kSecondItemX, kSecondItemY, "the wizard")) << client.Failure();
        ASSERT_TRUE(client.KeyAndSettle("B r a n n o c k Return", "the name taken")) << client.Failure();
        for (const auto& [x, y] : kWizardChoices)
            ASSERT_TRUE(client.ClickAndSettle(x, y, "the wizard's next page")) << client.Failure();
        client.Click(kFinishedX, kFinishedY);
        ASSERT_TRUE(client.Until("the main menu with the character", [&] {
            return MenuShown(client.Window());
        })) << client.Failure();
        ASSERT_TRUE(client.ClickAndSettle(kPlayGameX, kPlayGameY, "the city")) << client.Failure();
        client.Key("d");
        ASSERT_TRUE(client.BoxShown("the first dungeon load's notice")) << client.Failure();
        client.Click(kBoxFirstButtonX, kBoxFirstButtonY);
        ASSERT_TRUE(Look(client, name + "_entry", views.entry, like.entry)) << client.Failure();
        ASSERT_TRUE(Walk(client, kTenSteps)) << client.Failure();
        ASSERT_TRUE(Look(client, name + "_walked", views.walked, like.walked)) << client.Failure();
        if (onward) {
            ASSERT_TRUE(Walk(client, kTenStepsOn)) << client.Failure();
            ASSERT_TRUE(Look(client, name + "_walked_on", views.walkedOn)) << client.Failure();
        }
        Leave(client);
    }
};

TEST_F(SecondStart, TheSecondProcessInAHomeDrawsTheDungeonAsTheFirstDoes) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    ASSERT_NO_FATAL_FAILURE(PrepareDesktop());

    const vxtest::TempDir homes;
    Views first, second, fresh;
    ASSERT_NO_FATAL_FAILURE(FirstProcess(homes.path() / "returning", "first", false, first));
    ASSERT_NO_FATAL_FAILURE(FirstProcess(homes.path() / "fresh", "fresh", true, fresh, first));
    {
        // The same home again: the party left in the dungeon comes back there from the menu.
        DesktopClient client(homes.path() / "returning", "second");
        ASSERT_TRUE(client.Started());
        ASSERT_TRUE(client.FindMainWindow()) << client.Failure();
        std::vector<std::string> boxes;
        ASSERT_TRUE(client.AnswerBoxesUntilMenu("second_start_second_box", boxes)) << client.Failure();
        client.Click(kPlayGameX, kPlayGameY);
        ASSERT_TRUE(Look(client, "second_entry", second.entry, first.walked)) << client.Failure();
        ASSERT_TRUE(Walk(client, kTenStepsOn)) << client.Failure();
        ASSERT_TRUE(Look(client, "second_walked_on", second.walkedOn, fresh.walkedOn)) << client.Failure();
        ASSERT_NO_FATAL_FAILURE(Leave(client));
    }

    // Two fresh entries differ by the torch's flicker; the second start, on the cell the first
    // process left, by no more.
    const double freshEntries = ChangedBlocks(first.entry, fresh.entry, kMaze);
    const double freshWalks = ChangedBlocks(first.walked, fresh.walked, kMaze);
    EXPECT_LT(freshEntries, 0.05);
    EXPECT_LT(freshWalks, 0.05);
    const double alike = std::max(freshEntries, freshWalks) + 0.02;
    EXPECT_LE(ChangedBlocks(second.entry, first.walked, kMaze), alike) << "resumed where the first left";
    EXPECT_LE(ChangedBlocks(second.entry, fresh.walked, kMaze), alike) << "resumed, against a fresh home";
    EXPECT_LE(ChangedBlocks(second.walkedOn, fresh.walkedOn, kMaze), alike) << "ten steps on";
}

} // namespace
