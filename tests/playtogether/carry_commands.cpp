// The commands of a player whose character dies, is carried and is raised: a walk to a cell,
// a spell cast from the spells pane on a character chosen in the dialog, the acceptance of a
// raise another player offers, and the state words of death, carrying and raising. Also the start words that
// shape the stored character (few hits, a strong constitution, a guild level high enough to raise the dead).
#include "tests/playtogether/player_commands.hpp"

#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include "client/monsters/group_encounters.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/character_record.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/visual.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace vxplay {
namespace {

using namespace std::chrono_literals;
using vxui::Player;

constexpr std::size_t kConstitution = 3;
// Steps towards a cell before the player gives up.
constexpr int kMostSteps = 60;
// What the server brings arrives within this, however loaded the machine.
constexpr auto kNetworkBound = 60s;
// The most spell classes a guild teaches: the class row's arrow moves on at most so often.
constexpr int kSpellClassRow = 24;
const std::string kMain = "frmMain";

// A state word's value with its blanks as underscores: the state is one line of words.
std::string OneWord(std::string text) {
    text = vb::Trim(text);
    std::replace(text.begin(), text.end(), ' ', '_');
    return text.empty() ? "-" : text;
}

// The control named `name` in the container or any container within it; null when none is.
forms::Control* Inner(const forms::Container& container, const std::string& name) {
    for (forms::Control* c : container.Controls()) {
        if (c->Name() == name) return c;
        if (auto* inner = dynamic_cast<forms::Container*>(c))
            if (forms::Control* found = Inner(*inner, name)) return found;
    }
    return nullptr;
}

// What the main window's carry line says.
std::string CarryLine() {
    for (forms::Form* f : forms::Forms())
        if (f->Name() == kMain)
            if (forms::Control* line = Inner(*f, "lblCarryInfo")) return line->Property("Caption").ToText();
    return {};
}

// The character name of a user, by its key; "-" for none.
std::string CharacterOf(const std::string& key) {
    const auto& users = vx::GameUsersData().users;
    const auto it = users.find(key);
    return it == users.end() ? std::string("-") : OneWord(it->second.CharName);
}

// The last lines of a text, joined for an error's one line.
std::string LastLines(const std::vector<std::string>& lines) {
    constexpr std::size_t kShown = 6;
    std::string text;
    for (std::size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i)
        text += lines[i] + " / ";
    return text;
}

} // namespace

bool ApplyStartWords(vx::CharacterRecord& c, const std::vector<std::string>& words, std::string& error) {
    for (const std::string& word : words) {
        const auto eq = word.find('=');
        const std::string name = word.substr(0, eq);
        const int value = eq == std::string::npos ? -1 : std::atoi(word.c_str() + eq + 1);
        // Only the default action in a fight may be 0 ("none": the character fights on F alone).
        if (eq == std::string::npos || value < (name == "action" ? 0 : 1)) {
            error = "not a start word: " + word;
            return false;
        }
        if (name == "hits") {
            c.Hits = c.MaxHits = static_cast<std::int16_t>(value);
        } else if (name == "constitution") {
            c.Attributes[kConstitution] = static_cast<std::int16_t>(value);
        } else if (name == "action") {
            c.PartyOptions[5] = static_cast<std::int16_t>(value);
        } else if (name == "guildlevel") {
            auto& guild = c.Guilds.at(static_cast<std::size_t>(c.CurrentGuild));
            guild.Level = guild.HighestLevel = static_cast<std::int16_t>(value);
        } else {
            error = "unknown start word: " + word;
            return false;
        }
    }
    return true;
}

void AddCarryWords(StateWords& words) {
    const auto& data = vx::GameUsersData();
    for (const auto& [key, user] : data.users) {
        const std::string name = vb::Trim(user.CharName).empty() ? "key" + key : vb::Trim(user.CharName);
        words["user." + name + ".key"] = key;
        words["user." + name + ".hits"] = std::to_string(user.Hits);
        words["user." + name + ".carried"] = std::to_string(user.Carried);
    }
    // The server's messages the client refused, as its message log tells them.
    const auto log = Player::LogLines();
    words["refused"] = std::to_string(std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("the message from the server was refused") != std::string::npos;
    }));
    // The carry link: the partner's key (a pick-up asked for and not yet answered shows "*key").
    words["partner"] = data.CarryLinkKey.empty() ? "-" : data.CarryLinkKey;
    words["carry_line"] = OneWord(CarryLine());
    auto& party = vx::Party();
    if (party.PartyCharacters.empty()) return;
    const auto& c = party.Member(0);
    words["dead"] = c.DeathState > 0 ? "1" : "0";
    words["raise_offer"] = std::to_string(c.RaiseChance);
    words["spellpoints"] = std::to_string(c.SpellPoints);
    // Whom this character carries, and who carries it.
    const bool linked = !data.CarryLinkKey.empty() && data.CarryLinkKey[0] != '*';
    words["carrying"] = c.CarriedCharacter == vx::kCarryLink && linked ? CharacterOf(data.CarryLinkKey) : "-";
    words["carried_by"] = c.DeathState > 0 && linked ? CharacterOf(data.CarryLinkKey) : "-";
}

std::optional<Answer> PlayerCommands::Carry(const std::string& line, const std::vector<std::string>& words) {
    const std::string& command = words[0];
    Player& p = *player_;
    // walkto <column> <row>: the arrows along the way on the party's level, a step at a time,
    // the way read again from wherever each step left the party.
    if (command == "walkto") {
        if (words.size() != 3) return Answer{"error walkto <column> <row>"};
        const int column = std::atoi(words[1].c_str()), row = std::atoi(words[2].c_str());
        std::string steps; // where each step left the party, for a failure's message
        for (int step = 0; step < kMostSteps; ++step) {
            const vxui::Spot at = vxui::Here();
            steps += std::to_string(at.column) + "," + std::to_string(at.row) + " ";
            if (at.column == column && at.row == row) return Answer{"ok " + StateLine(ReadState())};
            const std::string way = vxui::Way(at.column, at.row, column, row, at.level);
            if (way.empty()) return Answer{"error no way from " + vxui::Text(at)};
            // One step at a time: entering a group's area the client waits for the server's
            // word on the group, and the user waits with it before the next step.
            int facing = at.facing;
            vxui::Walk(p, facing, way.substr(0, 1));
            p.Idle(1);
            p.Until(
                "the server's word on the group", [] { return !vx::monWaitingForGroup(); }, kNetworkBound,
                kMain);
            p.Play(who_ + "_walk");
        }
        return Answer{"error the walk went " + steps + "; the view: " + LastLines(Player::CombatLines()) +
                      "; the log: " + LastLines(Player::LogLines()) + "; " + StateLine(ReadState())};
    }
    // accept <seconds>: the player waits for a raise another player offers, accepts it and
    // reads whether it took; raised=1 when the character lives again.
    if (command == "accept") {
        if (words.size() != 2) return Answer{"error accept <seconds>"};
        const auto bound = std::chrono::milliseconds(static_cast<long>(std::stod(words[1]) * 1000));
        p.Until(
            "a raise offered", [] { return vx::Party().Member(0).RaiseChance > 0; }, bound, kMain);
        p.Answer("has initiated a raise on your character", "Yes");
        p.AnswerAny({"Success!", "Raise Failed!"}, "OK");
        p.Play(who_ + "_accept");
        const bool raised = vx::Party().Member(0).DeathState == 0;
        return Answer{"ok raised=" + std::string(raised ? "1" : "0") + " " + StateLine(ReadState())};
    }
    // cast <spell class> | <spell> | <target>: the spells pane of the character's page, the
    // class's icon brought into view by the row's arrow, the spell chosen, cast, and its target
    // chosen in the dialog.
    if (command == "cast") {
        const auto what = Parts(Rest(line, 1));
        if (what.size() != 3) return Answer{"error cast <spell class> | <spell> | <target>"};
        const std::string classTip = what[0] + " Spell Class", spell = what[1];
        auto shown = [](const std::string& tip) {
            forms::Form* main = Player::Window(kMain);
            return main != nullptr && Player::ByToolTip(*main, tip) != nullptr;
        };
        if (!shown(classTip)) {
            if (!shown("Spells"))
                p.Click(kMain, Player::Tip("Character Information"), "Character Information");
            p.Click(kMain, Player::Tip("Spells"), "Spells");
            p.Play(who_ + "_spells");
        }
        for (int step = 0; step < kSpellClassRow && !shown(classTip); ++step) {
            p.Click(kMain, Player::Place(0.3625, 0.735), "the class row's right arrow");
            p.Play(who_ + "_spell_classes");
        }
        p.Click(kMain, Player::Tip(classTip), classTip);
        p.Click(kMain, Player::Caption(spell), spell);
        p.Click(kMain, Player::Tip("Click to cast selected spell"), "Cast");
        p.Choose("Cast \"" + spell + "\"", what[2]);
        p.Play(who_ + "_cast");
        return Answer{"ok " + StateLine(ReadState())};
    }
    return std::nullopt;
}

} // namespace vxplay
