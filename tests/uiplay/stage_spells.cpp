// Stages 5 and 6 of the play through the windows: a light cast from the spells pane and a spell
// cast from a quick-use buffer in the dungeon; in the city a weapon given by dragging it onto a
// portrait and equipped by a double click, the stat pane's attack following it.
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace vxui {

namespace keys = vx::screens::keys;

namespace {

// The main window: its panes and the portrait row.
const std::string kMain = "frmMain";
// The light the Arcanist learns first, and the class icon it is listed under.
const std::string kLight = "Glowmote";
const std::string kLightClass = "Visual Spell Class";
const std::string kCaster = "Ysolde";
// The weapon the first member's guild gives him, as his items show it.
const std::string kBlade = "Militia Blade"; // a starting item: unaligned, so no mark
constexpr int kShift = 1;
// Frames the view draws while the user looks at it.
constexpr int kLookTurns = 20;
// Pink pixels a line of the view's text draws at the least.
constexpr long kLinePixels = 40;
// The most spell classes a guild teaches.
constexpr int kSpellClassRow = 24;

// The figure the main window shows after the label captioned `label` (its leading number).
std::optional<int> FigureAfter(const std::string& label) {
    forms::Form* main = Player::Window(kMain);
    forms::Control* value = main ? Player::Beside(label, 1)(*main) : nullptr;
    if (value == nullptr) return std::nullopt;
    const std::string text = value->Property("Caption").ToText();
    if (text.empty() || (text[0] < '0' || text[0] > '9')) return std::nullopt;
    return std::atoi(text.c_str());
}

// The tool tip of a control of the main window found by `finder`, empty when none is shown.
std::string TipOf(const Player::Finder& finder) {
    forms::Form* main = Player::Window(kMain);
    forms::Control* c = main ? finder(*main) : nullptr;
    return c ? c->ToolTipText() : std::string{};
}

// What the dungeon's view shows now.
forms::Picture ViewPicture() {
    auto* dungeon = dynamic_cast<vx::screens::FrmDungeonMain*>(Player::Window(kDungeon));
    return dungeon ? forms::input::Snapshot(dungeon->picMazeWindow) : forms::Picture{};
}

// The mean brightness (0-255) of the middle of the view, left of the text areas.
double ViewBrightness() {
    const forms::Picture shot = ViewPicture();
    const int w = shot.Width(), h = shot.Height();
    double sum = 0;
    long count = 0;
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 10; x < 6 * w / 10; ++x) {
            const std::uint32_t p = shot.Pixel(x, y);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            ++count;
        }
    return count == 0 ? -1 : sum / (3.0 * count);
}

// The pixels of pink text in the view's combat text area, where a cast is told.
long CastLinePixels() {
    const forms::Picture shot = ViewPicture();
    const int w = shot.Width(), h = shot.Height();
    long pink = 0;
    for (int y = h * 19 / 100; y < h * 8 / 10; ++y)
        for (int x = w * 65 / 100; x < w * 95 / 100; ++x) {
            const std::uint32_t p = shot.Pixel(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            pink += r > 170 && b > 170 && g + 25 < std::min(r, b) ? 1 : 0;
        }
    return pink;
}

// One refusal of the buffers pane: a thing dragged onto a buffer a second time.
struct BufferRefusal {
    std::string what, pane; // the dragged thing and its pane's button
    Player::Finder source;  // the thing, on that pane
    bool alreadyIn;         // a buffer holds it already
    std::string refusal;    // the log's line
};

std::size_t LogCount(const std::string& text) {
    std::size_t n = 0;
    for (const auto& line : Player::LogLines())
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string LastLogLine() {
    const auto lines = Player::LogLines();
    return lines.empty() ? std::string{} : lines.back();
}

// The cost the spells pane's selected line shows for `spell`: "<spell> (<guild>/<level>/<cost>)".
int SelectedSpellCost(const std::string& spell) {
    forms::Form* main = Player::Window(kMain);
    if (main == nullptr) return -1;
    for (const std::string& caption : Player::Captions(*main)) {
        if (caption.rfind(spell + " (", 0) != 0) continue;
        const std::size_t end = caption.find(')');
        const std::size_t slash = caption.rfind('/', end);
        if (end == std::string::npos || slash == std::string::npos) return -1;
        return std::atoi(caption.substr(slash + 1, end - slash - 1).c_str());
    }
    return -1;
}

} // namespace

void StageSpells(Player& p) {
    // ---- 5. A light from the spells pane, a spell from a quick-use buffer, in the dungeon.
    EnterByTheDungeonDoor(p);
    ASSERT_TRUE(vx::Flags().InDungeon);
    const int caster = MemberNamed(kCaster);
    ASSERT_GE(caster, 0);
    // The caster chosen by her portrait; her character page, the spells pane, the light's class.
    p.Click(kMain, Player::Tip(kCaster), kCaster);
    p.Click(kMain, Player::Tip("Character Information"), "Character Information");
    p.Click(kMain, Player::Tip("Spells"), "Spells");
    p.Play("the caster's spells");
    // The class row shows six icons: its right arrow brings the light's class into view.
    for (int step = 0; step < kSpellClassRow && !Player::ByToolTip(*Player::Window(kMain), kLightClass);
         ++step) {
        p.Click(kMain, Player::Place(0.3625, 0.735), "the class row's right arrow");
        p.Play("the class row moved on");
    }
    p.Click(kMain, Player::Tip(kLightClass), kLightClass);
    p.Click(kMain, Player::Caption(kLight), kLight);
    p.Idle(kLookTurns);
    p.Play("light chosen");
    ASSERT_EQ(vx::Party().ActiveCharacter, caster);
    // The selected line names the spell, its guild, level and cost: "Glowmote (Arca/1/3)".
    const int cost = SelectedSpellCost(kLight);
    ASSERT_GT(cost, 0) << "the selected spell's line";
    const std::optional<int> before = FigureAfter("Spell Pts");
    ASSERT_TRUE(before.has_value()) << "the stat pane's spell points";
    ASSERT_GE(*before, 2 * cost) << "the caster can pay for two lights";
    const double dark = ViewBrightness();
    const long untold = CastLinePixels();
    p.Click(kMain, Player::Tip("Click to cast selected spell"), "Cast");
    p.Idle(kLookTurns);
    p.Play("light cast");
    const double lit = ViewBrightness();
    const long told = CastLinePixels();
    p.Shot("stage5_light");
    // In the dungeon the cast is told in the view's combat text, in pink: "Glowmote" thrown.
    EXPECT_GT(told, untold + kLinePixels) << "the cast's line in the view";
    EXPECT_EQ(FigureAfter("Spell Pts"), *before - cost);
    EXPECT_GT(lit, dark * 1.1) << "the view is lit: " << dark << " before, " << lit << " after";

    // The light's rune dragged onto the first buffer, and cast from it with Shift and its digit.
    p.Click(kMain, Player::Tip("Buffers"), "Buffers");
    p.Drag(kMain, Player::Beside(kLight, -1), kMain, Player::NumberedTip("(Nothing) "), "the light's rune");
    p.Play("rune in a buffer");
    EXPECT_EQ(TipOf(Player::NumberedTip("\"" + kLight + "\" (" + std::to_string(cost) + " SP)")),
              "1. \"" + kLight + "\" (" + std::to_string(cost) + " SP)");
    p.Key(kDungeon, '1', kShift);
    p.Idle(kLookTurns);
    p.Play("buffer cast");
    EXPECT_GT(CastLinePixels(), told + kLinePixels) << "a second line in the view";
    EXPECT_EQ(FigureAfter("Spell Pts"), *before - 2 * cost);
    p.Shot("stage5_buffer");

    // A second drop of what a buffer already holds is refused, the buffer dropped on left empty.
    const std::vector<BufferRefusal> refusals{
        {"the light's rune again", "Spells", Player::Beside(kLight, -1), true, "Spell already in a buffer!"},
        {"the staff", "Items", Player::NumberedTip("Oak Staff"), false, "Item already in a buffer!"},
    };
    for (const BufferRefusal& r : refusals) {
        p.Click(kMain, Player::Tip(r.pane), r.pane);
        p.Play("pane " + r.pane);
        if (!r.alreadyIn) {
            const std::string firstFree = TipOf(Player::NumberedTip("(Nothing) "));
            p.Drag(kMain, r.source, kMain, Player::NumberedTip("(Nothing) "), r.what);
            p.Play("into a buffer: " + r.what);
            EXPECT_NE(TipOf(Player::NumberedTip("(Nothing) ")), firstFree) << r.what << " fills a buffer";
        }
        const std::size_t refused = LogCount(r.refusal);
        const std::string freeTip = TipOf(Player::NumberedTip("(Nothing) "));
        p.Drag(kMain, r.source, kMain, Player::NumberedTip("(Nothing) "), r.what + " again");
        p.Play("again into a buffer: " + r.what);
        EXPECT_EQ(LogCount(r.refusal), refused + 1) << r.what;
        EXPECT_EQ(TipOf(Player::NumberedTip("(Nothing) ")), freeTip)
            << r.what << ": the free buffer stays free";
    }
    p.Shot("stage5_refusals");
    ExpectNoErrorReport(p, "stage 5");

    // From the entry by the stairs in the corner next to it, up to the city.
    WalkAlong(p, {{2, 1}});
    if (testing::Test::HasFatalFailure()) return;
    LeaveByTheStairs(p);
    if (testing::Test::HasFatalFailure()) return;
    p.Shot("stage5_city");
    for (int m = 0; m <= vx::Party().UpperBound(); ++m)
        EXPECT_EQ(vx::Party().Member(m).DeathState, 0) << vb::Trim(vx::Party().Member(m).Name);
    ExpectNoErrorReport(p, "stage 5, back in the city");
}

void StageWeapon(Player& p) {
    // ---- 6. A weapon given by a drag onto a portrait, equipped there by a double click.
    ASSERT_NE(Player::Window(kCity), nullptr) << "the stage begins in the city";
    const std::string giver = "Pip", receiver = "Brannock", weapon = "Skinning Knife";
    const int from = MemberNamed(giver), to = MemberNamed(receiver);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    const Player::Finder knife = Player::NumberedTip(weapon);
    p.Click(kMain, Player::Tip(giver), giver);
    p.Click(kMain, Player::Tip("Character Information"), "Character Information");
    p.Click(kMain, Player::Tip("Items"), "Items");
    p.Play("the giver's items");
    ASSERT_EQ(vx::Party().ActiveCharacter, from);
    ASSERT_NE(TipOf(knife), "") << giver << "'s items show the " << weapon;

    // Worn, the weapon is not given; taken off by a double click, it is.
    const std::size_t worn = LogCount("Cannot give equipped items!");
    p.Drag(kMain, knife, kMain, Player::Tip(receiver), "the worn weapon onto " + receiver);
    p.Play("the worn weapon given");
    EXPECT_EQ(LogCount("Cannot give equipped items!"), worn + 1);
    EXPECT_NE(TipOf(knife), "") << "the worn weapon stays";
    const int attackWorn = FigureAfter("Attack").value_or(-1);
    p.DoubleClick(kMain, knife, "the weapon taken off");
    p.Play("the weapon taken off");
    EXPECT_LT(FigureAfter("Attack").value_or(-1), attackWorn) << giver << "'s attack without the weapon";
    p.Drag(kMain, knife, kMain, Player::Tip(receiver), "the weapon onto " + receiver);
    p.Play("the weapon given");
    EXPECT_TRUE(LogHas("Give to \"" + receiver + "\" completed!"));
    EXPECT_EQ(TipOf(knife), "") << "the weapon left " << giver << "'s items";
    p.Shot("stage6_given");

    // The receiver's page and items: the weapon there, equipped by a double click.
    p.Click(kMain, Player::Tip(receiver), receiver);
    p.Play("the receiver's items");
    ASSERT_EQ(vx::Party().ActiveCharacter, to);
    ASSERT_NE(TipOf(knife), "") << receiver << "'s items show the " << weapon;
    // One weapon is wielded at a time: the receiver's own blade is taken off first.
    const std::optional<int> bladed = FigureAfter("Attack");
    ASSERT_TRUE(bladed.has_value()) << "the stat pane's attack";
    p.DoubleClick(kMain, Player::NumberedTip(kBlade), "the blade taken off");
    p.Play("the blade taken off");
    const std::optional<int> attack = FigureAfter("Attack");
    ASSERT_TRUE(attack.has_value());
    EXPECT_LT(*attack, *bladed) << receiver << "'s attack without the blade";
    p.DoubleClick(kMain, knife, "the weapon equipped");
    p.Play("the weapon equipped");
    const std::optional<int> armed = FigureAfter("Attack");
    ASSERT_TRUE(armed.has_value());
    EXPECT_GT(*armed, *attack) << receiver << "'s attack follows the weapon; the log: " << LastLogLine();
    // The pane's picture of the weapon is framed as worn, and so is the record's slot.
    forms::Form* main = Player::Window(kMain);
    forms::Control* picture = main ? knife(*main) : nullptr;
    ASSERT_NE(picture, nullptr);
    auto* framed = dynamic_cast<forms::Image*>(picture);
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->BorderStyle(), 1) << "the worn weapon is framed";
    const auto& inventory = vx::Party().Member(to).Inventory;
    const auto held = std::find_if(inventory.begin(), inventory.end(), [&](const vx::InventoryEntry& e) {
        return e.TableIndex > 0 && e.Equipped == 1 && vx::ItemKind(e.TableIndex).Name == weapon;
    });
    EXPECT_NE(held, inventory.end()) << receiver << " wears the " << weapon;
    p.Shot("stage6_equipped");
    for (int m = 0; m <= vx::Party().UpperBound(); ++m)
        EXPECT_EQ(vx::Party().Member(m).DeathState, 0) << vb::Trim(vx::Party().Member(m).Name);
    EXPECT_NE(Player::Window(kCity), nullptr) << "the stage ends in the city";
    ExpectNoErrorReport(p, "stage 6");
}

} // namespace vxui
