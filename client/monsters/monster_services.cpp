#include "client/monsters/monster_services.hpp"

#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/monsters/talk_texts.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/presentation_hooks.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

LanguageRecord& LanguageAt(int language) {
    auto& table = Languages().LanguageTable;
    if (language < 0 || static_cast<std::size_t>(language) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(language)];
}

class GameSpeechLanguages : public SpeechLanguages {
  public:
    std::string LanguageName(int language) override { return LanguageAt(language).Name; }
    std::string Translate(const std::string& text, int language, int skill) override {
        std::string result;
        vx::Translate(text, result, LanguageAt(language), skill);
        return result;
    }
};

class GroupSoundServices : public MonsterGroupServices {
  public:
    SubGroupSounds SubGroup(int group, int subGroup) override {
        const MonsInfo& info = GroupSlot(group, subGroup);
        return {info.Count, info.KindIndex};
    }
    std::int32_t monGetNearestMonsterID(int group, int subGroup, int start, float range,
                                        const SoundVector& position, bool skipStart, bool noCheck) override {
        return vx::monGetNearestMonsterID(group, subGroup, start, range, position, skipStart, noCheck);
    }
};

} // namespace

void InstallMonsterServices() {
    static GameSpeechLanguages languages;
    static GroupSoundServices groups;
    SetSpeechLanguages(&languages);
    SetMonsterGroupServices(&groups);
}

} // namespace vx
