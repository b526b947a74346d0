// Talk texts: what a monster says, stored in VEXMORInfoTalk.VXD as a plain answer or as
// a small program of answers guarded by conditions on the listener ([R2 A1 {...}]),
// with an optional language in which quoted speech is garbled for listeners who do not
// know it well.
#pragma once

#include <functional>
#include <string>

#include "client/foundation/service_slot.hpp"

namespace vx {

inline constexpr const char* kTalkInfoFile = "VEXMORInfoTalk.VXD";

// The languages of the game system, as the speech garbling knows them. The monster services
// install the language table's; the default raises "not available" at every call, so a
// talk text in a language fails visibly (reported, empty answer).
class SpeechLanguages {
  public:
    virtual ~SpeechLanguages() = default;
    // The language's name as stored (blank-padded); raises when it is not in the table.
    virtual std::string LanguageName(int language);
    // `text` as a listener with language skill `skill` understands it.
    virtual std::string Translate(const std::string& text, int language, int skill);
};

VX_DECLARE_SERVICE(SpeechLanguages);

inline SpeechLanguages& CurrentSpeechLanguages() {
    return Service<SpeechLanguages>();
}

// The answer of talk entry `talkEntry` to party character `character`; garbled speech
// uses the active character's language skill. Empty after a reported error.
std::string monGetTalkTalk(int character, int talkEntry);

// The same for a talk text in hand; `activeLanguageSkill` gives the active character's
// language skill, asked only when the answer has a language.
std::string TalkAnswer(const std::string& text, int character,
                       const std::function<int()>& activeLanguageSkill);

} // namespace vx
