// The markup codes of story, quest and talk texts: numbers in three kinds of brackets and
// the flags, each found and cut out.
#include <gtest/gtest.h>

#include <string>

#include "client/data/text_markup.hpp"

namespace {

// mode picks the kind of code to look for, result is what the call returns, and left is what
// remains of text afterwards.
struct MarkupCase {
    int mode;
    std::string text;
    int result;
    std::string left;
};

// For the number modes -1 means that no code was found, while for the flag modes it means that the
// flag was found. "No code here" in mode 0 gives -1, but "No flag" in mode 2 gives 0. Brackets
// without a usable number, such as [q], [] or [99999], are still cut and give 0.
TEST(TextMarkup, FindsAndCutsOneCode) {
    const MarkupCase cases[] = {
        {0, "Ends with [12]", 12, "Ends with "},
        {0, "[5]Turn back", 5, "Turn back"},
        {0, "Turn back [5] and rest [here]", 5, "Turn back "},
        {0, "No code here", -1, "No code here"},
        {0, "Empty [] code", 0, "Empty  code"},
        {0, "Huge [99999] number", 0, "Huge  number"},
        {0, "Rounded [2.5] half", 2, "Rounded  half"},
        {0, "Unclosed [5 goes on", 5, "Unclosed "},
        {0, "Closed early ] then [7 open", 7, "Closed early ] then "},
        {1, "Go <5>home", 5, "Go home"},
        {5, "Tell {8}now", 8, "Tell now"},
        {5, "Brackets [3] stay {4}", 4, "Brackets [3] stay "},
        {2, "Attack *A* now", -1, "Attack  now"},
        {2, "lower *a* too", -1, "lower *a* too"},
        {2, "lower *a* then *A*", -1, "lower *a* then "},
        {2, "Attack *A* now *A*", -1, "Attack  now *A*"},
        {3, "Attack *A*", 0, "Attack *A*"},
        {1, "Until <3> then", 3, "Until  then"},
        {1, "No angle [3]", -1, "No angle [3]"},
        {5, "A letter {x}", 0, "A letter "},
        {0, "[q]", 0, ""},
        {2, "No flag", 0, "No flag"},
        {3, "*W**W*", -1, "*W*"},
        {4, "x*X*", -1, "x"},
        {6, "*L*", -1, ""},
        {7, "*v*", -1, "*v*"},
        {8, "*N*!", -1, "!"},
        {9, "*A*", 0, "*A*"},
        {0, "", -1, ""},
    };
    for (const MarkupCase& c : cases) {
        // TakeTextMarkup cuts the code out of its argument in place, so each case works on a copy.
        std::string text = c.text;
        EXPECT_EQ(vx::TakeTextMarkup(c.mode, text), c.result) << c.mode << " " << c.text;
        EXPECT_EQ(text, c.left) << c.mode << " " << c.text;
    }
}

} // namespace
