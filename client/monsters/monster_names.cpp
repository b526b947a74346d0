/*
 * Works out what one character reads for a sub-group: whether the monsters can be seen at all,
 * then how exactly they are known, then the plural for their number. Visibility and the class or
 * category come from the real kind, while the plain name comes from the shown kind, so the two
 * indexes must not be swapped. A bad table index raises an error inside the reported block, which
 * leaves the name empty.
 */
#include "client/monsters/monster_names.hpp"

#include <array>
#include <string_view>

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::size_t kInvisible = 1;    // the Invisible special defence
constexpr std::size_t kSeeInvisible = 5; // the See Invisible status value

bool EndsWith(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending;
}

bool EndsWithAny(std::string_view name, std::initializer_list<std::string_view> endings) {
    for (const auto ending : endings)
        if (EndsWith(name, ending)) return true;
    return false;
}

// The name must have at least that many letters, or the subtraction wraps around; the callers here
// have matched a longer or equal ending first. "Harpy" with 1 and "ies" gives "Harpies".
std::string Cut(const std::string& name, std::size_t letters, std::string_view added) {
    return name.substr(0, name.size() - letters) + std::string(added);
}

const ClassNameRecord& NameRow(const std::vector<ClassNameRecord>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

} // namespace

std::string MonsterPlural(const std::string& name, int count) {
    // Names that keep their form in the plural, whatever the count.
    if (EndsWithAny(name, {"sae", "lex", "ish", "asu", "shi", "toa", "ngi", "ubi", "kul", "yr", "ee"}))
        return name;
    if (count <= 1) return name;
    // The first matching ending wins, so the order of these tests matters. Endings such as "gus",
    // "bus" and "sus" must come before the last test, which would return them unchanged: "Fungus"
    // becomes "Fungi", but "Cyclops" stays.
    if (EndsWith(name, "man")) return Cut(name, 3, "men");
    if (EndsWithAny(name, {"eet", "gus", "bus"})) return Cut(name, 2, "i");
    if (EndsWithAny(name, {"py", "ry"})) return Cut(name, 1, "ies");
    // "Leech" and "Witch" take "es"; another name in "ch" takes only "s".
    if (EndsWith(name, "ch")) return name + (EndsWithAny(name, {"Leech", "tch"}) ? "es" : "s");
    if (EndsWith(name, "sus")) return Cut(name, 1, "mi");
    // Only a capital Elf: a lower-case "elf" takes the plain s.
    if (EndsWithAny(name, {"ief", "arf", "Elf"})) return Cut(name, 1, "ves");
    if (EndsWith(name, "mmy")) return Cut(name, 1, "ies");
    if (EndsWith(name, "olf")) return Cut(name, 1, "ves");
    if (!EndsWith(name, "s")) return name + "s";
    return name;
}

std::string monGetMonsterName(int character, int count, const MonsInfo& group) {
    std::string result;
    RunReported("modVEXMORMonstersShared", "monGetMonsterName", [&] {
        if (group.KindIndex == -1) return;
        const MonsterRecord real = MonsterKind(group.KindIndex);
        if (real.Specials[kInvisible] > 0) {
            const CharacterRecord& viewer = Party().Member(character);
            // Any status value but 0 lets the viewer see the kind, and so does a maze level of 0
            // or below.
            if (viewer.Conditions[kSeeInvisible] == 0 && viewer.MazeLevel > 0) {
                result = count < 2 ? "Unseen Monster" : "Unseen Monsters";
                return;
            }
        }
        std::string base = MonsterKind(group.ShownKindIndex).Name;
        const auto& data = Tables().data;
        if (group.NameLevel == 1) {
            base = NameRow(data.MonsterClassTable, real.LikeType).Name;
        } else if (group.NameLevel == 2) {
            // The category is reached in two steps, from the real kind's class to that class's
            // parent. A NameLevel other than 1 or 2 keeps the shown kind's own name.
            const int category = NameRow(data.MonsterClassTable, real.LikeType).Parent;
            base = NameRow(data.MonsterCategoryTable, category).Name;
        }
        result = MonsterPlural(base, count);
    });
    return result;
}

} // namespace vx
