/*
 * Checks the story index and the news log in two modes: kept in files on disk, and connected,
 * where questions and writes go to the server as messages. The story tests seal a file under the
 * owner value set in SetUp, call the check or write function and compare index, bytes and reports.
 * The news tests write entries and then compare both files or read the entries back, some after
 * moving the clock or damaging a file. The connected tests build on the news fixture: a pump
 * handler moves the clock and may put a reply into the shared reply state that the waiting call
 * polls.
 */
#include "client/records/record_replies.hpp"
#include "client/records/reply_wait.hpp"
#include "client/records/story_news.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;
using vxtest::Bytes;
using Messages = std::vector<std::vector<std::string>>;

class StoryIndexTest : public vxtest::RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        // StoryData opens the file with this same value, so the two must stay equal.
        vx::System().SystemOwnerValue = 0x1234;
    }
    std::optional<Bytes> StoryData() const { return Unseal(vx::kStoryIndexFileName, 0x1234); }
};

TEST_F(StoryIndexTest, AFirstMarkOnAnEmptyFileLeavesNoCurrentIndex) {
    ASSERT_EQ(vx::qvWriteStoryIndex(8), 0);
    // The first Integer is the current index, -1 for none, and the done marks follow it. A mark on
    // an absent file needs the -1 in front, or the 8 would be read as the current index.
    EXPECT_EQ(StoryData(), ByteBuilder{}.I(-1).I(8).bytes);
}

TEST_F(StoryIndexTest, TheCurrentIndexIsSetInPlaceAndMarksAppend) {
    ASSERT_EQ(vx::qvWriteStoryIndex(-1, true), 0);
    ASSERT_EQ(vx::qvWriteStoryIndex(3), 0);
    // Overwrites the first Integer, -1 becoming 5, while the mark behind it stays where it is.
    ASSERT_EQ(vx::qvWriteStoryIndex(5, true), 0);
    // A mark already in the list is appended again, so the list may hold duplicates.
    ASSERT_EQ(vx::qvWriteStoryIndex(3), 0);
    EXPECT_EQ(StoryData(), ByteBuilder{}.I(5).I(3).I(3).bytes);
}

struct StoryCheck {
    std::string name;
    Bytes data;
    std::int16_t asked;
    bool current;
    bool result;
    // The index is passed by reference: asking for the current one overwrites it, asking whether
    // one is done leaves it alone.
    std::int16_t after;
};

class StoryChecks : public StoryIndexTest, public testing::WithParamInterface<StoryCheck> {};

TEST_P(StoryChecks, ReadTheFile) {
    const auto& c = GetParam();
    Seal(vx::kStoryIndexFileName, c.data, 0x1234);
    std::int16_t index = c.asked;
    EXPECT_EQ(vx::qvCheckStoryIndex(index, c.current), c.result);
    EXPECT_EQ(index, c.after);
    EXPECT_TRUE(reports_.empty());
}
// A 6 in the first place is the current index and no done mark, hence the false in the second
// case. An unset current index still returns true and hands back -1, so the return value alone
// does not tell that a story is current.
INSTANTIATE_TEST_SUITE_P(
    StoryIndex, StoryChecks,
    testing::Values(StoryCheck{"CurrentOnly", ByteBuilder{}.I(6).bytes, 0, true, true, 6},
                    StoryCheck{"DoneOnACurrentOnlyFile", ByteBuilder{}.I(6).bytes, 6, false, false, 6},
                    StoryCheck{"DoneListed", ByteBuilder{}.I(-1).I(2).I(9).bytes, 9, false, true, 9},
                    StoryCheck{"DoneNotListed", ByteBuilder{}.I(-1).I(2).I(9).bytes, 4, false, false, 4},
                    StoryCheck{"NoCurrentYet", ByteBuilder{}.I(-1).bytes, 3, true, true, -1}),
    vxtest::ParamName{});

TEST_F(StoryIndexTest, AMissingFileHasNothingDone) {
    std::int16_t index = 2;
    EXPECT_FALSE(vx::qvCheckStoryIndex(index));
    EXPECT_FALSE(vx::qvCheckStoryIndex(index, true));
    // With no file there is nothing to hand back, so the caller's value must survive even the
    // question for the current index.
    EXPECT_EQ(index, 2);
}

TEST_F(StoryIndexTest, ADamagedFileIsReportedAndNotExtended) {
    // Two bytes of Integer and one letter make three bytes, which is no whole number of Integers.
    Seal(vx::kStoryIndexFileName, ByteBuilder{}.I(1).T("x").bytes, 0x1234);
    const auto before = ReadDisk(Path(vx::kStoryIndexFileName));
    std::int16_t index = 1;
    EXPECT_FALSE(vx::qvCheckStoryIndex(index));
    // A mark appended after three bytes would start at an odd offset and be read as halves of two
    // Integers, so the writer refuses as the reader does.
    EXPECT_NE(vx::qvWriteStoryIndex(4), 0);
    EXPECT_EQ(ReadDisk(Path(vx::kStoryIndexFileName)), before);
    ASSERT_FALSE(reports_.empty());
    EXPECT_THAT(reports_[0], HasSubstr("odd byte"));
}

TEST_F(StoryIndexTest, AFileOfAnotherOwnerIsNotWritten) {
    Seal(vx::kStoryIndexFileName, ByteBuilder{}.I(1).bytes, 0x777);
    // The file is sealed under 0x777 and cannot be opened with 0x1234. The write ends with -2 and
    // a report instead of replacing the other owner's marks.
    EXPECT_EQ(vx::qvWriteStoryIndex(4), -2);
    EXPECT_THAT(reports_, testing::Contains("Decrypt Error WriteStoryIndex!"));
}

// ---- news -----------------------------------------------------------------------------------

class NewsTest : public vxtest::RecordsFixture {
  protected:
    // Pads each name with blanks to 30 characters, as stored, so the phrase tests also prove that
    // the padding is trimmed. Names must not be longer than 30, because the pad length is an
    // unsigned difference.
    void Party(std::vector<std::string> names) {
        vx::Party().PartyCharacters.assign(names.size(), vx::CharacterRecord{});
        for (std::size_t i = 0; i < names.size(); ++i)
            vx::Party().PartyCharacters[i].Name = names[i] + std::string(30 - names[i].size(), ' ');
    }
};

TEST_F(NewsTest, TheFirstEntryStartsBothFiles) {
    std::string text = "The gate opened";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    // After the count, an entry is its whole day number as a Long and then its text with a length
    // in front.
    EXPECT_EQ(ReadPlain(vx::kNewsFile), ByteBuilder{}.I(1).L(45000).Counted("The gate opened").bytes);
    // Positions count bytes from 1, so the first entry, behind the two bytes of the count, is at
    // 3.
    EXPECT_EQ(ReadPlain(vx::kNewsIndexFile), ByteBuilder{}.I(1).L(3).bytes);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 1);
}

TEST_F(NewsTest, TheSecondEntryIsIndexedAtItsPosition) {
    std::string a = "one", b = "two";
    ASSERT_TRUE(vx::qvWriteNewsEntry(a));
    ASSERT_TRUE(vx::qvWriteNewsEntry(b));
    // The first entry takes 4 bytes of day, 2 of length and 3 of text, so the second begins at 3 +
    // 9 = 12.
    EXPECT_EQ(ReadPlain(vx::kNewsIndexFile), ByteBuilder{}.I(2).L(3).L(12).bytes);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 2);
    EXPECT_EQ(vx::qvReadNewsEntry(2), "(Today) two");
}

struct AgeCase {
    std::string name;
    double daysLater;
    std::string prefix;
};

class NewsAges : public NewsTest, public testing::WithParamInterface<AgeCase> {};

TEST_P(NewsAges, PrefixTheEntry) {
    std::string text = "old news";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    // Ages are differences of whole days: 45000.5 + 0.4 = 45000.9 is still day 45000 and reads as
    // today.
    vb::SetClock(45000.5 + GetParam().daysLater);
    EXPECT_EQ(vx::qvReadNewsEntry(1), GetParam().prefix + "old news");
}
// One day has its own singular wording, and a clock set back gives a negative age instead of being
// held at 0.
INSTANTIATE_TEST_SUITE_P(News, NewsAges,
                         testing::Values(AgeCase{"Today", 0.4, "(Today) "},
                                         AgeCase{"Yesterday", 1, "(1 day ago) "},
                                         AgeCase{"ThreeDays", 3, "(3 days ago) "},
                                         AgeCase{"ClockBehind", -2, "(-2 days ago) "}),
                         vxtest::ParamName{});

struct PhraseCase {
    std::string name;
    std::vector<std::string> party;
    std::int16_t active;
    std::string text;
    std::string expanded;
};

class PartyPhrases : public NewsTest, public testing::WithParamInterface<PhraseCase> {};

TEST_P(PartyPhrases, AreStoredAndReturned) {
    const auto& c = GetParam();
    Party(c.party);
    vx::Party().ActiveCharacter = c.active;
    std::string text = c.text;
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    // The call expands the markers in the caller's own string, which is why a variable is passed.
    EXPECT_EQ(text, c.expanded);
    EXPECT_EQ(vx::qvReadNewsEntry(1), "(Today) " + c.expanded);
}
// Two plus signs become the whole party and two asterisks the active member. Text put in for a
// marker is not searched again, or the name Ze++** would be expanded inside itself.
INSTANTIATE_TEST_SUITE_P(
    News, PartyPhrases,
    testing::Values(PhraseCase{"One", {"Ann"}, 0, "++ won", "\"Ann\" won"},
                    PhraseCase{"Two", {"Ann", "Bo"}, 0, "++ won", "the party of \"Ann\", and \"Bo\" won"},
                    PhraseCase{"Three", {"A", "B", "C"}, 0, "++!", "the party of \"A\", \"B\", and \"C\"!"},
                    PhraseCase{"Active", {"Ann", "Bo"}, 1, "** fled", "\"Bo\" fled"},
                    PhraseCase{"Both", {"Ann"}, 0, "++ and ** and ++", "\"Ann\" and \"Ann\" and \"Ann\""},
                    PhraseCase{
                        "NameHoldingMarkers", {"Ze++**"}, 0, "++ met **", "\"Ze++**\" met \"Ze++**\""}),
    vxtest::ParamName{});

TEST_F(NewsTest, AnEntryBeyondTheIndexIsReported) {
    std::string text = "only";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    EXPECT_EQ(vx::qvReadNewsEntry(2), "");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("news entry 2 is not in the index"));
}

TEST_F(NewsTest, ADamagedNewsFileIsRefusedAndKept) {
    // The count claims 4 entries, but the six bytes behind it hold only one entry with an empty
    // text.
    const Bytes damaged = ByteBuilder{}.I(4).L(1).I(0).bytes;
    WritePlain(vx::kNewsFile, damaged);
    std::string text = "lost";
    EXPECT_FALSE(vx::qvWriteNewsEntry(text));
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 0);
    EXPECT_EQ(ReadPlain(vx::kNewsFile), damaged);
    // The news file is checked before the index is touched, so a refused write leaves no index
    // behind.
    EXPECT_FALSE(Exists(vx::kNewsIndexFile));
    ASSERT_FALSE(reports_.empty());
    EXPECT_THAT(reports_[0], HasSubstr("news entry count 4 out of range"));
}

TEST_F(NewsTest, AnIndexPositionThatBeginsNoEntryIsReported) {
    std::string text = "x";
    ASSERT_TRUE(vx::qvWriteNewsEntry(text));
    // The entry begins at 3; position 4 lies inside its day number, where reading on would give a
    // false date and length.
    WritePlain(vx::kNewsIndexFile, ByteBuilder{}.I(1).L(4).bytes);
    EXPECT_EQ(vx::qvReadNewsEntry(1), "");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("begins no entry"));
}

// ---- connected ------------------------------------------------------------------------------

class ConnectedRecordsTest : public NewsTest {
  protected:
    void SetUp() override {
        NewsTest::SetUp();
        users_.connected = true;
    }
    // The server answers on the `atPump`th pump; every pump lets a second pass.
    void AnswerOnPump(int atPump, std::function<void()> answer) {
        // The queue raises its counter before it runs the handler, so pumps count from 1. The
        // answer is captured by value because the handler outlives this call.
        queue_.onPump = [this, atPump, answer] {
            vb::AdvanceClock(1.0);
            if (queue_.pumps == atPump) answer();
        };
    }
    void NeverAnswer() {
        // Half-second steps turn a time limit into a pump count: five seconds take 10 pumps and
        // three seconds take 6.
        queue_.onPump = [] { vb::AdvanceClock(0.5); };
    }
};

TEST_F(ConnectedRecordsTest, TheCurrentIndexIsAskedAndWaitedFor) {
    AnswerOnPump(2, [] { vx::RecordReplies().CurrentStoryReply = 12; });
    std::int16_t index = 0;
    EXPECT_TRUE(vx::qvCheckStoryIndex(index, true));
    EXPECT_EQ(index, 12);
    EXPECT_EQ(Sent(), (Messages{{"38", "0", "0", "True"}}));
    // The server's answer is handed back but not stored on disk.
    EXPECT_FALSE(Exists(vx::kStoryIndexFileName));
}

TEST_F(ConnectedRecordsTest, AStoryQuestionWithoutAnAnswerEndsAfterFiveSeconds) {
    NeverAnswer();
    std::int16_t index = 7;
    EXPECT_FALSE(vx::qvCheckStoryIndex(index, true));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(queue_.pumps, 10);
    // The done question has the same limit of ten pumps, which brings the total to 20.
    EXPECT_FALSE(vx::qvCheckStoryIndex(index));
    EXPECT_EQ(queue_.pumps, 20);
}

TEST_F(ConnectedRecordsTest, ADoneAnswerIsCachedForFiveSeconds) {
    // The done answer is kept under the index as text and stamped with the time it arrived, which
    // decides how long it counts.
    AnswerOnPump(1, [] { vx::RecordReplies().StoryInfoCache["4"] = {4, vb::MonotonicSeconds(), true}; });
    std::int16_t index = 4;
    EXPECT_TRUE(vx::qvCheckStoryIndex(index));
    const int pumps = queue_.pumps;
    vb::AdvanceClock(3.0);
    EXPECT_TRUE(vx::qvCheckStoryIndex(index));
    EXPECT_EQ(queue_.pumps, pumps) << "answered from the cache before any pump";
    // The question is sent again even when the cache answers it.
    EXPECT_EQ(Sent(), (Messages{{"38", "0", "4", "False"}, {"38", "0", "4", "False"}}));
    vb::AdvanceClock(3.0);
    NeverAnswer();
    // The stamp is now 3 + 3 = 6 seconds old, past the limit of 5, and no new answer comes.
    EXPECT_FALSE(vx::qvCheckStoryIndex(index)) << "a stale answer counts no more";
}

TEST_F(ConnectedRecordsTest, MidnightEndsNoWait) {
    vb::SetClock(45000.0 - 1.0 / 86400.0); // one second before midnight
    // The pumps carry the clock over midnight before the answer comes on the third. A wait
    // measured by the time of day would see it fall back to zero and misjudge the time passed.
    AnswerOnPump(3, [] { vx::RecordReplies().NewsCountReply = 9; });
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 9);
}

TEST_F(ConnectedRecordsTest, TheNewsCountWaitsThreeSeconds) {
    NeverAnswer();
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 0);
    EXPECT_EQ(queue_.pumps, 6);
    EXPECT_EQ(Sent(), (Messages{{"38", "2"}}));
}

TEST_F(ConnectedRecordsTest, ANewsEntryComesFromTheCacheUnchanged) {
    AnswerOnPump(2, [] {
        vx::RecordReplies().NewsInfoCache["3"] = {3, "(2 days ago) Fire!", vb::MonotonicSeconds()};
    });
    // The cached text already carries its age, so no second prefix may be put in front.
    EXPECT_EQ(vx::qvReadNewsEntry(3), "(2 days ago) Fire!");
    EXPECT_EQ(Sent(), (Messages{{"38", "3", "3"}}));
    NeverAnswer();
    EXPECT_EQ(vx::qvReadNewsEntry(4), "");
}

TEST_F(ConnectedRecordsTest, WritesAreSentAndTouchNoFile) {
    Party({"Ann", "Bo"});
    vx::Party().ActiveCharacter = 1;
    std::string text = "++ met **";
    EXPECT_TRUE(vx::qvWriteNewsEntry(text));
    EXPECT_EQ(vx::qvWriteStoryIndex(6, true), 0);
    EXPECT_EQ(vx::qvWriteStoryIndex(7), 0);
    // The markers are expanded before sending, so the message holds finished text. The last field
    // of a story write is -1 for the current index and 0 for a done mark.
    EXPECT_EQ(Sent(), (Messages{{"38", "4", "the party of \"Ann\", and \"Bo\" met \"Bo\""},
                                {"38", "1", "6", "-1"},
                                {"38", "1", "7", "0"}}));
    // Writes wait for no reply, so the queue is not pumped.
    EXPECT_EQ(queue_.pumps, 0);
    EXPECT_FALSE(Exists(vx::kNewsFile));
    EXPECT_FALSE(Exists(vx::kStoryIndexFileName));
}

} // namespace
