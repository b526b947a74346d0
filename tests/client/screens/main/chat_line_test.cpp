// The chat line's parser as a table: what each typed line becomes, the fields that would
// be sent, and every refusal.
#include "client/screens/main/chat_line.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using vx::ChatKind;
using vx::screens::ChatLine;
using Action = ChatLine::Action;

// One row of the table: a typed line and the result the parser must give for it. What `text` means
// depends on `action`: the message to send, the upper-cased command for GameInfo, or the refusal
// shown to the player.
struct ChatCase {
    const char* name;
    std::string typed;
    Action action;
    ChatKind kind;
    int target;
    std::string text;
    // Defaults to a party of one, so a row names it only when it needs company: "/p hold" is
    // refused with 1 and sent with 2.
    int partyMembers = 1;
};

// The order of the players matters. "pip" begins both Pipkin and Pip, and the row "/wpip  psst"
// expects 12, so Pipkin must stay ahead of Pip.
const vx::screens::ChatContext kContext{"Brannock", 1, {{"Ysolde", 11}, {"Pipkin", 12}, {"Pip", 13}}};

const std::vector<ChatCase> kCases = {
    {"empty_does_nothing", "", Action::Nothing, ChatKind::Say, -1, ""},
    {"plain_talk", "hello all", Action::Send, ChatKind::Say, -1, "hello all"},
    {"other_slash_commands_are_said_whole", "/x marks", Action::Send, ChatKind::Say, -1, "/x marks"},
    {"help", "/?", Action::Help, ChatKind::Say, -1, ""},
    {"game_info_in_upper_case", "/g", Action::GameInfo, ChatKind::Say, -1, "/G"},
    {"character_data", "/c please", Action::GameInfo, ChatKind::Say, -1, "/C PLEASE"},
    {"whisper_to_the_first_match", "/w ysol hi there", Action::Send, ChatKind::Whisper, 11, "hi there"},
    {"whisper_without_a_blank", "/wpip  psst", Action::Send, ChatKind::Whisper, 12, "psst"},
    {"whisper_a_word_sends_nothing_else", "/W Pipkin", Action::Send, ChatKind::Whisper, 12, ""},
    {"whisper_two_letters_has_no_name", "/w Pi", Action::Refuse, ChatKind::Say, -1,
     "SendMessage: Error -- no name defined!"},
    {"whisper_to_yourself", "/w brannock hi", Action::Refuse, ChatKind::Say, -1,
     "SendMessage: You cannot select yourself!"},
    {"whisper_to_nobody", "/w Zed hi", Action::Refuse, ChatKind::Say, -1,
     "SendMessage: Player 'Zed' not found!"},
    {"ignore", "/i ysolde", Action::Send, ChatKind::Ignore, 11, ""},
    {"area", "/a  look here ", Action::Send, ChatKind::Area, -1, "look here"},
    {"action", "/me waves", Action::Send, ChatKind::Action, -1, "waves"},
    {"slash_m_and_another_letter_is_talk", "/mx waves", Action::Send, ChatKind::Say, -1, "/mx waves"},
    {"party_of_one", "/p hold", Action::Refuse, ChatKind::Say, -1, "SendMessage: No party!"},
    {"party", "/p hold", Action::Send, ChatKind::Party, -1, "hold", 2},
    {"reserved_separator", "a~!:b", Action::Refuse, ChatKind::Say, -1,
     "SendMessage: Message contains reserved characters!"},
    {"reserved_frame_mark_in_a_name", "/w a|||b hi", Action::Refuse, ChatKind::Say, -1,
     "SendMessage: Message contains reserved characters!"},
};

class ChatParser : public testing::TestWithParam<ChatCase> {};

TEST_P(ChatParser, TurnsTheLineIntoACommandAMessageOrARefusal) {
    const auto& c = GetParam();
    // The shared context is const, so each case changes the party size in its own copy.
    auto context = kContext;
    context.partyMembers = c.partyMembers;
    const ChatLine line = vx::screens::ParseChatLine(c.typed, context);
    EXPECT_EQ(line.action, c.action);
    // Checked for every action, so Nothing and Help must leave the text empty.
    EXPECT_EQ(line.text, c.text);
    // Kind and target are compared only for a line that is sent. In the other rows Say and -1 are
    // just fillers, and a wrong value there would not fail the test.
    if (c.action == Action::Send) {
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.target, c.target);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ChatParser, testing::ValuesIn(kCases), vxtest::ParamName());

} // namespace
