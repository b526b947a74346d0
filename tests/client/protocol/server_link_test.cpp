// The one way to the game server: the code and the fields apart, texts apart from raw bytes;
// a message that did not go out is reported, by the default link too, never passed off as sent.
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

namespace {

using vx::MessageField;

TEST(ServerLink, WithoutAConnectionTheSendIsReportedNotAvailable) {
    try {
        vx::LinkToServer().Send(vx::MessageCode::CastSpell, {MessageField::Text("1")});
        FAIL() << "the default link answered as if it had sent";
    } catch (const vb::RuntimeError& error) {
        EXPECT_EQ(error.number(), vb::ErrObjectRequired);
        EXPECT_EQ(error.description(), "The game server connection is not available");
    }
    EXPECT_FALSE(vx::TrySendToServer(vx::MessageCode::CastSpell, {}));
}

struct SendCase {
    std::string name;
    bool refuse;
    bool sent;
};
const SendCase kSends[] = {{"Written", false, true}, {"Refused", true, false}};
class Sends : public testing::TestWithParam<SendCase> {};

TEST_P(Sends, KeepTheCodeAndTheFieldsApartOrReportTheFailure) {
    vxtest::RecordingServerLink link;
    link.refuse = GetParam().refuse;
    vx::ScopedService<vx::ServerLink> installed(link);
    const std::vector<MessageField> fields{MessageField::Text("Bör"), MessageField::Raw({1, 2, 3})};
    EXPECT_EQ(vx::TrySendToServer(vx::MessageCode::SharedDungeon, fields), GetParam().sent);
    if (!GetParam().sent) {
        EXPECT_THROW(vx::LinkToServer().Send(vx::MessageCode::SharedDungeon, fields), vb::RuntimeError);
        EXPECT_TRUE(link.sent.empty());
        return;
    }
    vx::LinkToServer().Send(vx::MessageCode::Echo, {});
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], (std::vector<MessageField>{MessageField::Text("36"), fields[0], fields[1]}));
    EXPECT_EQ(link.sent[1], (std::vector<MessageField>{MessageField::Text("45")}));
}
INSTANTIATE_TEST_SUITE_P(Link, Sends, testing::ValuesIn(kSends), vxtest::ParamName());

TEST(ServerLink, TextFieldsAndTheTravellingText) {
    EXPECT_EQ(vx::TextFields({"23", ""}),
              (std::vector<MessageField>{MessageField::Text("23"), MessageField::Text("")}));
    // Texts convert; raw bytes go two to a code unit, an odd last byte alone.
    EXPECT_EQ(vx::ServerMessageText(40, {MessageField::Text("\xe9"), MessageField::Raw({0x41, 0x42, 0x43})}),
              std::u16string(u"40~!:\u00e9~!:") + char16_t(0x4241) + char16_t(0x43));
}

} // namespace
