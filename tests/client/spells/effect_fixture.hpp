// The spell fixture with recording stand-ins for the handlers other parts of the spell rules
// carry out, the choice dialog, the main window's selection and companion pane, the Seer, the
// multiplayer client and the view.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "client/maze/maze_view.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/companions.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "client/spells/spell_effect_handlers.hpp"
#include "tests/client/maze/recording_maze_view.hpp"
#include "tests/client/spells/spell_fixture.hpp"
#include "tests/support/halt_recorder.hpp"
#include "tests/support/service_fakes.hpp"

namespace spelltest {

class EffectServices : public SpellServices, public vx::ServerLink, public vx::SeerLocating {
  public:
    std::deque<std::string> answers; // the choice dialog's answers; "-1" once they run out
    std::vector<std::string> prompts;
    std::function<void()> onPrompt; // runs while the choice dialog is up, before it answers
    std::string callTag;
    bool locateAnswer = true;
    bool raiseAnswer = true;
    bool multiplayerGame = false;
    std::vector<std::int32_t> partyIds;
    std::vector<std::string> sent; // messages to the server, fields joined by "~!:"
    std::vector<std::pair<int, int>> records;

    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string& def,
                               const std::string& tag) override {
        prompts.push_back(title + "|" + question + "|" + def + "|" + tag);
        if (onPrompt) onPrompt();
        if (answers.empty()) return "-1";
        const std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void modEnableSelection(int kind, int level) override {
        calls.push_back("modEnableSelection " + std::to_string(kind) + " " + std::to_string(level));
    }
    std::string StatPaneCallTag() override { return callTag; }
    void RepaintStatPage(int page) override { calls.push_back("RepaintStatPage " + std::to_string(page)); }
    bool modLocateItem(int character, int spell, int level) override {
        calls.push_back("modLocateItem " + std::to_string(character) + " " + std::to_string(spell) + " " +
                        std::to_string(level));
        return locateAnswer;
    }
    bool modLocateMonster(int character, int spell, int level) override {
        calls.push_back("modLocateMonster " + std::to_string(character) + " " + std::to_string(spell) + " " +
                        std::to_string(level));
        return locateAnswer;
    }
    bool MultiplayerGame() override { return multiplayerGame; }
    std::vector<std::int32_t> PartyMemberConnectionIds() override { return partyIds; }
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& rest) override {
        std::string text;
        for (const auto& field : vxtest::WithCode(code, rest))
            text += (text.empty() ? "" : "~!:") + field.text;
        sent.push_back(text);
    }
    bool QVInterfaceRaise(int character, int spell) override {
        calls.push_back("QVInterfaceRaise " + std::to_string(character) + " " + std::to_string(spell));
        return raiseAnswer;
    }
    void qvhalCheckRecord(int category, int index, int value) override {
        calls.push_back("qvhalCheckRecord " + std::to_string(category) + " " + std::to_string(index) + " " +
                        std::to_string(value));
    }
};

// Records each handler call; its answers and what it does come from its members.
class RecordingHandlers : public vx::SpellEffectHandlers {
  public:
    std::vector<std::string> calls;
    bool answer = true;
    bool writeLevel = false; // writes the level it is handed, as the heal does below 1
    bool qvcharProcessSpell(int caster, int target, int spell, std::int16_t& spellLevel,
                            bool wholeParty) override {
        calls.push_back("qvcharProcessSpell " + std::to_string(caster) + " " + std::to_string(target) + " " +
                        std::to_string(spell) + " " + std::to_string(spellLevel) + " " +
                        std::to_string(wholeParty));
        if (writeLevel) spellLevel = 99;
        return answer;
    }
};

class EffectTest : public SpellTest {
  protected:
    void SetUp() override {
        SpellTest::SetUp();
        vxtest::InstallRulesServices(fx_);
        vx::InstallService<vx::SpellEffectHandlers>(&handlers_);
    }
    void TearDown() override {
        vx::InstallService<vx::SpellEffectHandlers>(nullptr);
        SpellTest::TearDown();
    }

    // `count` casters with a user each ("1", "2", ... for members 0, 1, ...).
    void MakeUsers(int count) {
        MakeCasters(count);
        for (int i = 0; i < count; ++i) {
            rulestest::FakeUser user;
            user.name = user.charName = vx::TrimmedName(Member(i).Name);
            user.ciIndex = i;
            fx_.users[std::to_string(i + 1)] = user;
        }
    }
    bool Cast(int character, int spell) { return vx::qvcharCastSpell(character, spell, level_, caster_, 7); }

    EffectServices fx_;
    RecordingHandlers handlers_;
    mazetest::RecordingView view_;
    // qvHalt recorded, never waited.
    vxtest::RecordedHalts pauses_;
    vxtest::ScopedRecordingRenderer cameraSlot_{view_.exports};
    std::int16_t level_ = 0;
    std::int16_t caster_ = -1;
};

} // namespace spelltest
