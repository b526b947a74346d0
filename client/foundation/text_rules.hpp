// The small grammar of the texts the game builds from names and counts: the article before
// a name, a count with its noun, and the possessive of a name.
#pragma once

#include <string>

namespace vx {

// "a Dagger", "an Anti-Magic Ring", "an unknown monster"; words that sound a consonant first
// ("Unicorn", "one", "Europe") take "a". An empty name stays empty.
std::string WithArticle(const std::string& name);
// The article alone, capitalised when `capital`: "A" / "An".
std::string Article(const std::string& name, bool capital = false);
// "1 news entry", "3 news entries", "0 news entries".
std::string CountOf(long long count, const std::string& singular, const std::string& plural);
// "There is 1 news entry." / "There are 2 news entries."
std::string ThereAre(long long count, const std::string& singular, const std::string& plural);
// "Sorcerer's", "Shieldwardens'".
std::string Possessive(const std::string& name);

// What a player reads of an error report: the description of the standard report text
// ("Error 'd' occurred in (title)module:procedure!") as a sentence, any other text as it
// stands. The program and routine names are for the error log only.
std::string PlayerErrorText(const std::string& report, const std::string& programTitle);

} // namespace vx
