/*
 * Builds short English phrases from names and counts, and turns an error report into a sentence
 * for the player. The article is chosen by opening letters: two prefix lists settle the exceptions
 * before the plain vowel test. WithArticle builds on Article and ThereAre on CountOf; no state is
 * kept.
 */
#include "client/foundation/text_rules.hpp"

#include <array>
#include <cctype>
#include <string_view>

namespace vx {
namespace {

// The cast matters because tolower is undefined for negative values, which a plain char above 127
// can be.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only the name is lowered, so the prefix must already be in lower case.
bool StartsWithWord(const std::string& name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(name[i]) != prefix[i]) return false;
    return true;
}

bool SoundsVowelFirst(const std::string& name) {
    // Vowel letters that are said with a consonant sound first.
    constexpr std::array<std::string_view, 8> kConsonantSound = {"uni", "use", "usu",  "uti",
                                                                 "eu",  "one", "once", "ewe"};
    for (const auto prefix : kConsonantSound)
        if (StartsWithWord(name, prefix)) return false;
    // Words whose h is not said.
    constexpr std::array<std::string_view, 4> kSilentH = {"hour", "honest", "honou", "heir"};
    for (const auto prefix : kSilentH)
        if (StartsWithWord(name, prefix)) return true;
    // front() needs a non-empty name; Article tests for that before it calls.
    const char first = Lower(name.front());
    return first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
}

} // namespace

std::string Article(const std::string& name, bool capital) {
    const bool an = !name.empty() && SoundsVowelFirst(name);
    if (capital) return an ? "An" : "A";
    return an ? "an" : "a";
}

std::string WithArticle(const std::string& name) {
    if (name.empty()) return name;
    return Article(name) + " " + name;
}

std::string CountOf(long long count, const std::string& singular, const std::string& plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string ThereAre(long long count, const std::string& singular, const std::string& plural) {
    return std::string(count == 1 ? "There is " : "There are ") + CountOf(count, singular, plural) + ".";
}

std::string Possessive(const std::string& name) {
    if (name.empty()) return name;
    const char last = Lower(name.back());
    return name + (last == 's' ? "'" : "'s");
}

std::string PlayerErrorText(const std::string& report, const std::string& programTitle) {
    const std::string head = "Error '";
    const std::string tail = "' occurred in (" + programTitle + ")";
    // Searching from the end keeps a description whole even when it quotes the tail text itself.
    const auto end = report.rfind(tail);
    // Head and tail can share one quote: in "Error ' occurred in (T)" the tail starts at 6 but the
    // head is 7 long, so without the last test the length below would wrap round.
    if (report.rfind(head, 0) != 0 || end == std::string::npos || end < head.size()) return report;
    std::string description = report.substr(head.size(), end - head.size());
    if (description.empty()) return "Something went wrong. The details are in the error log.";
    const char last = description.back();
    if (last != '.' && last != '!' && last != '?') description += '.';
    return description;
}

} // namespace vx
