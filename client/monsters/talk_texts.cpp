/*
 * Picks the answer a monster gives to one listener out of a talk text with conditions. TalkAnswer
 * returns plain text as it is and hands text that opens with [ or { to TalkInterpreter, which
 * walks it once, character by character, and collects one option per bracket or free-standing
 * block. Conditions that hold raise a bracket's score, and a failed one rules it out. If the text
 * named a language, GarbleSpeech then reworks the quoted passages according to the language skill.
 */
#include "client/monsters/talk_texts.hpp"

#include <vector>

#include "client/data/info_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr int kLanguageSkill = 6;
constexpr int kGuilds = 16;
constexpr int kCarriedSlots = 40;
constexpr int kCompanionsUsed = 4;

enum class Operator { Less, Equal, Greater };

// One walk over a talk text, with the state the characters act on.
class TalkInterpreter {
  public:
    // Both arguments are kept as references, so the text and the character record must outlive the
    // interpreter.
    TalkInterpreter(const std::string& text, const CharacterRecord& listener) : text_(text), c_(listener) {}

    // chosen_ starts at 0, so the first option is the answer until another replaces it. In
    // [A1,{Hi}][A1,R2,{Friend}] a listener of Alignment 1 and Race 2 scores 1, then 2, and gets
    // Friend; with another Race the second bracket fails and Hi stays.
    std::string Run() {
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char ch = text_[i];
            if (inBlock_)
                BlockCharacter(ch);
            else
                Character(ch, i == 0);
        }
        return options_[chosen_];
    }

    int language() const { return language_; }

  private:
    // Inner braces are kept as text, which lets story markup such as {12} reach the answer:
    // {a{12}b} yields a{12}b. An option gets its text at the closing brace, so a block left open
    // adds nothing to it.
    void BlockCharacter(char ch) {
        if (ch == '{') {
            buffer_ += ch;
            ++depth_;
        } else if (ch == '}') {
            if (depth_ == 0) {
                options_[current_] = buffer_; // the buffer keeps the text
                inBlock_ = false;
            } else {
                buffer_ += ch;
                --depth_;
            }
        } else {
            buffer_ += ch;
        }
    }

    // Catches a bracket whose conditions were tested without scoring, as when a guild level
    // comparison does not hold. It is called when the next letter or block begins.
    void FailWhenEvaluatedEmpty() {
        if (evaluated_ && score_ == 0) failed_ = true;
    }

    std::size_t NewOption() {
        options_.emplace_back();
        return options_.size() - 1;
    }

    void Character(char ch, bool first) {
        switch (ch) {
        case '[':
            comparisonActive_ = failed_ = evaluated_ = false;
            inBracket_ = true;
            score_ = 0;
            // options_ already holds option 0, so a bracket that opens the text fills that one
            // instead of adding another.
            if (!first) current_ = NewOption();
            return;
        case ']':
            // Strictly greater, so of two brackets with equal scores the earlier one stands.
            if (score_ > best_ && !failed_) {
                chosen_ = current_;
                best_ = score_;
            }
            inBracket_ = false;
            buffer_.clear();
            return;
        case '(':
            comparisonText_.clear();
            inComparison_ = comparisonActive_ = true;
            return;
        case ')':
            comparisonValue_ = vb::CInt(vb::Val(comparisonText_));
            inComparison_ = false;
            return;
        case '<':
        case '=':
        case '>':
            if (inComparison_)
                op_ = ch == '<' ? Operator::Less : ch == '=' ? Operator::Equal : Operator::Greater;
            return;
        case ',':
        case ' ':
            if (inBracket_) {
                // A number is tested when a comma or space follows it; an A1 directly before a
                // brace or the closing bracket is dropped with the buffer.
                evaluated_ = true;
                Test(vb::CInt(vb::Val(buffer_)));
                buffer_.clear();
            }
            return;
        case '{':
            FailWhenEvaluatedEmpty();
            // A block outside brackets is an option of its own. In [A1,{Hi}]{Go} a listener of
            // another Alignment fails the bracket while chosen_ is still 0, so Go is taken.
            if (!inBracket_ && !first) {
                current_ = NewOption();
                if (chosen_ == 0 && failed_) chosen_ = current_; // an otherwise-answer
            }
            buffer_.clear();
            inBlock_ = true;
            return;
        case 'A':
        case 'R':
        case 'G':
        case 'M':
        case 'S':
        case 'I':
        case 'C':
        case 'L':
            FailWhenEvaluatedEmpty();
            buffer_.clear();
            letter_ = ch;
            return;
        default:
            // Digits go to the comparison value inside parentheses and to the condition's number
            // elsewhere, so G3(>5) followed by a comma asks for current guild 3 at a level above
            // 5.
            if (ch >= '0' && ch <= '9') (inComparison_ ? comparisonText_ : buffer_) += ch;
            return;
        }
    }

    bool Compares(int level) const {
        switch (op_) {
        case Operator::Less:
            return level < comparisonValue_;
        case Operator::Equal:
            return level == comparisonValue_;
        default:
            return level > comparisonValue_;
        }
    }

    static int GuildLevel(const CharacterRecord& c, int guild) {
        if (guild < 0 || guild >= kGuilds) vb::Raise(vb::ErrSubscript);
        return c.Guilds[static_cast<std::size_t>(guild)].Level;
    }

    // A guild condition: with a comparison the level must compare too, else nothing changes.
    void GuildHolds(int level) {
        if (!comparisonActive_ || Compares(level)) ++score_;
    }

    bool Carries(int id) const {
        const auto& items = RulesData().ItemTable;
        for (int slot = 0; slot < kCarriedSlots; ++slot) {
            const int index = c_.Inventory[static_cast<std::size_t>(slot)].TableIndex;
            if (index < 0) continue;
            if (static_cast<std::size_t>(index) >= items.size()) vb::Raise(vb::ErrSubscript);
            if (items[static_cast<std::size_t>(index)].ItemID == id) return true;
        }
        return false;
    }

    bool HasCompanion(int id) const {
        for (int slot = 0; slot < kCompanionsUsed; ++slot) {
            const int kind = c_.Companions[static_cast<std::size_t>(slot)].MonsterType;
            if (kind >= 0 && MonsterKind(kind).ID == id) return true;
        }
        return false;
    }

    void Holds(bool condition) {
        if (condition)
            ++score_;
        else
            failed_ = true;
    }

    void Test(int n) {
        switch (letter_) {
        case 'A':
            Holds(c_.Alignment == n);
            return;
        case 'R':
            Holds(c_.Race == n);
            return;
        case 'S':
            Holds(c_.Sex == n);
            return;
        case 'G':
            // The level is looked up for a comparison alone, as GuildLevel raises for a guild
            // outside 0 to 15.
            if (c_.CurrentGuild == n)
                GuildHolds(comparisonActive_ ? GuildLevel(c_, c_.CurrentGuild) : 0);
            else
                failed_ = true;
            return;
        case 'M': {
            // Unlike G, this looks at any guild the number names, and a level of 0 there fails the
            // bracket.
            const int level = GuildLevel(c_, n);
            if (level > 0)
                GuildHolds(level);
            else
                failed_ = true;
            return;
        }
        case 'I':
            Holds(Carries(n));
            return;
        case 'C':
            Holds(HasCompanion(n));
            return;
        case 'L':
            // The language holds for the whole text, not for one option: the last L tested stands,
            // and it adds nothing to the score.
            language_ = n;
            return;
        default:
            return; // no letter yet
        }
    }

    const std::string& text_;
    const CharacterRecord& c_;
    std::vector<std::string> options_{std::string()};
    std::size_t current_ = 0;
    std::size_t chosen_ = 0;
    int best_ = 0;
    int score_ = 0;
    bool failed_ = false;
    bool evaluated_ = false;
    bool inBracket_ = false;
    bool comparisonActive_ = false;
    bool inComparison_ = false;
    std::string comparisonText_;
    int comparisonValue_ = 0;
    Operator op_ = Operator::Less;
    std::string buffer_;
    char letter_ = '\0';
    int language_ = -1;
    bool inBlock_ = false;
    int depth_ = 0;
};

// Quoted passages garbled in `language`; a passage left open at the end is dropped.
std::string GarbleSpeech(const std::string& answer, int language, int skill) {
    SpeechLanguages& languages = CurrentSpeechLanguages();
    // Language 3 is recognised from skill 36 on. Below that the label is Unknown, yet Translate is
    // still called with the same skill.
    const bool known = skill > 5 * language + 20;
    const auto label = [&] {
        return known ? " (" + vb::Trim(languages.LanguageName(language)) + ") " : std::string("(Unknown) ");
    };
    std::string out;
    std::string passage;
    bool inPassage = false;
    for (const char ch : answer) {
        if (ch == '"') {
            if (inPassage) out += label() + '"' + languages.Translate(passage, language, skill) + '"';
            passage.clear();
            inPassage = !inPassage;
        } else if (inPassage) {
            passage += ch;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

std::string SpeechLanguages::LanguageName(int) {
    RaiseNotAvailable("Speech languages", "are");
}

std::string SpeechLanguages::Translate(const std::string&, int, int) {
    RaiseNotAvailable("Speech languages", "are");
}

VX_DEFINE_SERVICE(SpeechLanguages, SpeechLanguages)

std::string TalkAnswer(const std::string& text, int character,
                       const std::function<int()>& activeLanguageSkill) {
    if (text.empty()) return {};
    if (text.front() != '[' && text.front() != '{') return text;
    try {
        TalkInterpreter interpreter(text, Party().Member(character));
        const std::string answer = interpreter.Run();
        // The skill is fetched only when a language was named, which spares other texts the call.
        if (interpreter.language() < 0) return answer;
        return GarbleSpeech(answer, interpreter.language(), activeLanguageSkill());
    } catch (const std::exception& error) {
        ReportError("Error '" + AsRuntimeError(error).description() +
                    "' occurred in MONSMOD:monGetTalkTalk!");
        return {};
    }
}

// Conditions are judged on character, while the language skill is read from the active character.
std::string monGetTalkTalk(int character, int talkEntry) {
    return TalkAnswer(qvReadInfoFile(kTalkInfoFile, talkEntry), character,
                      [] { return qvcharGetSkill(Party().ActiveCharacter, kLanguageSkill); });
}

} // namespace vx
