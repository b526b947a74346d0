// The language filter: which tokens are masked, how, and only while the setting is on.
#include "client/foundation/game_state.hpp"
#include "client/foundation/language_filter.hpp"
#include "client/foundation/settings.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

// The listed words are not written out in the tests either: they are taken from the list.
std::string Word(int entry) {
    return vx::FilteredWords()[static_cast<std::size_t>(entry)].word;
}
// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The filter is switched on after the state is reset, and the settings are reset afterwards so
// that the switch does not reach other tests.
class LanguageFilter : public testing::Test {
  protected:
    void SetUp() override {
        vx::ResetGameState();
        vx::Settings().NoLanguage = true;
    }
    void TearDown() override { vx::ResetSettings(); }
};

// Both tables run parallel to the list and need one entry per listed word, in the same order. The
// eight-character mask literal is enough because the longest entry has seven letters.
TEST_F(LanguageFilter, TheListHasElevenWordsOfTheirLengthsAndKinds) {
    const int lengths[] = {4, 4, 5, 4, 4, 6, 7, 6, 4, 7, 5};
    const bool whole[] = {false, false, false, false, true, false, false, false, true, false, true};
    for (int i = 0; i < vx::kFilteredWordCount; ++i) {
        EXPECT_EQ(Word(i).size(), static_cast<std::size_t>(lengths[i])) << i;
        EXPECT_EQ(vx::FilteredWords()[static_cast<std::size_t>(i)].wholeWord, whole[i]) << i;
        EXPECT_EQ(vx::MaskLanguage(Word(i)), std::string("@#!*@#!*").substr(0, Word(i).size())) << i;
    }
}

TEST_F(LanguageFilter, WithTheSettingOffEveryTextComesBackUnchanged) {
    vx::Settings().NoLanguage = false;
    const std::string text = "you " + Word(0) + "!";
    EXPECT_EQ(vx::modCheckLanguage(text), text);
    vx::Settings().NoLanguage = true;
    // The last "!" is the text's own: a mask of five characters would end in "@".
    EXPECT_EQ(vx::modCheckLanguage(text), "you @#!*!");
}

TEST_F(LanguageFilter, TheMaskRepeatsOverTheWholeToken) {
    EXPECT_EQ(vx::modCheckLanguage(Word(0) + "y"), "@#!*@");
    // Four letters and six more make ten characters: two full rounds of the mask and its first two
    // signs.
    EXPECT_EQ(vx::modCheckLanguage(Word(0) + "ityfoo"), "@#!*@#!*@#");
}

TEST_F(LanguageFilter, AWordInsideALongerWordMasksItUpToTheNextStopAndKeepsTheStop) {
    // The token has 6 + 4 + 2 = 12 characters, three full rounds, and ends before the comma.
    EXPECT_EQ(vx::modCheckLanguage("a mother" + Lower(Word(0)) + "er, then"), "a @#!*@#!*@#!*, then");
}

TEST_F(LanguageFilter, MatchingIgnoresCaseAndKeepsTheTextsLength) {
    const std::string text = "So " + Lower(Word(1)) + " happens.";
    const std::string masked = vx::modCheckLanguage(text);
    EXPECT_EQ(masked, "So @#!* happens.");
    EXPECT_EQ(masked.size(), text.size());
}

TEST_F(LanguageFilter, AWholeWordEntryIsMaskedOnlyWhenItStandsAlone) {
    EXPECT_EQ(vx::modCheckLanguage("you " + Word(4) + "!"), "you @#!*!");
    // Unlike "!", a question mark does not end the token, so the token is no longer equal to the
    // whole-word entry.
    EXPECT_EQ(vx::modCheckLanguage("you " + Word(4) + "?"), "you " + Word(4) + "?");
    EXPECT_EQ(vx::modCheckLanguage("big" + Lower(Word(4)) + "s here"), "big" + Lower(Word(4)) + "s here");
    EXPECT_EQ(vx::modCheckLanguage(Lower(Word(10)) + ", yes"), "@#!*@, yes");
}

TEST_F(LanguageFilter, QuotesAndBracketsBelongToTheToken) {
    // Both quotes count, so six characters are masked.
    EXPECT_EQ(vx::modCheckLanguage("\"" + Word(0) + "\""), "@#!*@#");
    // Entry 8 matches whole words only, and with its brackets the token differs from it.
    EXPECT_EQ(vx::modCheckLanguage("(" + Word(8) + ")"), "(" + Word(8) + ")");
}

// The search does not go on after a word's first hit, so the second copy stays readable.
TEST_F(LanguageFilter, OnlyTheFirstOccurrenceOfAWordIsMasked) {
    EXPECT_EQ(vx::modCheckLanguage(Word(1) + " and " + Word(1)), "@#!* and " + Word(1));
}

TEST_F(LanguageFilter, ATextWithoutListedWordsComesBackUnchanged) {
    EXPECT_EQ(vx::modCheckLanguage("Welcome to the city, traveller!"), "Welcome to the city, traveller!");
    EXPECT_EQ(vx::modCheckLanguage(""), "");
}

TEST_F(LanguageFilter, LongTextsAreMaskedLikeShortOnes) {
    // The listed word starts at position 40001, beyond what a signed 16-bit index can hold.
    const std::string text = std::string(40000, 'a') + " " + Word(0);
    const std::string masked = vx::modCheckLanguage(text);
    EXPECT_EQ(masked.substr(40001), "@#!*");
    EXPECT_EQ(masked.size(), text.size());
}

} // namespace
