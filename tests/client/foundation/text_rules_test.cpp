// The grammar of built texts: the article a name takes, a count with its noun, possessives.
#include "client/foundation/text_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks texts built from names and counts, one table row at a time. A row holds a test name, a
// function that builds the text and the text wanted; the function runs inside the test body, so an
// exception in one builder fails that row alone. The rows set regular names beside those whose
// first letter misleads, such as "Hour" and "Unicorn", and empty names, which must give an empty
// text.
struct TextCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    std::function<std::string()> build;
    const char* expected;
};

class TextRules : public testing::TestWithParam<TextCase> {};

TEST_P(TextRules, BuildTheText) {
    // build() returns a std::string, so the comparison is by characters although expected is a
    // char pointer.
    EXPECT_EQ(GetParam().build(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRules,
    testing::ValuesIn(std::vector<TextCase>{
        {"consonant", [] { return vx::WithArticle("Dagger"); }, "a Dagger"},
        {"vowel", [] { return vx::WithArticle("Anti-Magic Ring"); }, "an Anti-Magic Ring"},
        {"lower_case_vowel", [] { return vx::WithArticle("unknown monster"); }, "an unknown monster"},
        {"u_said_as_you", [] { return vx::WithArticle("Unicorn Horn"); }, "a Unicorn Horn"},
        {"one", [] { return vx::WithArticle("one-eyed Troll"); }, "a one-eyed Troll"},
        {"silent_h", [] { return vx::WithArticle("Hour Glass"); }, "an Hour Glass"},
        {"said_h", [] { return vx::WithArticle("Helmet"); }, "a Helmet"},
        {"empty_name", [] { return vx::WithArticle(""); }, ""},
        {"capital_article", [] { return vx::Article("Orc", true); }, "An"},
        {"one_entry", [] { return vx::ThereAre(1, "news entry", "news entries"); }, "There is 1 news entry."},
        {"no_entries", [] { return vx::ThereAre(0, "news entry", "news entries"); },
         "There are 0 news entries."},
        {"two_entries", [] { return vx::ThereAre(2, "news entry", "news entries"); },
         "There are 2 news entries."},
        {"count_of_one", [] { return vx::CountOf(1, "day", "days"); }, "1 day"},
        {"count_of_many", [] { return vx::CountOf(12, "day", "days"); }, "12 days"},
        {"possessive", [] { return vx::Possessive("Sorcerer"); }, "Sorcerer's"},
        {"possessive_of_a_plural", [] { return vx::Possessive("Shieldwardens"); }, "Shieldwardens'"},
        {"possessive_of_nothing", [] { return vx::Possessive(""); }, ""},
    }),
    [](const testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

} // namespace
