/*
 * Holds the language table, loads it from the sealed file and garbles speech letter by letter.
 * LoadLanguages swaps in the parsed records only after a complete read, so a failed load leaves
 * one blank entry. Translate turns skill and difficulty into a threshold, replaces the letters
 * whose weight lies above it, and needs no loaded table, only the record it is given.
 */
#include "client/presentation/languages.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_io.hpp"
#include "client/foundation/game_state.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx {
namespace {

// A Double kept as its decimal text of 15 significant digits, and read back.
double AsDecimalText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

} // namespace

LanguageState& Languages() {
    static LanguageState state;
    return state;
}

void ResetLanguages() {
    // Assigns into the same static object: references to the state stay valid, references to table
    // entries do not.
    Languages() = LanguageState{};
}
VX_GAME_STATE_PART(Tables, Presentation, "languages", ResetLanguages)

int LoadLanguages() {
    auto& table = Languages().LanguageTable;
    table.clear();
    table.resize(1);
    return RunReported(StandardErrorText("modLanguage", "LoadLanguages"), kUnsealFailed, [&] {
        const auto path = sysGetFileName(kLanguagesFile);
        if (!vb::FileExists(path)) return kDone;
        std::vector<LanguageRecord> read;
        const int result = ReadSecuredFile(
            path, [&](std::span<const std::uint8_t> data) { read = ParseLanguageData(data); });
        // An empty file still gives the one blank entry every lookup may fall back on.
        if (result == kDone && !read.empty()) table = std::move(read);
        return result;
    });
}

float Translate(const std::string& text, std::string& result, LanguageRecord& language, int skill) {
    if (skill <= -100) return 0; // the logarithm has no value there
    // Skill 50 gives 50 * ln(1.5) * 1.5, about 30.4. With difficulty 50 the ratio is about 60.8
    // and the threshold 75 * 0.608, about 45.6.
    double effective = AsDecimalText(skill * std::log(skill / 100.0 + 1) * 1.5);
    if (effective < 1) effective = 1;
    if (effective > 100) effective = 100;
    if (language.Difficulty == 0) language.Difficulty = 1;
    const double difficulty = language.Difficulty;
    const float ratio = static_cast<float>(effective / difficulty * 100);
    const float threshold = static_cast<float>((100 - difficulty / 2) * (ratio / 100.0));
    if (text.empty()) return threshold > 100 ? 100.0f : threshold;

    // Built aside, so a caller may pass the same string as text and result.
    std::string out;
    out.reserve(text.size());
    int letters = 0, understood = 0;
    for (const char c : text) {
        int code = static_cast<unsigned char>(c);
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        if (code < 'A' || code > 'Z') {
            out.push_back(c);
            continue;
        }
        ++letters;
        // Weights are scaled so that 25 becomes 100: at a threshold of 45.6 a weight of 11 (44) is
        // kept and 12 (48) is replaced.
        const float weight =
            static_cast<float>(language.Weights[static_cast<std::size_t>(code - 'A')] / 25.0 * 100);
        if (weight > threshold) {
            // The substitution goes in as stored, whatever the letter's case; a blank one drops
            // the letter.
            out += vb::Trim(language.Substitutions[static_cast<std::size_t>(code - 'A')]);
        } else {
            ++understood;
            out.push_back(c);
        }
    }
    result = out;
    if (letters == 0) return 100.0f;
    return static_cast<float>(static_cast<double>(understood) / letters * 100);
}

} // namespace vx
