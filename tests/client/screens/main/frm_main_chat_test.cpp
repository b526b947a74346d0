// frmMain's chat line: what a typed line sends (code 4 with target, kind and text), what it
// refuses into the log, the help key, the box's Enter and Escape, the dungeon's chat box in
// the full-size layout, and the messages scroll bar with its keys.
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <map>
#include <memory>

namespace {

using vx::screens::FrmMain;

// The multiplayer party's members.
class ChatUsers : public vx::UsersLink {
  public:
    // Empty unless a test fills it, which stands for having no party.
    std::vector<std::int32_t> party;
    std::vector<std::int32_t> PartyMemberConnectionIds() override { return party; }
};

class KeyRecorder : public vx::screens::MainWindowSeams {
  public:
    std::vector<std::pair<int, int>> keys;
    // Returns true, so the window takes the key as handled. The tests see which keys are passed
    // on, not what they would do.
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.emplace_back(keyCode, shift);
        return true;
    }
};

class ChatBoxDungeon : public vx::DungeonHooks {
  public:
    int chatBoxesHidden = 0;
    void HideChatBox() override { ++chatBoxesHidden; }
};

class ChatLine : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::Party().Member(0).Name = "Brannock";
        // The users the client knows.
        for (const auto& [key, name] : {std::pair{11, "Ysolde"}, std::pair{12, "Pipkin"}}) {
            // The key in the map is the connection number as text, and the same number is stored
            // in the record. A message to Ysolde must therefore carry "11" as its target.
            vx::clsUserInfo& user = vx::GameUsersData().users[std::to_string(key)];
            user.CharName = name;
            user.ConnectionID = key;
        }
        main = vxtest::OpenMainWindow();
    }
    void TearDown() override {
        // The window is closed here, while the recording services are still installed. Left to the
        // destructors, it would go last, because main is declared ahead of the slots.
        vxtest::CloseMainWindow(main);
        FoundationTest::TearDown();
    }
    // Opens the chat box, types the line and presses a key.
    void Type(const std::string& line, int key = 13) {
        main->txtMessage.SetVisible(true);
        main->txtMessage.SetText(line);
        forms::input::KeyDown(main->txtMessage, key);
    }
    // Reduces each message to the texts of its fields, in the order sent: the code, the target,
    // the kind and the line.
    std::vector<std::vector<std::string>> Sent() const {
        std::vector<std::vector<std::string>> all;
        for (const auto& message : server.sent) {
            std::vector<std::string> texts;
            for (const auto& field : message)
                texts.push_back(field.text);
            all.push_back(texts);
        }
        return all;
    }

    std::unique_ptr<FrmMain> main;
    vxtest::RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    vxtest::GameLogLines log;
    ChatUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    KeyRecorder keys;
    vx::ScopedService<vx::screens::MainWindowSeams> keysSlot{keys};
    ChatBoxDungeon dungeon;
    vx::ScopedService<vx::DungeonHooks> dungeonSlot{dungeon};
    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
};

TEST_F(ChatLine, EnterSendsAWhisperAsCode4AndClosesTheBox) {
    // The name is cut short and in lower case, yet it has to find Ysolde. The first word after the
    // command is the target, and the rest, spaces included, is the text.
    Type("/w ysol hi there");
    EXPECT_EQ(Sent(), (std::vector<std::vector<std::string>>{{"4", "11", "1", "hi there"}}));
    EXPECT_FALSE(main->txtMessage.Visible());
    EXPECT_EQ(main->txtMessage.Text(), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ChatLine, PlainTalkGoesToEveryoneWithoutATarget) {
    EXPECT_TRUE(main->modParseMessage("hello all"));
    // Without a target the field is -1, and kind 0 marks plain talk, against 1 for a whisper and 4
    // for the party.
    EXPECT_EQ(Sent(), (std::vector<std::vector<std::string>>{{"4", "-1", "0", "hello all"}}));
}

TEST_F(ChatLine, PartyTalkNeedsAPartyOfTwo) {
    vx::Flags().InGame = true; // the log takes lines only in play
    EXPECT_FALSE(main->modParseMessage("/p hold"));
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"SendMessage: No party!"});
    // Two connections make a party, and the line refused above now goes through. The target stays
    // -1, so the kind alone sets party talk apart from plain talk.
    users.party = {11, 12};
    EXPECT_TRUE(main->modParseMessage("/p hold"));
    EXPECT_EQ(Sent(), (std::vector<std::vector<std::string>>{{"4", "-1", "4", "hold"}}));
}

TEST_F(ChatLine, ReservedTextIsRefusedAndNothingIsSent) {
    vx::Flags().InGame = true; // the log takes lines only in play
    // The reserved characters stand in the text here and in the whisper's target in the next call,
    // so both places have to be checked. Each refusal logs the same line, hence two of them.
    EXPECT_FALSE(main->modParseMessage("all |||of it"));
    EXPECT_FALSE(main->modParseMessage("/w Pip~!:kin hi"));
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(log.Texts(), std::vector<std::string>(2, "SendMessage: Message contains reserved characters!"));
}

TEST_F(ChatLine, HelpAsksTheKeyHandlerAndSendsNothing) {
    EXPECT_FALSE(main->modParseMessage("/?"));
    // Key 191 with shift 1 is the question mark on a US keyboard, so the typed command ends in the
    // same handler as the key. The result is false although nothing went wrong, because no message
    // was sent.
    EXPECT_EQ(keys.keys, (std::vector<std::pair<int, int>>{{191, 1}}));
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(ChatLine, AnEmptyLineIsDoneAndSendsNothing) {
    // True sets an empty line apart from a refused one, which returns false and leaves a line in
    // the log.
    EXPECT_TRUE(main->modParseMessage(""));
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ChatLine, EscapeClosesTheBoxWithoutSending) {
    forms::Form screen("frmScreen");
    screen.Load();
    screen.Show();
    vx::SetCurrentForm(&screen);
    // The box ends up hidden and empty just as after Enter; the difference is that the text must
    // not reach the server.
    Type("never sent", 27);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_FALSE(main->txtMessage.Visible());
    EXPECT_EQ(main->txtMessage.Text(), "");
    screen.Unload();
}

TEST_F(ChatLine, OtherKeysLeaveTheBoxAsItIs) {
    Type("still typing", 37);
    EXPECT_TRUE(main->txtMessage.Visible());
    EXPECT_EQ(main->txtMessage.Text(), "still typing");
}

TEST_F(ChatLine, TheBoxKeepsAtMost256Characters) {
    // The limit has to hold for text set by code as well as for typed text, so 300 characters are
    // cut to 256.
    main->txtMessage.SetText(std::string(300, 'a'));
    EXPECT_EQ(main->txtMessage.Text().size(), 256u);
}

TEST_F(ChatLine, TheFullSizeLayoutHidesTheDungeonsChatBoxToo) {
    // The same message is sent in both layouts. The count goes from 0 to 1, so the full-size
    // layout alone causes the call.
    main->modParseMessage("hi");
    EXPECT_EQ(dungeon.chatBoxesHidden, 0);
    main->SetMazeFullSize(true);
    main->modParseMessage("hi");
    EXPECT_EQ(dungeon.chatBoxesHidden, 1);
}

TEST_F(ChatLine, KeysOnTheScrollBarAndUserListGoToTheKeyHandlerAndCountAsPlay) {
    auto& clock = vx::WorldClock();
    // A value the activity time can be told by: the first key comes outside play and must leave it
    // at 0, and the second must copy 70000 into it. Both keys still reach the handler.
    clock.WorldUpdateSeconds = 70000;
    forms::input::KeyDown(main->RTVScrollbarMessages(), 40, 0);
    EXPECT_EQ(clock.LastActivitySeconds, 0) << "no play, no activity";
    vx::Flags().InGame = true;
    forms::input::KeyDown(main->RTVListTextUserList, 38, 2);
    EXPECT_EQ(clock.LastActivitySeconds, 70000);
    EXPECT_EQ(keys.keys, (std::vector<std::pair<int, int>>{{40, 0}, {38, 2}}));
}

TEST_F(ChatLine, KeysOnThePanesGoToTheKeyHandler) {
    // A drop onto a buffer leaves the keyboard on the bottom pane; Shift+1 must still cast.
    vx::Flags().InGame = true;
    // 49 with shift 1 is Shift+1 and 113 is F2. One key goes to a bottom pane and one to a stat
    // pane, so both groups have to pass them on.
    forms::input::KeyDown(main->picItemPane[4], 49, 1);
    forms::input::KeyDown(main->picStatPane[0], 113, 0);
    EXPECT_EQ(keys.keys, (std::vector<std::pair<int, int>>{{49, 1}, {113, 0}}));
}

TEST_F(ChatLine, TheScrollBarPagesTheLog) {
    vx::screens::GameMessageLog messageLog;
    // The link is needed both ways: the log gets the window to show its lines in, and the window
    // gets the log to read entries from when it scrolls.
    messageLog.SetMainPane(main.get());
    main->SetMessageLog(&messageLog);
    vx::Flags().InGame = true;
    for (int i = 0; i < 20; ++i)
        messageLog.qvcharMessage("line " + std::to_string(i), -1);
    // Setting the value is enough to scroll, with no key or mouse event, and entry 3 then stands
    // in the top row.
    main->RTVScrollbarMessages().SetValue(3);
    EXPECT_EQ(main->TopMessageIndex(), 3);
    EXPECT_EQ(main->lblMessage(0).Caption(), messageLog.Entries()[3].Text);
}

// The log's rows fill the pane down to the ping line, and the wheel over them (or the pane)
// scrolls three lines a notch, never past either end.
TEST_F(ChatLine, TheLogFillsThePaneAndTheWheelScrollsIt) {
    vx::screens::GameMessageLog messageLog;
    messageLog.SetMainPane(main.get());
    main->SetMessageLog(&messageLog);
    main->LoadMessageLabels();
    vx::Flags().InGame = true;
    for (int i = 0; i < 20; ++i)
        messageLog.qvcharMessage("line " + std::to_string(i), -1);
    const int rows = main->NumMessageLabels();
    EXPECT_EQ(rows, 8);
    const auto& last = main->lblMessage(rows - 1);
    EXPECT_LE(last.Top() + last.Height(), main->lblPing.Top()) << "the last row stays above the ping line";
    // Together with the check above, this fixes the number of rows: the last one ends at or above
    // the ping line, and a further one of the same height would reach it.
    EXPECT_GE(last.Top() + 2 * last.Height(), main->lblPing.Top()) << "no room for one more row";
    EXPECT_FLOAT_EQ(main->RTVScrollbarMessages().Height(), static_cast<float>(rows) * last.Height());
    const int bottom = main->TopMessageIndex();
    EXPECT_EQ(bottom, 20 - rows);
    forms::input::MouseWheel(main->lblMessage(2), 1);
    EXPECT_EQ(main->TopMessageIndex(), bottom - 3);
    EXPECT_EQ(main->lblMessage(0).Caption(), messageLog.Entries()[static_cast<std::size_t>(bottom - 3)].Text);
    forms::input::MouseWheel(main->picItemPane[5], -1);
    EXPECT_EQ(main->TopMessageIndex(), bottom);
    forms::input::MouseWheel(main->lblMessage(0), -2);
    EXPECT_EQ(main->TopMessageIndex(), bottom) << "not past the last line";
    forms::input::MouseWheel(main->lblMessage(0), 10);
    EXPECT_EQ(main->TopMessageIndex(), 0) << "not past the first line";
}

} // namespace
