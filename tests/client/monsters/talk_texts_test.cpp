// Talk texts: a table of texts, listeners and the answers each listener gets, the
// garbling of quoted speech, and the errors that end an interpretation.
#include <gtest/gtest.h>

#include <map>

#include "client/data/info_files.hpp"
#include "client/monsters/talk_texts.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

// Checks how a talk text is turned into the answer one character hears. A Listener describes that
// character; Become writes it over the party's leader, and Answer then interprets a text for the
// leader at a given language skill. Quoted speech goes through FakeLanguages, which SetUp installs
// as the speech service, and errors show up in the fixture's reports_. Become has to run before
// Answer, because the conditions in a text are tested against the leader's record.
struct Listener {
    std::int16_t race = 1, alignment = 0, sex = 0, guild = 0;
    std::map<int, std::int16_t> guildLevels;
    std::int16_t itemId = -1;      // carried in slot 7
    std::int16_t companionId = -1; // in companion slot 2
};

struct TalkCase {
    const char* text;
    Listener listener;
    const char* answer;
};

Listener Race(std::int16_t race) {
    Listener l;
    l.race = race;
    return l;
}
Listener Aligned(std::int16_t alignment, std::int16_t sex = 0, std::int16_t race = 1) {
    Listener l;
    l.alignment = alignment;
    l.sex = sex;
    l.race = race;
    return l;
}
// The current guild and the guild levels are set apart, so a case can hold a level in a guild that
// is not the current one, or the reverse.
Listener InGuild(std::int16_t guild, std::map<int, std::int16_t> levels) {
    Listener l;
    l.guild = guild;
    l.guildLevels = std::move(levels);
    return l;
}
Listener Carrying(std::int16_t id) {
    Listener l;
    l.itemId = id;
    return l;
}
Listener WithCompanion(std::int16_t id) {
    Listener l;
    l.companionId = id;
    return l;
}

// Garbles by upper-casing, so a test sees what went through it.
class FakeLanguages : public vx::SpeechLanguages {
  public:
    std::string LanguageName(int language) override {
        // Language 2 is the only one known here; any other raises a subscript error, as an index
        // outside a table would. The name is padded so that the expected answers show it trimmed.
        if (language != 2) vb::Raise(vb::ErrSubscript);
        return "  Orcish   ";
    }
    std::string Translate(const std::string& text, int language, int skill) override {
        calls.push_back(std::to_string(language) + "/" + std::to_string(skill));
        return vb::UCase(text);
    }
    std::vector<std::string> calls;
};

class TalkTextsTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::InstallService<vx::SpeechLanguages>(&languages_);
        vx::RulesData().ItemTable = {vx::ItemRecord{}, vx::ItemRecord{}, vx::ItemRecord{}};
        vx::RulesData().ItemTable[2].ItemID = 57;
        vx::RulesData().ItemCount = 2;
        // The order matters: Become names these kinds by row, 0 for the Imp and 1 for the Cat,
        // while a text names them by id, as in C112.
        AddKind(Kind("Imp", 40));
        AddKind(Kind("Cat", 112));
    }
    void TearDown() override {
        // The service points at a member of this fixture, so it is taken out before the fixture is
        // destroyed.
        vx::InstallService<vx::SpeechLanguages>(nullptr);
        MonsterTest::TearDown();
    }
    void Become(const Listener& l) {
        vx::CharacterRecord& c = Leader();
        c = vx::CharacterRecord{};
        c.Race = l.race;
        c.Alignment = l.alignment;
        c.Sex = l.sex;
        c.CurrentGuild = l.guild;
        for (const auto& [guild, level] : l.guildLevels)
            c.Guilds[static_cast<std::size_t>(guild)].Level = level;
        // A cleared record holds zeros, and row 0 is a real entry (the Imp among the kinds), so
        // empty slots must be marked with -1.
        for (auto& entry : c.Inventory)
            entry.TableIndex = -1;
        if (l.itemId == 57) c.Inventory[7].TableIndex = 2;
        for (auto& companion : c.Companions)
            companion.MonsterType = -1;
        c.Companions[0].MonsterType = 0; // an Imp in every party
        if (l.companionId == 112) c.Companions[2].MonsterType = 1;
    }
    std::string Answer(const std::string& text, int skill = 0) {
        return vx::TalkAnswer(text, 0, [skill] { return skill; });
    }
    FakeLanguages languages_;
};

TEST_F(TalkTextsTest, EachListenerGetsTheAnswerItsConditionsChoose) {
    // A leading brace gives the default, and the first bracket whose conditions all hold replaces
    // it: alignment 1 with sex 0 stops at [A1 S0], with sex 1 it goes on to [A1]. G3(>5) needs
    // guild 3 to be the current one and a level above 5, so level 5 fails; M4 needs only a level
    // in guild 4. A list such as R1,2 matches neither race, and a space between the closing brace
    // and bracket loses the option.
    const TalkCase cases[] = {
        {"Plain {text} [with] \"quotes\"", Race(1), "Plain {text} [with] \"quotes\""},
        {"{Hello.}", Race(4), "Hello."},
        {"{Leave.}[R2 {Welcome, brother.}]", Race(2), "Welcome, brother."},
        {"{Leave.}[R2 {Welcome, brother.}]", Race(3), "Leave."},
        {"[R2 {Welcome.}]{Leave.}", Race(2), "Welcome."},
        {"[R2 {Welcome.}]{Leave.}", Race(1), "Leave."},
        {"[R2 ]{Leave.}", Race(2), ""},
        {"[R2 ]{Leave.}", Race(1), "Leave."},
        {"{No.}[A1 S0 {Yes, sir.}][A1 {Yes.}]", Aligned(1, 0), "Yes, sir."},
        {"{No.}[A1 S0 {Yes, sir.}][A1 {Yes.}]", Aligned(1, 1), "Yes."},
        {"{No.}[A1 S0 {Yes, sir.}][A1 {Yes.}]", Aligned(0, 0), "No."},
        {"{No.}[R1,2 {Yes.}]", Race(1), "No."},
        {"{No.}[R1,2 {Yes.}]", Race(2), "No."},
        {"{No.}[A1, {Yes.}]", Aligned(1), "No."},
        {"{No.}[G3(>5) {Master!}]", InGuild(3, {{3, 6}}), "Master!"},
        {"{No.}[G3(>5) {Master!}]", InGuild(3, {{3, 5}}), "No."},
        {"{No.}[G3(>5) {Master!}]", InGuild(2, {{3, 9}}), "No."},
        {"{No.}[G3(=5) {Master!}]", InGuild(3, {{3, 5}}), "Master!"},
        {"{No.}[M4 {Brother!}]", InGuild(0, {{4, 1}}), "Brother!"},
        {"{No.}[M4 {Brother!}]", InGuild(4, {}), "No."},
        {"{No.}[C112 {Nice pet.}]", WithCompanion(112), "Nice pet."},
        {"{No.}[C112 {Nice pet.}]", Race(1), "No."},
        {"{No.}[I57 {Thank you.}]", Carrying(57), "Thank you."},
        {"{No.}[I57 {Thank you.}]", Race(1), "No."},
        {"{No.}[A1 {Yes.} ]", Aligned(1), "No."},
        {"{No.}[A1 {Yes.}]", Aligned(1), "Yes."},
        {"{No.}[ R2 {b}]", Race(2), "No."},
        {"{No.}[A1 {a}][ R2 {b}]", Aligned(0, 0, 2), "b"},
        {"{No.}[A1 {a}][ R2 {b}]", Aligned(1, 0, 2), "a"},
        {"{Say {hi}.}", Race(1), "Say {hi}."},
        {"{abc", Race(1), ""},
        {"[R5 {Five.}]", Race(1), "Five."}, // a bracket at the start fills option 0 even when it fails
        {"", Race(1), ""},
    };
    for (const TalkCase& c : cases) {
        Become(c.listener);
        EXPECT_EQ(Answer(c.text), c.answer)
            << c.text << " (race " << c.listener.race << ", alignment " << c.listener.alignment << ")";
    }
    // Malformed texts, such as the unclosed brace, end quietly; only the errors tested further
    // down are reported.
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TalkTextsTest, QuotedSpeechIsGarbledByTheActiveCharactersSkill) {
    Become(Race(1));
    const std::string text = "[L2 ]{He says, \"Go away\" and \"run\".}";
    // The language is named from skill 31 up; at 30 it is still (Unknown). The known name brings a
    // space of its own, hence two spaces before (Orcish) and one before (Unknown). Words outside
    // the quotes stay as written.
    EXPECT_EQ(Answer(text, 31), "He says,  (Orcish) \"GO AWAY\" and  (Orcish) \"RUN\".");
    EXPECT_EQ(Answer(text, 30), "He says, (Unknown) \"GO AWAY\" and (Unknown) \"RUN\".");
    EXPECT_EQ(languages_.calls.front(), "2/31");
    // A passage left open is dropped with its quote; an answer without speech needs no language.
    EXPECT_EQ(Answer("[L2 ]{He says, \"Go}", 50), "He says, ");
    EXPECT_EQ(Answer("[L7 ]{Grr.}", 50), "Grr.");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(TalkTextsTest, AnErrorEndsTheInterpretationWithAnEmptyAnswer) {
    Become(Race(1));
    const char* texts[] = {
        "{No.}[M16 {x}]",          // no guild 16
        "{No.}[R99999 {x}]",       // outside the Integer range
        "[L3 ]{He says, \"Hi\".}", // no language 3
    };
    for (const char* text : texts) {
        reports_.clear();
        EXPECT_EQ(Answer(text, 50), "") << text;
        // An ASSERT, because the next checks read reports_[0] and must not run when the list is
        // empty. The default {No.} does not survive an error either.
        ASSERT_EQ(reports_.size(), 1u) << text;
        EXPECT_EQ(reports_[0].rfind("Error '", 0), 0u);
        EXPECT_NE(reports_[0].find("' occurred in MONSMOD:monGetTalkTalk!"), std::string::npos);
    }
    // Without the languages part a language fails visibly.
    vx::InstallService<vx::SpeechLanguages>(nullptr);
    // Cleared so that the report left by the last text above is not counted with this one.
    reports_.clear();
    EXPECT_EQ(Answer("[L2 ]{\"Hi\"}", 50), "");
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(TalkTextsTest, ATalkEntryIsReadFromTheTalkFile) {
    Become(Race(2));
    // Entries count from 0 in the order written, so 1 is the text with the race condition. Entry 5
    // lies past the two written and gives an empty answer.
    SealFile(vx::kTalkInfoFile, vx::WriteInfoFileData({"{Hi.}", "{Leave.}[R2 {Welcome.}]"}));
    EXPECT_EQ(vx::monGetTalkTalk(0, 1), "Welcome.");
    EXPECT_EQ(vx::monGetTalkTalk(0, 0), "Hi.");
    EXPECT_EQ(vx::monGetTalkTalk(0, 5), "");
}

} // namespace
