// The billboard's records: both files byte for byte both ways in the server's data folder,
// damaged files refused and set aside with what came before kept, posts checked (goods, lengths,
// the poster's id), ids drawn again while taken, per-day limits and ages on the set clock (0
// meaning none), the addressee found by names, and withdrawals by their owners only.
#include "tests/server/records/records_fixture.hpp"

#include "server/records/billboard_records.hpp"
#include "server/shell/server_logs.hpp"
#include "server/shell/server_settings.hpp"

#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/support/kill_at_random.hpp"

namespace billboard_records_test {

using namespace vx::server;
using vxtest::Bytes;
using vxtest::FileBytesBuilder;

// The texts all derive from the name, and the id "ID-" plus the name is what the ownership tests
// withdraw with. The time is the fixture clock's own, so such an entry counts as posted today and
// no age limit removes it.
clsBounty Bounty(std::int32_t id, const std::string& who, const std::string& contact = "ann@example.org") {
    clsBounty b;
    b.SourceMessage = "Need a sword";
    b.Wanted = vx::BountyGoods::Item;
    b.WantedValue = 7;
    b.Offered = vx::BountyGoods::Gold;
    b.OfferedValue = 500;
    b.EMailAddress = contact;
    b.BountyID = id;
    b.SourceUserName = who;
    b.SourceCharName = who + "'s hero";
    b.QVUID = "ID-" + who;
    b.Time = "3/14/2026 3:09:26 PM";
    return b;
}

clsBaseMessage Message(std::int32_t id, const std::string& who, const std::string& text = "Hello") {
    clsBaseMessage m;
    m.MessageID = id;
    m.Message = text;
    m.UserName = who;
    m.CharacterName = who + "'s hero";
    m.QVUID = "ID-" + who;
    m.Time = "3/14/2026 3:09:26 PM";
    return m;
}

// The sender sits in the inner message and the addressee in the outer fields, so the argument
// order (from, to) is the reverse of the order in which they are filled.
clsPrivateMessage Personal(std::int32_t id, const std::string& from, const std::string& to) {
    clsPrivateMessage p;
    p.DestCharName = to + "'s hero";
    p.DestUsername = to;
    p.DestCharQVUID = "ID-" + to;
    p.Message = Message(id, from);
    return p;
}

// The poster, time and id stay empty because PostBounty fills them in; only what a client would
// choose is given here.
clsBounty Wanting(vx::BountyGoods wanted, std::int32_t wantedValue, vx::BountyGoods offered,
                  std::int32_t offeredValue) {
    clsBounty b;
    b.Wanted = wanted;
    b.WantedValue = wantedValue;
    b.Offered = offered;
    b.OfferedValue = offeredValue;
    b.SourceMessage = "comment";
    return b;
}

// This passes every check on goods: item 7 is in the fixture's table and the gold is above zero.
// Tests about limits and posters use it so that nothing else can refuse the post.
clsBounty AGoodBounty() {
    return Wanting(vx::BountyGoods::Item, 7, vx::BountyGoods::Gold, 100);
}

// The last two fields are the installation id and the host address, the two things posts are
// counted by. Ann and Bea differ in both, so the posts of one never use up the other's allowance.
const Poster kAnn{"Ann", "Ann's hero", "ID-Ann", "10.0.0.1"};
const Poster kBea{"Bea", "Bea's hero", "ID-Bea", "10.0.0.2"};

class Billboard : public vxtest::RecordsTest {
  protected:
    void SetUp() override {
        vxtest::RecordsTest::SetUp();
        auto& items = vx::RulesData();
        // The table has three places but ItemCount says two, so the known items are 7 and 9. The
        // goods cases lean on this: 8 lies between them and is not there. Random numbers are reset
        // below so that drawn ids do not depend on earlier tests.
        items.ItemTable.assign(3, vx::ItemRecord{});
        items.ItemTable[0].ItemID = 7;
        items.ItemTable[1].ItemID = 9;
        items.ItemCount = 2;
        vb::ResetRandom();
    }
    // The data folder is "program" under the test's own directory. FilePath, used in the save
    // test, leads to the system folder instead, where a file of the same name may belong to
    // something else.
    std::filesystem::path ProgramFile(const std::string& name) const { return dir.path() / "program" / name; }
    Bytes ProgramBytes(const std::string& name) const {
        const std::string text = vxtest::ReadFile(ProgramFile(name));
        return Bytes(text.begin(), text.end());
    }
    // Binary mode keeps the bytes as given; in text mode some platforms would change line ends and
    // the damage under test would be a different one.
    void WriteProgramBytes(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(ProgramFile(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// The order in the file is not the order in which the helpers set the fields. A bounty's numbers
// are its id 42, then the offered kind and value (1 for gold, 500), then the wanted kind and value
// (0 for an item, 7), so the offer comes before the wish.
TEST_F(Billboard, TheFilesAreLaidOutAsTheirFieldsInOrder) {
    BountiesFile bounties;
    bounties.bounties = {Bounty(42, "Ann")};
    const Bytes expectedBounties =
        FileBytesBuilder()
            .Text("1.00v3")
            .Long(1)
            .Texts({"ann@example.org", "Ann's hero", "Need a sword", "Ann", "3/14/2026 3:09:26 PM", "ID-Ann"})
            .Long(42)
            .Long(1)
            .Long(500)
            .Long(0)
            .Long(7);
    EXPECT_EQ(EncodeBountiesFile(bounties), expectedBounties);

    BillboardMessagesFile messages;
    messages.serverMessages = {Message(5, "Ann")};
    messages.personalMessages = {Personal(6, "Bea", "Ann")};
    // Both counts stand together ahead of the first record. A personal message is not simply an
    // addressee followed by a server message: its sender fields run character, id, text, time,
    // user, while a server message starts with the id and has the user before the text.
    const Bytes expectedMessages =
        FileBytesBuilder()
            .Text("1.00v3")
            .Long(1)
            .Long(1)
            .Texts({"ID-Ann", "Ann's hero", "Ann", "Hello", "3/14/2026 3:09:26 PM"})
            .Long(5)
            .Texts({"ID-Ann", "Ann's hero", "Ann", "Bea's hero", "ID-Bea", "Hello", "3/14/2026 3:09:26 PM",
                    "Bea"})
            .Long(6);
    EXPECT_EQ(EncodeBillboardMessagesFile(messages), expectedMessages);
    // A text is a four-byte length and its characters, so the version takes 4 + 6 = 10 bytes. One
    // four-byte count makes 14 for the bounties, two make 18 for the messages.
    EXPECT_EQ(EncodeBountiesFile({}).size(), 14u);
    EXPECT_EQ(EncodeBillboardMessagesFile({}).size(), 18u);
}

// With emptyTexts set the records are default ones that carry nothing but their ids, which tests
// texts of length zero.
struct RoundTrip {
    const char* name;
    std::string version;
    int records;
    bool emptyTexts;
};

class BillboardRoundTrips : public Billboard, public testing::WithParamInterface<RoundTrip> {};

// Encoding, decoding and encoding again must give the same bytes, which covers each stored field
// without comparing them one by one. AtEnd adds that the decoder read the file to its last byte.
TEST_P(BillboardRoundTrips, BytesComeBackExactly) {
    const RoundTrip& trip = GetParam();
    BountiesFile bounties;
    BillboardMessagesFile messages;
    bounties.version = messages.version = trip.version;
    for (int i = 0; i < trip.records; ++i) {
        const std::string who = trip.emptyTexts ? "" : "User" + std::to_string(i);
        clsBounty b = Bounty(i * 3, who, trip.emptyTexts ? "" : "x@y");
        // The default bounty replaces the one built above, id included, so the id is set again on
        // the next line. The ids must differ, since a file holding one id twice is treated as
        // damaged when read.
        if (trip.emptyTexts) b = clsBounty{};
        b.BountyID = i * 3;
        bounties.bounties.push_back(b);
        clsBaseMessage m = trip.emptyTexts ? clsBaseMessage{} : Message(i, who);
        m.MessageID = i;
        messages.serverMessages.push_back(m);
        clsPrivateMessage p = trip.emptyTexts ? clsPrivateMessage{} : Personal(i, who, "Dest");
        p.Message.MessageID = i;
        messages.personalMessages.push_back(p);
    }
    const Bytes bountyBytes = EncodeBountiesFile(bounties);
    const Bytes messageBytes = EncodeBillboardMessagesFile(messages);

    BountiesFile bountiesBack;
    vx::RecordReader bountyReader(bountyBytes, {kBountiesFileName, "", 0});
    DecodeBountiesFile(bountyReader, bountiesBack);
    EXPECT_TRUE(bountyReader.AtEnd());
    EXPECT_EQ(bountiesBack.version, trip.version);
    ASSERT_EQ(bountiesBack.bounties.size(), bounties.bounties.size());
    EXPECT_EQ(EncodeBountiesFile(bountiesBack), bountyBytes);

    BillboardMessagesFile messagesBack;
    vx::RecordReader messageReader(messageBytes, {kBillboardMessagesFileName, "", 0});
    DecodeBillboardMessagesFile(messageReader, messagesBack);
    EXPECT_TRUE(messageReader.AtEnd());
    EXPECT_EQ(messagesBack.version, trip.version);
    ASSERT_EQ(messagesBack.personalMessages.size(), messages.personalMessages.size());
    EXPECT_EQ(EncodeBillboardMessagesFile(messagesBack), messageBytes);
}

// The version is kept as read, whatever its length: the longer and the empty one must come back
// unchanged and must not shift the fields after them.
const RoundTrip kRoundTrips[] = {
    {"Empty", "1.00v3", 0, false},
    {"One", "1.00v3", 1, false},
    {"Many", "1.00v3", 25, false},
    {"EmptyTexts", "1.00v3", 3, true},
    {"LongerVersion", "2.00 beta", 2, false},
    {"EmptyVersion", "", 1, false},
};
// The row's name becomes part of the test's name, so each must be unique within its table and made
// of letters, digits or underscores. The same holds for the other tables here.
INSTANTIATE_TEST_SUITE_P(Files, BillboardRoundTrips, testing::ValuesIn(kRoundTrips),
                         [](const auto& test) { return test.param.name; });

TEST_F(Billboard, TheSaveWritesBothFilesInTheDataFolderAndStartUpReadsThemBack) {
    // Entries are kept under their id as text. Item with a number counts positions from 1, while
    // Item with a text looks up the key, so Item(1) is bounty 11 and Item("3") is bounty 3. Adding
    // 11 before 3 shows that the file is not sorted by id.
    auto& state = BillboardRecords();
    state.Bounties.Add(Bounty(11, "Ann"), "11");
    state.Bounties.Add(Bounty(3, "Bea"), "3");
    state.ServerMessages.Add(Message(8, "Ann"), "8");
    state.PersonalMessages.Add(Personal(9, "Ann", "Bea"), "9");
    EXPECT_EQ(WriteBountiesFile(), WriteResult::Written);
    EXPECT_EQ(WriteMessagesFile(), WriteResult::Written);
    EXPECT_TRUE(std::filesystem::exists(ProgramFile(kBountiesFileName)));
    EXPECT_TRUE(std::filesystem::exists(ProgramFile(kBillboardMessagesFileName)));
    EXPECT_FALSE(std::filesystem::exists(FilePath(kBillboardMessagesFileName)))
        << "the monitored chat file of that name in the system folder is another file";
    const Bytes bounties = ProgramBytes(kBountiesFileName);
    const Bytes messages = ProgramBytes(kBillboardMessagesFileName);

    // The lists are emptied first, so what is found afterwards can only have come from the files.
    // Writing again must then give identical bytes.
    ResetBillboardRecords();
    EXPECT_TRUE(ReadBountiesFile());
    EXPECT_TRUE(ReadMessagesFile());
    EXPECT_EQ(state.Bounties.Count(), 2);
    EXPECT_EQ(state.Bounties.Item(1).BountyID, 11) << "the file's order";
    EXPECT_EQ(state.Bounties.Item("3").SourceUserName, "Bea");
    EXPECT_EQ(state.PersonalMessages.Item("9").DestUsername, "Bea");
    EXPECT_EQ(WriteBountiesFile(), WriteResult::Written);
    EXPECT_EQ(WriteMessagesFile(), WriteResult::Written);
    EXPECT_EQ(ProgramBytes(kBountiesFileName), bounties);
    EXPECT_EQ(ProgramBytes(kBillboardMessagesFileName), messages);
}

TEST_F(Billboard, MissingFilesReadNothingWithoutAReport) {
    // The entry is there to show that reading empties the list even when there is no file to fill
    // it from. The result is false, but a missing file is a normal first start and so leaves
    // nothing in the error log.
    BillboardRecords().Bounties.Add(Bounty(1, "Ann"), "1");
    EXPECT_FALSE(ReadBountiesFile());
    EXPECT_FALSE(ReadMessagesFile());
    EXPECT_EQ(BillboardRecords().Bounties.Count(), 0);
    EXPECT_EQ(ErrorLogText(), "");
}

// The field kept is the number of entries that must survive the read. For the messages file it
// counts the personal messages, so the rows for that file place their records there.
struct Damage {
    const char* name;
    bool bounties;
    Bytes bytes;
    int kept;
};

class DamagedBillboardFiles : public Billboard, public testing::WithParamInterface<Damage> {};

// A damaged file is moved to its name plus ".corrupt" with its bytes untouched. The next save
// therefore writes a new file under the old name and cannot overwrite what might still be
// recovered.
TEST_P(DamagedBillboardFiles, AreReportedAndSetAsideKeepingWhatCameBefore) {
    const Damage& damage = GetParam();
    const std::string name = damage.bounties ? kBountiesFileName : kBillboardMessagesFileName;
    WriteProgramBytes(name, damage.bytes);
    EXPECT_FALSE(damage.bounties ? ReadBountiesFile() : ReadMessagesFile());
    const auto& state = BillboardRecords();
    EXPECT_EQ(damage.bounties ? state.Bounties.Count() : state.PersonalMessages.Count(), damage.kept);
    EXPECT_NE(ErrorLogText().find(name), std::string::npos) << ErrorLogText();
    EXPECT_FALSE(std::filesystem::exists(ProgramFile(name)));
    EXPECT_EQ(ProgramBytes(name + ".corrupt"), damage.bytes);
}

// Six empty texts of 4 bytes and five numbers of 4 bytes make 44 bytes. The damage table counts on
// this size.
Bytes OneBountyRecord(std::int32_t id) {
    return FileBytesBuilder().Texts({"", "", "", "", "", ""}).Long(id).Long(0).Long(0).Long(0).Long(0);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// This is a record for the second list of the messages file, eight texts and the id: 8 × 4 + 6 + 4
// = 42 bytes.
Bytes OnePersonalRecord(std::int32_t id) {
    return FileBytesBuilder().Texts({"ID-Ann", "", "", "", "", "", "", ""}).Long(id);
}

// Every row damages one thing and leaves the rest sound, so the number kept shows where reading
// stopped. In the row with the negative length, the -5 and the 40 zero bytes together fill exactly
// the 44 bytes of a second record, so the length alone is wrong and not the file's size. Bytes
// left over after the last record count as damage too, though the record itself is kept.
std::vector<Damage> Damages() {
    const Bytes head = FileBytesBuilder().Text("1.00v3");
    Bytes cut = OnePersonalRecord(9);
    // Taking two bytes off leaves half of the closing id, so the texts of the second record can
    // still be read but the record cannot be completed.
    cut.resize(cut.size() - 2);
    return {
        {"BountiesEmpty", true, {}, 0},
        {"BountiesCountBeyondTheFile", true, Join({head, FileBytesBuilder().Long(1000)}), 0},
        {"BountiesNegativeCount", true, Join({head, FileBytesBuilder().Long(-1)}), 0},
        {"BountiesNegativeTextLength", true,
         Join({head, FileBytesBuilder().Long(2), OneBountyRecord(1), FileBytesBuilder().Long(-5),
               Bytes(40, 0)}),
         1},
        {"BountiesAnIdTwice", true,
         Join({head, FileBytesBuilder().Long(2), OneBountyRecord(4), OneBountyRecord(4)}), 1},
        {"BountiesBytesAfterTheLast", true,
         Join({head, FileBytesBuilder().Long(1), OneBountyRecord(4), Bytes(3, 0)}), 1},
        {"MessagesNoCounts", false, head, 0},
        {"MessagesCountsBeyondTheFile", false, Join({head, FileBytesBuilder().Long(0).Long(50)}), 0},
        {"MessagesAnIdTwice", false,
         Join({head, FileBytesBuilder().Long(0).Long(2), OnePersonalRecord(8), OnePersonalRecord(8)}), 1},
        {"MessagesCutInTheLastRecord", false,
         Join({head, FileBytesBuilder().Long(0).Long(2), OnePersonalRecord(8), cut}), 1},
    };
}
INSTANTIATE_TEST_SUITE_P(Files, DamagedBillboardFiles, testing::ValuesIn(Damages()),
                         [](const auto& test) { return test.param.name; });

TEST_F(Billboard, APostedBountyTakesItsPosterTheTimeAndAFreshId) {
    BillboardRecords().Bounties.Add(Bounty(783226716, "Bea"), "783226716");
    // 0.5 gives the id taken above (half of the range, rounded half to even), so it is drawn again.
    vb::ScriptRandom({0.5F, 0.25F});
    // The first draw meets the taken id and the second, 0.25, gives half of it, 391613358. The new
    // bounty is Item(2) because the taken one was added first.
    EXPECT_EQ(PostBounty(kAnn, AGoodBounty()), PostResult::Recorded);
    const clsBounty& posted = BillboardRecords().Bounties.Item(2);
    EXPECT_EQ(posted.BountyID, 391613358);
    EXPECT_EQ(posted.QVUID, "ID-Ann");
    EXPECT_EQ(posted.SourceUserName, "Ann");
    EXPECT_EQ(posted.SourceCharName, "Ann's hero");
    EXPECT_EQ(posted.Time, "3/14/2026 3:09:26 PM");
}

struct PostCase {
    const char* name;
    clsBounty bounty;
    Poster poster;
    PostResult expected;
};

class BountyChecks : public Billboard, public testing::WithParamInterface<PostCase> {};

// The count is checked along with the result, so a refused post must also leave the list empty.
TEST_P(BountyChecks, RefuseWhatCannotBeAndKeepNothing) {
    EXPECT_EQ(PostBounty(GetParam().poster, GetParam().bounty), GetParam().expected);
    EXPECT_EQ(BillboardRecords().Bounties.Count(), GetParam().expected == PostResult::Recorded ? 1 : 0);
}

// The goods are valid, one gold for item 9, so only the two text lengths can decide the outcome.
clsBounty WithText(std::string comment, std::string contact) {
    clsBounty b = Wanting(vx::BountyGoods::Gold, 1, vx::BountyGoods::Item, 9);
    b.SourceMessage = std::move(comment);
    b.EMailAddress = std::move(contact);
    return b;
}

// The rows sit on the edges of each check. 65543 is 65536 + 7 and would turn into the existing
// item 7 if it were cut to 16 bits, so it must be compared at full width. The largest 32-bit
// amount of gold is allowed, zero and less are not. A text exactly at its cap passes and one
// character more fails. A poster id of blanks counts as no id.
const PostCase kBountyCases[] = {
    {"ItemForGold", Wanting(vx::BountyGoods::Item, 7, vx::BountyGoods::Gold, 1), kAnn, PostResult::Recorded},
    {"GoldForItem", Wanting(vx::BountyGoods::Gold, 2147483647, vx::BountyGoods::Item, 9), kAnn,
     PostResult::Recorded},
    {"AnItemNoTableHolds", Wanting(vx::BountyGoods::Item, 8, vx::BountyGoods::Gold, 1), kAnn,
     PostResult::BadGoods},
    {"AnItemBeyondAnInteger", Wanting(vx::BountyGoods::Item, 65543, vx::BountyGoods::Gold, 1), kAnn,
     PostResult::BadGoods},
    {"NoGold", Wanting(vx::BountyGoods::Item, 7, vx::BountyGoods::Gold, 0), kAnn, PostResult::BadGoods},
    {"NegativeGold", Wanting(vx::BountyGoods::Gold, -5, vx::BountyGoods::Item, 7), kAnn,
     PostResult::BadGoods},
    {"AThirdKind", Wanting(static_cast<vx::BountyGoods>(2), 7, vx::BountyGoods::Gold, 1), kAnn,
     PostResult::BadGoods},
    {"CommentAtItsCap", WithText(std::string(kBillboardTextCap, 'c'), std::string(kBillboardFieldCap, 'e')),
     kAnn, PostResult::Recorded},
    {"CommentOverItsCap", WithText(std::string(kBillboardTextCap + 1, 'c'), ""), kAnn, PostResult::TooLong},
    {"ContactOverItsCap", WithText("", std::string(kBillboardFieldCap + 1, 'e')), kAnn, PostResult::TooLong},
    {"APosterWithoutAnId", AGoodBounty(), Poster{"Ann", "Hero", "  ", "10.0.0.1"}, PostResult::NoPoster},
};
INSTANTIATE_TEST_SUITE_P(Posts, BountyChecks, testing::ValuesIn(kBountyCases),
                         [](const auto& test) { return test.param.name; });

TEST_F(Billboard, MessagesAreCappedAndNeedAnAddressee) {
    // Bea needs both entries: the user with her id and the character that ties the name to that
    // id. The character's key is the id and the character name joined.
    vx::server::UserRecords().RegisteredUsers.Add(RegisteredUser{"", "", "", "ID-Bea", "Bea", ""}, "ID-Bea");
    vx::server::UserRecords().RegisteredCharacters.Add(RegisteredCharacter{"ID-Bea", "Bea's hero"},
                                                       "ID-BeaBea's hero");
    EXPECT_EQ(PostServerMessage(kAnn, std::string(kBillboardTextCap, 'm')), PostResult::Recorded);
    EXPECT_EQ(PostServerMessage(kAnn, std::string(kBillboardTextCap + 1, 'm')), PostResult::TooLong);
    EXPECT_EQ(PostServerMessage(Poster{"Ann", "Hero", "", "10.0.0.1"}, "hi"), PostResult::NoPoster);
    EXPECT_EQ(PostPersonalMessage(kAnn, "Bea's hero", "", "", "hi"), PostResult::Recorded);
    EXPECT_EQ(PostPersonalMessage(kAnn, "Nobody", "", "", "hi"), PostResult::NoAddressee);
    EXPECT_EQ(PostPersonalMessage(kAnn, "", "", "   ", "hi"), PostResult::NoAddressee);
    // No character has this name, yet the answer is TooLong and not NoAddressee, so lengths are
    // checked before the addressee is looked up.
    EXPECT_EQ(PostPersonalMessage(kAnn, std::string(kBillboardFieldCap + 1, 'n'), "", "", "hi"),
              PostResult::TooLong);
    EXPECT_EQ(PostPersonalMessage(kAnn, "Bea's hero", "", "", std::string(kBillboardTextCap + 1, 'm')),
              PostResult::TooLong);
    // Of the eight posts above two were recorded, one of each kind; a refusal must leave nothing
    // behind.
    EXPECT_EQ(BillboardRecords().ServerMessages.Count(), 1);
    ASSERT_EQ(BillboardRecords().PersonalMessages.Count(), 1);
    // The post named only the character, so the addressee's id was filled in from the register.
    const clsPrivateMessage& sent = BillboardRecords().PersonalMessages.Item(1);
    EXPECT_EQ(sent.DestCharQVUID, "ID-Bea");
    EXPECT_EQ(sent.DestCharName, "Bea's hero");
    EXPECT_EQ(sent.Message.QVUID, "ID-Ann");
    EXPECT_EQ(sent.Message.Message, "hi");
}

// An empty expected id means that nobody is found.
struct Addressee {
    std::string character;
    std::string user;
    std::string expected;
};

TEST_F(Billboard, TheAddresseeIsFoundByCharacterAndUserName) {
    auto& records = vx::server::UserRecords();
    // ID-9 is left out of the users on purpose, while a character of that id is registered below.
    // That makes Ghost a character without a known owner.
    for (const auto& [id, name] : {std::pair{"ID-1", "Ann"}, {"ID-2", "Bea"}, {"ID-3", "Cid"}})
        records.RegisteredUsers.Add(RegisteredUser{"", "", "", id, name, ""}, id);
    for (const auto& [id, name] :
         {std::pair{"ID-1", "Hero"}, {"ID-2", "Hero"}, {"ID-3", "Lone"}, {"ID-9", "Ghost"}})
        records.RegisteredCharacters.Add(RegisteredCharacter{id, name}, std::string(id) + name);
    const Addressee cases[] = {
        {"Hero", "", "ID-1"},    // the first character of that name
        {"hero", "BEA", "ID-2"}, // letter case not counted, the owner named
        {"Hero", "Cid", ""},     // Cid has no character of that name
        {"Lone", "Ann", ""},     // the character belongs to another
        {"Ghost", "", "ID-9"},   // by character name alone, whoever owns it
        {"Nobody", "", ""},      {"", "", ""},
    };
    for (const Addressee& c : cases)
        EXPECT_EQ(FindAddressee(c.character, c.user), c.expected) << c.character << "/" << c.user;
}

// The field allowed is how many of six bounty posts must succeed under the setting.
struct DailyLimit {
    const char* name;
    std::int16_t perDay;
    int allowed;
};

class DailyLimits : public Billboard, public testing::WithParamInterface<DailyLimit> {};

TEST_P(DailyLimits, CountPostsPerInstallationAndDayOnTheClock) {
    Settings().Billboard.BountyPostsPerDay = GetParam().perDay;
    Settings().Billboard.MessagePostsPerDay = GetParam().perDay;
    vx::server::UserRecords().RegisteredCharacters.Add(RegisteredCharacter{"ID-Bea", "B"}, "ID-BeaB");
    int bounties = 0, messages = 0;
    // Each round offers one bounty and two messages, so without a limit all 12 messages pass. With
    // a limit of 3 the first round uses two, the server message of the second round takes the
    // third and everything after it is refused.
    for (int i = 0; i < 6; ++i) {
        bounties += PostBounty(kAnn, AGoodBounty()) == PostResult::Recorded;
        messages += PostServerMessage(kAnn, "hi") == PostResult::Recorded;
        messages += PostPersonalMessage(kAnn, "B", "", "", "hi") == PostResult::Recorded;
    }
    EXPECT_EQ(bounties, GetParam().allowed);
    EXPECT_EQ(messages, GetParam().perDay > 0 ? GetParam().allowed : 12)
        << "server and personal messages count together";
    EXPECT_EQ(PostBounty(kBea, AGoodBounty()), PostResult::Recorded) << "another installation posts on";
    EXPECT_EQ(PostBounty(Poster{"Ann", "Hero", "id-ann", "10.0.0.1"}, AGoodBounty()) == PostResult::Recorded,
              GetParam().perDay <= 0)
        << "the same installation in other letters";
    // Nine hours after 3:09:26 PM is 12:09:26 AM on the next date. The allowance is renewed by the
    // change of date and not after 24 hours.
    vb::AdvanceClock(9 * 3600.0); // past midnight
    EXPECT_EQ(PostBounty(kAnn, AGoodBounty()), PostResult::Recorded) << "a new day";
}

// Zero and a negative number act alike. Both rows expect 12 messages from one installation in a
// day, so they depend on the default ceiling, kPostsPerDayUnset, being no lower than that.
const DailyLimit kLimits[] = {{"None", 0, 6}, {"Negative", -1, 6}, {"One", 1, 1}, {"Three", 3, 3}};
INSTANTIATE_TEST_SUITE_P(Settings, DailyLimits, testing::ValuesIn(kLimits),
                         [](const auto& test) { return test.param.name; });

// With no number in the settings an installation still meets a ceiling: reached, it holds for
// the rest of the day (bounties and messages each), others post on, and a new day begins again.
TEST_F(Billboard, PostsWithoutASettingMeetTheDefaultCeilingAndItHolds) {
    Settings().Billboard.BountyPostsPerDay = 0;
    Settings().Billboard.MessagePostsPerDay = 0;
    // A bounty and a message are posted in every round and both must reach the full ceiling, which
    // fails if the two kinds share one counter.
    for (int i = 0; i < kPostsPerDayUnset; ++i) {
        ASSERT_EQ(PostBounty(kAnn, AGoodBounty()), PostResult::Recorded) << i;
        ASSERT_EQ(PostServerMessage(kAnn, "hi"), PostResult::Recorded) << i;
    }
    // Several tries in a row show that a refusal does not reset the count or let a later post slip
    // through.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PostBounty(kAnn, AGoodBounty()), PostResult::DailyLimit);
        EXPECT_EQ(PostServerMessage(kAnn, "hi"), PostResult::DailyLimit);
    }
    EXPECT_EQ(BillboardRecords().Bounties.Count(), kPostsPerDayUnset);
    EXPECT_EQ(BillboardRecords().ServerMessages.Count(), kPostsPerDayUnset);
    EXPECT_EQ(PostBounty(kBea, AGoodBounty()), PostResult::Recorded) << "another installation posts on";
    vb::AdvanceClock(24 * 3600.0);
    EXPECT_EQ(PostBounty(kAnn, AGoodBounty()), PostResult::Recorded) << "a new day";
    // Ann and Bea both had counts the day before. One entry remains, Ann's for today, so old
    // counts are dropped and the store does not grow from day to day.
    EXPECT_EQ(BillboardRecords().bountyPosts.size(), 1u) << "yesterday's counts are gone";
}

// A client that sends a new installation id with each post still meets its host's ceiling:
// a few installations' days' worth; another host posts on.
TEST_F(Billboard, AHostChangingItsInstallationIdMeetsTheHostsCeiling) {
    Settings().Billboard.BountyPostsPerDay = 2;
    Settings().Billboard.MessagePostsPerDay = 2;
    // With 2 posts a day per installation, a host may make 2 × kInstallationsPerHost. The loop
    // gives every post a new id, so no installation reaches its own limit and the last five tries
    // can be refused by the host's ceiling alone.
    const int hostCeiling = 2 * kInstallationsPerHost;
    int bounties = 0, messages = 0;
    for (int i = 0; i < hostCeiling + 5; ++i) {
        const Poster poster{"Ann", "Hero", "ID-" + std::to_string(i), "10.0.0.9"};
        bounties += PostBounty(poster, AGoodBounty()) == PostResult::Recorded;
        messages += PostServerMessage(poster, "hi") == PostResult::Recorded;
    }
    EXPECT_EQ(bounties, hostCeiling);
    EXPECT_EQ(messages, hostCeiling);
    // ID-0 has posted once from the first host, which leaves it one more under its limit of 2, so
    // the post tests the host count and not the id's.
    EXPECT_EQ(PostBounty(Poster{"Bea", "B", "ID-0", "10.0.0.10"}, AGoodBounty()), PostResult::Recorded)
        << "another host posts on, even under an id the first one used";
    vb::AdvanceClock(24 * 3600.0);
    EXPECT_EQ(PostBounty(Poster{"Ann", "Hero", "ID-new", "10.0.0.9"}, AGoodBounty()), PostResult::Recorded)
        << "a new day";
}

struct Ageing {
    const char* name;
    std::int16_t days;
    std::vector<std::int32_t> kept;
};

class Ages : public Billboard, public testing::WithParamInterface<Ageing> {};

// Old entries are taken out as part of writing, so the lists in memory are checked after the save
// and must have lost them too, not just the files.
TEST_P(Ages, EntriesOlderThanTheLimitGoAtTheSave) {
    Settings().Billboard.BountyMaxAgeDays = GetParam().days;
    Settings().Billboard.AdminMessageMaxAgeDays = GetParam().days;
    Settings().Billboard.PrivateMessageMaxAgeDays = GetParam().days;
    auto& state = BillboardRecords();
    const std::pair<std::int32_t, std::string> posted[] = {
        {1, "3/14/2026 3:09:26 PM"},  // today
        {2, "3/11/2026 11:59:59 PM"}, // three days
        {3, "3/10/2026"},             // four days, a date alone
        {4, "3/1/2026 1:00:00 AM"},   // thirteen days
        {5, "not a time"},            // never aged out
    };
    for (const auto& [id, time] : posted) {
        clsBounty b = Bounty(id, "Ann");
        b.Time = time;
        state.Bounties.Add(b, std::to_string(id));
        clsBaseMessage m = Message(id, "Ann");
        m.Time = time;
        state.ServerMessages.Add(m, std::to_string(id));
        clsPrivateMessage p = Personal(id, "Ann", "Bea");
        p.Message.Time = time;
        state.PersonalMessages.Add(p, std::to_string(id));
    }
    EXPECT_EQ(WriteBountiesFile(), WriteResult::Written);
    EXPECT_EQ(WriteMessagesFile(), WriteResult::Written);
    // The three collections hold different types with the id in different places, so the caller
    // passes in how to get it. The order is kept, which means the comparison also checks that
    // removal does not shuffle the entries.
    const auto ids = [](auto& collection, auto id) {
        std::vector<std::int32_t> out;
        for (const auto& item : collection)
            out.push_back(id(item));
        return out;
    };
    EXPECT_EQ(ids(state.Bounties, [](const clsBounty& b) { return b.BountyID; }), GetParam().kept);
    EXPECT_EQ(ids(state.ServerMessages, [](const clsBaseMessage& m) { return m.MessageID; }),
              GetParam().kept);
    EXPECT_EQ(ids(state.PersonalMessages, [](const clsPrivateMessage& p) { return p.Message.MessageID; }),
              GetParam().kept);
}

// An entry exactly at the limit stays: with three days, entry 2 is kept and entry 3, one day
// older, goes. Entry 5 is in every row because its time cannot be read as a date and so has no
// age.
const Ageing kAges[] = {
    {"NoLimit", 0, {1, 2, 3, 4, 5}},
    {"ThreeDays", 3, {1, 2, 5}},
    {"OneDay", 1, {1, 5}},
    {"AYear", 365, {1, 2, 3, 4, 5}},
};
INSTANTIATE_TEST_SUITE_P(Settings, Ages, testing::ValuesIn(kAges),
                         [](const auto& test) { return test.param.name; });

TEST_F(Billboard, WithdrawalsAreForTheirOwnersOnly) {
    auto& state = BillboardRecords();
    state.Bounties.Add(Bounty(1, "Ann"), "1");
    state.PersonalMessages.Add(Personal(2, "Ann", "Bea"), "2");
    state.PersonalMessages.Add(Personal(3, "Ann", "Bea"), "3");
    // The administrator's message has an empty sender id. An empty id given by a caller would
    // equal it in a plain comparison, so it has to be refused before the owners are compared.
    clsPrivateMessage fromAdmin = Personal(4, "", "Bea");
    fromAdmin.Message.QVUID = "";
    state.PersonalMessages.Add(fromAdmin, "4");

    EXPECT_EQ(WithdrawBounty("ID-Bea", "1"), Withdrawal::Refused);
    EXPECT_EQ(WithdrawBounty("", "1"), Withdrawal::Refused);
    // Unknown means that no entry has this key, Refused that there is one but it belongs to
    // someone else. The last withdrawal below gives Unknown for the same reason, as its entry has
    // just been removed.
    EXPECT_EQ(WithdrawBounty("ID-Ann", "77"), Withdrawal::Unknown);
    EXPECT_EQ(WithdrawBounty("ID-Ann", "1"), Withdrawal::Removed);

    EXPECT_EQ(WithdrawPersonalMessage("ID-Cid", "2"), Withdrawal::Refused) << "neither addressee nor sender";
    EXPECT_EQ(WithdrawPersonalMessage("", "4"), Withdrawal::Refused) << "an empty id is no one";
    EXPECT_EQ(WithdrawPersonalMessage("ID-Cid", "4"), Withdrawal::Refused)
        << "the administrator's, not Cid's";
    EXPECT_EQ(WithdrawPersonalMessage("ID-Bea", "2"), Withdrawal::Removed) << "the addressee";
    EXPECT_EQ(WithdrawPersonalMessage("ID-Ann", "3"), Withdrawal::Removed) << "the sender";
    EXPECT_EQ(WithdrawPersonalMessage("ID-Bea", "4"), Withdrawal::Removed);
    EXPECT_EQ(WithdrawPersonalMessage("ID-Bea", "4"), Withdrawal::Unknown);
    EXPECT_EQ(state.PersonalMessages.Count(), 0);
}

// With no sender id, the addressee is the only one who can withdraw such a message. Its time is a
// date without the hour, unlike that of a user's post, and the age check has to read both forms.
TEST_F(Billboard, TheAdministratorsMessageHasNoSenderId) {
    PostAdministratorMessage("Bea", "ID-Bea", "Welcome");
    ASSERT_EQ(BillboardRecords().PersonalMessages.Count(), 1);
    const clsPrivateMessage& sent = BillboardRecords().PersonalMessages.Item(1);
    EXPECT_EQ(sent.DestCharName, "X");
    EXPECT_EQ(sent.DestCharQVUID, "ID-Bea");
    EXPECT_EQ(sent.Message.UserName, "#SERVER ADMINISTRATOR#");
    EXPECT_EQ(sent.Message.QVUID, "");
    EXPECT_EQ(sent.Message.Time, "3/14/2026");
}

TEST_F(Billboard, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    auto& bounties = BillboardRecords().Bounties;
    bounties.Add(Bounty(1, "Ann"), "1");
    ASSERT_EQ(WriteBountiesFile(), WriteResult::Written);
    const Bytes oldBytes = ProgramBytes(kBountiesFileName);
    // The old file holds one bounty and the new one 399, so the two cannot be confused and the
    // write has some length in which to be interrupted.
    for (int i = 2; i < 400; ++i)
        bounties.Add(Bounty(i, "User" + std::to_string(i)), std::to_string(i));
    BountiesFile newFile;
    for (const clsBounty& bounty : bounties)
        newFile.bounties.push_back(bounty);
    // The expected new bytes are encoded beforehand from the same entries in the same order. All
    // of them carry today's time, so the save ages none out and the two can match exactly.
    const Bytes newBytes = EncodeBountiesFile(newFile);
    vxtest::KillWhileWriting(
        12, 79, [] { WriteBountiesFile(); },
        [&](int kill) {
            // The file is compared whole after each kill. A mixture, a shortened file or a missing
            // one equals neither version and fails.
            const Bytes now = ProgramBytes(kBountiesFileName);
            EXPECT_TRUE(now == oldBytes || now == newBytes)
                << "kill " << kill << ": " << now.size() << " bytes";
        });
}

TEST_F(Billboard, AFailedWriteIsReportedAndKeepsTheEntries) {
    BillboardRecords().Bounties.Add(Bounty(1, "Ann"), "1");
    // Removing the data folder leaves no place to write to. Both saves must answer Failed and
    // return normally, and the entries stay in memory so that a later save can still store them.
    std::filesystem::remove_all(dir.path() / "program");
    EXPECT_EQ(WriteBountiesFile(), WriteResult::Failed);
    EXPECT_EQ(WriteMessagesFile(), WriteResult::Failed);
    EXPECT_EQ(BillboardRecords().Bounties.Count(), 1);
    EXPECT_NE(ErrorLogText().find("WriteBountiesFile"), std::string::npos) << ErrorLogText();
}

} // namespace billboard_records_test
