// The posted-message queue and the main loop's view of it: order, filters, WM_QUIT last,
// character messages, dispatching to forms, and the keys the loop takes itself.
#include "platform/forms/forms.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace forms;

constexpr UINT kEnterDungeon = WM_USER + 1;

class Queue : public vxtest::FormsTest {
  protected:
    void SetUp() override {
        FormsTest::SetUp();
        winapi::SetToolkitPumping(false);
    }
    void TearDown() override {
        winapi::SetToolkitPumping(true);
        FormsTest::TearDown();
    }
    static std::vector<UINT> Drain(HWND filter = 0) {
        std::vector<UINT> out;
        MSG m;
        while (PeekMessageA(&m, filter, 0, 0, PM_REMOVE))
            out.push_back(m.message);
        return out;
    }
    Form a{"frmA"};
    Form b{"frmB"};
};

TEST_F(Queue, PostedMessagesComeOutInOrderAndWmQuitLast) {
    PostQuitMessage(3);
    PostMessageA(a.hWnd(), kEnterDungeon, 0, 0);
    PostMessageA(b.hWnd(), WM_USER + 2, 7, 8);
    PostMessageA(0, WM_USER + 3, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kEnterDungeon);
    EXPECT_EQ(winapi::PendingMessageCount(), 4);
    ASSERT_TRUE(PeekMessageA(&m, b.hWnd(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    EXPECT_EQ(Drain(), (std::vector<UINT>{kEnterDungeon, WM_USER + 3, WM_QUIT}));
    EXPECT_EQ(winapi::PendingMessageCount(), 0);
}

TEST_F(Queue, AMessageRangeFiltersAndWmQuitCarriesTheCode) {
    PostMessageA(a.hWnd(), WM_KEYDOWN, VK_F1, 0);
    PostQuitMessage(9);
    PostMessageA(a.hWnd(), kEnterDungeon, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(m.message, kEnterDungeon);
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN}));
}

TEST_F(Queue, PostingToAWindowThatIsGoneFails) {
    HWND gone;
    {
        Form temp("frmTemp");
        gone = temp.hWnd();
    }
    EXPECT_FALSE(PostMessageA(gone, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER}));
}

TEST_F(Queue, TranslateMessagePostsTheCharacterNext) {
    MSG key{};
    key.hwnd = a.hWnd();
    key.message = WM_SYSKEYDOWN;
    key.wParam = 'Y';
    PostMessageA(a.hWnd(), WM_USER, 0, 0);
    EXPECT_TRUE(TranslateMessage(&key));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_SYSCHAR);
    EXPECT_EQ(m.wParam, 121u); // Alt+Y: the character code the main loop swallows
    key.message = WM_KEYDOWN;
    key.wParam = VK_F1;
    EXPECT_FALSE(TranslateMessage(&key));
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER}));
}

// The main loop's pass: take a message, dispatch it to its window, then act on the private
// message; what a handler posts meanwhile waits its turn behind it.
TEST_F(Queue, TheLoopActsOnWmUserPlusOneAfterDispatchingIt) {
    CommandButton cmdDungeon(a, "cmdDungeon");
    std::vector<std::string> log;
    cmdDungeon.OnClick = [&] {
        log.push_back("city posts");
        PostMessageA(a.hWnd(), kEnterDungeon, 0, 0);
        a.Hide();
    };
    a.OnKeyDown = [&](int& k, int) { log.push_back("KeyDown " + std::to_string(k)); };
    a.Show();
    PostMessageA(a.hWnd(), WM_KEYDOWN, VK_F2, 0);
    input::Click(cmdDungeon);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        log.push_back("dispatch " + std::to_string(m.message));
        DispatchMessageA(&m);
        if (m.message == kEnterDungeon) log.push_back("enter the dungeon");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"city posts", "dispatch 256", "KeyDown 113", "dispatch 1025",
                                             "enter the dungeon"}));
}

TEST_F(Queue, DispatchedSystemCommandsAndKeysActOnTheForm) {
    a.Show();
    std::vector<std::string> log;
    a.OnKeyDown = [&](int& k, int s) { log.push_back(std::to_string(k) + "," + std::to_string(s)); };
    MSG m{};
    m.hwnd = a.hWnd();
    m.message = WM_SYSKEYDOWN;
    m.wParam = VK_RETURN;
    DispatchMessageA(&m);
    EXPECT_EQ(log, (std::vector<std::string>{"13,4"}));
    m.message = WM_SYSCOMMAND;
    m.wParam = SC_MINIMIZE;
    DispatchMessageA(&m);
    EXPECT_EQ(a.WindowState(), vbMinimized);
    EXPECT_TRUE(IsIconic(a.hWnd()));
    m.wParam = SC_RESTORE;
    DispatchMessageA(&m);
    EXPECT_EQ(a.WindowState(), vbNormal);
    EXPECT_EQ(Drain(), std::vector<UINT>{});
}

TEST_F(Queue, AltEnterGoesToTheQueueForTheMainLoop) {
    TextBox txt(a, "txtMessage");
    std::vector<std::string> log;
    a.SetKeyPreview(true);
    a.OnKeyDown = [&](int& k, int s) { log.push_back(std::to_string(k) + "," + std::to_string(s)); };
    a.Show();
    input::KeyDown(txt, VK_RETURN, vbAltMask);
    EXPECT_TRUE(log.empty());
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a.hWnd());
    EXPECT_EQ(m.message, WM_SYSKEYDOWN);
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_RETURN));
    DispatchMessageA(&m);
    EXPECT_EQ(log, (std::vector<std::string>{"13,4"}));
}

TEST_F(Queue, WithNothingPostedPeekRunsTheToolkitOnce) {
    winapi::SetToolkitPumping(true);
    a.SetKeyPreview(true);
    int keys = 0;
    a.OnKeyDown = [&](int&, int) { ++keys; };
    a.Show();
    a.SetFocus();
    input::SendKeys("{LEFT}");
    // The key is the toolkit's event: it runs inside the peek and is no posted message. The
    // application's activation may be posted meanwhile (WM_ACTIVATEAPP for the main loop).
    MSG m;
    std::vector<UINT> posted;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE))
        posted.push_back(m.message);
    EXPECT_EQ(keys, 1);
    for (UINT msg : posted)
        EXPECT_EQ(msg, WM_ACTIVATEAPP);
}

TEST_F(Queue, WaitingReturnsAtOnceForAPostedMessageAndTimesOutWithout) {
    winapi::SetToolkitPumping(true);
    PostMessageA(0, WM_USER, 0, 0);
    EXPECT_TRUE(WaitMessageTimeout(10000));
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER}));
    DoEvents();
    EXPECT_FALSE(WaitMessageTimeout(1));
}

// A wait sleeps until something happens, with no time limit, but never when the toolkit ran
// an event since the last wait: that event's handler ran inside a peek and may have answered
// what the caller waits for, and nothing else might come to wake it.
TEST_F(Queue, WaitingSleepsUntilTheNextEventUnlessOneRanSinceTheLastWait) {
    winapi::SetToolkitPumping(true);
    DoEvents();
    WaitMessageTimeout(0); // starts from a wait with nothing run since
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
    ASSERT_TRUE(ran) << "the due timer ran inside the peek";
    EXPECT_TRUE(WaitMessage()); // at once: nothing else would wake it

    bool later = false;
    QTimer::singleShot(30, [&] { later = true; });
    int waits = 0;
    while (!later && waits < 100) {
        WaitMessage();
        ++waits;
    }
    EXPECT_TRUE(later);
    EXPECT_LE(waits, 5) << "a sleep until the timer, not a poll";

    // A message posted by a handler that runs inside the wait ends it.
    QTimer::singleShot(10, [&] { PostMessageA(a.hWnd(), WM_USER + 9, 0, 0); });
    while (winapi::PendingMessageCount() == 0 && waits < 200) {
        WaitMessage();
        ++waits;
    }
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_USER + 9});
}

} // namespace
