// The server's message loop: one connection's waiting client messages a pass whatever else
// arrives, none while a modal window turns its pump, and the idle wait that every kind of event
// ends.
#include "server/shell/server_loop.hpp"

#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/winapi/message_queue.hpp"
#include "platform/winapi/processes.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/server/shell/shell_fixture.hpp"

namespace {

using namespace vx::server;

// A message's bytes from its text.
std::vector<std::uint8_t> MessageBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class RecordingDispatcher : public MessageDispatcher {
  public:
    std::vector<std::string> texts;
    void ProcessMessageFromClient(std::int32_t connectionId,
                                  const std::vector<std::uint8_t>& bytes) override {
        texts.push_back(std::to_string(connectionId) + ":" + std::string(bytes.begin(), bytes.end()));
    }
};

class MainLoop : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        winapi::ResetMessageQueue();
    }
    void TearDown() override {
        winapi::ResetMessageQueue();
        ServerShellTest::TearDown();
    }
    static void Queue(int count) {
        for (int i = 0; i < count; ++i)
            RunState().queue.Queue(i + 1, MessageBytes("4~!:x" + std::to_string(i)));
    }
    static void Post(int count) {
        for (int i = 0; i < count; ++i)
            PostMessageA(0, WM_USER + 1, 0, 0);
    }
    RecordingDispatcher dispatcher;
    vx::ScopedService<MessageDispatcher> dispatcherSlot{dispatcher};
};

TEST_F(MainLoop, TakesOneQueuedMessageEachPassWhileEventsKeepComing) {
    Queue(3);
    Post(10);
    for (int pass = 1; pass <= 3; ++pass) {
        RunLoopPass(0);
        EXPECT_EQ(dispatcher.texts.size(), static_cast<std::size_t>(pass));
        EXPECT_EQ(winapi::PendingMessageCount(), 9) << "one posted message a pass, one more posted";
        Post(1); // the stream goes on
    }
    EXPECT_EQ(dispatcher.texts, (std::vector<std::string>{"1:4~!:x0", "2:4~!:x1", "3:4~!:x2"}));
}

// What one read of a socket brought is handled in one pass, so its relays leave together; the
// next connection's message waits for the next pass, and so does a later run of the first's.
TEST_F(MainLoop, TakesTheMessagesOfOneConnectionWaitingTogetherInOnePass) {
    auto& queue = RunState().queue;
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {7, "a"}, {7, "b"}, {7, "c"}, {9, "d"}, {7, "e"}, {9, "f"}, {9, "g"}})
        queue.Queue(id, MessageBytes(text));
    const std::vector<std::size_t> handledAfterPass = {3, 4, 5, 7};
    for (const std::size_t handled : handledAfterPass) {
        RunLoopPass(0);
        EXPECT_EQ(dispatcher.texts.size(), handled);
    }
    EXPECT_EQ(dispatcher.texts, (std::vector<std::string>{"7:a", "7:b", "7:c", "9:d", "7:e", "9:f", "9:g"}));
    // A connection that ended leaves messages of no connection (id 0): one each pass.
    queue.Queue(4, MessageBytes("h"));
    queue.Queue(4, MessageBytes("i"));
    queue.Forget(4);
    RunLoopPass(0);
    EXPECT_EQ(queue.Count(), 1u);
}

TEST_F(MainLoop, AModalWaitRunsEventsButNeverTheQueue) {
    Queue(2);
    Post(3);
    for (int turn = 0; turn < 3; ++turn)
        ModalPump();
    EXPECT_EQ(winapi::PendingMessageCount(), 0);
    EXPECT_TRUE(dispatcher.texts.empty());
    EXPECT_EQ(RunState().queue.Count(), 2u);
    RunLoopPass(0);
    EXPECT_EQ(dispatcher.texts.size(), 1u) << "the loop takes them once the modal window is gone";
}

TEST_F(MainLoop, QuitEndsTheLoopBeforeAnotherMessageIsTaken) {
    Queue(2);
    PostQuitMessage(0);
    RunMainLoop();
    EXPECT_TRUE(RunState().QuitRequested);
    EXPECT_TRUE(dispatcher.texts.empty());
}

TEST_F(MainLoop, TheLoopEndsOnceAHandlerAsksForIt) {
    struct Quitting : MessageDispatcher {
        int seen = 0;
        void ProcessMessageFromClient(std::int32_t, const std::vector<std::uint8_t>&) override {
            if (++seen == 2) RunState().QuitRequested = true;
        }
    } quitting;
    vx::ScopedService<MessageDispatcher> slot{quitting};
    Queue(5);
    RunMainLoop();
    EXPECT_EQ(quitting.seen, 2);
    EXPECT_EQ(RunState().queue.Count(), 3u);
}

TEST_F(MainLoop, TheDefaultDispatcherLogsTheCodeAndDrops) {
    MessageDispatcher plain; // the slot's default
    vx::ScopedService<MessageDispatcher> slot{plain};
    OpenStatusWindow();
    RunState().queue.Queue(7, MessageBytes("27~!:1~!:2"));
    EXPECT_TRUE(ProcessServerQueue());
    EXPECT_TRUE(RunState().queue.Empty());
    EXPECT_EQ(ProcessLines(),
              std::vector<std::string>{"3:09:26 PM -- A message of 10 bytes from connection 7 dropped: its "
                                       "handling is not available"});
    EXPECT_FALSE(ProcessServerQueue()) << "an empty queue has nothing to hand on";
}

TEST_F(MainLoop, AHandlersErrorIsReportedAndTheLoopGoesOn) {
    struct Failing : MessageDispatcher {
        void ProcessMessageFromClient(std::int32_t, const std::vector<std::uint8_t>&) override {
            throw vb::RuntimeError(13, "Type mismatch");
        }
    } failing;
    vx::ScopedService<MessageDispatcher> slot{failing};
    OpenStatusWindow();
    Queue(1);
    EXPECT_TRUE(ProcessServerQueue());
    EXPECT_EQ(ProcessLines(),
              std::vector<std::string>{"3:09:26 PM -- ERROR: Error 'Type mismatch' occurred in "
                                       "(VEXMOR Server)modAutomap:ProcessServerQueue!"});
}

// The idle wait has no end of its own here: only the event can end it.
TEST_F(MainLoop, TheIdleWaitEndsForAPostedMessage) {
    Post(1);
    RunLoopPass(INFINITE);
    EXPECT_EQ(winapi::PendingMessageCount(), 0);
}

TEST_F(MainLoop, TheIdleWaitEndsForATimer) {
    forms::Form form("frmTimerHost");
    forms::Timer timer(form, "tmrTest");
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(1);
    form.Load();
    for (int pass = 0; pass < 1000 && ticks == 0; ++pass)
        RunLoopPass(INFINITE);
    EXPECT_GT(ticks, 0);
    form.Unload();
}

} // namespace
