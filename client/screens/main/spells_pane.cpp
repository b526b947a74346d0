/*
 * Runs the spells pane, from the row of class icons down to the cast button. Loading finds the
 * classes the member's guilds teach, a click on a class icon builds the spell book for it, and a
 * click on a spell sets selectedSpell_, which casting then uses. The two top indexes hold the
 * scroll positions, and the handlers add a place number to them when the event arrives. The
 * classes must be loaded before their icons are shown, since the class click reads the class
 * number from the icon's tag.
 */
#include "client/screens/main/spells_pane.hpp"

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "client/spells/casting_checks.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

// A castable spell is blue, lightened from the dark blue of a light backdrop so that it reads on
// the pane's dark grey as well as the light yellow of a refused one.
constexpr forms::Color kCastableColour = forms::Rgb(128, 176, 255);

constexpr int kSpellsPane = 0;
// Spell classes are numbered 0 to 22; the number also picks the name and the icon picture.
constexpr int kClassCount = 23;
constexpr int kClassIconPicture = 250;
constexpr int kIconSize = 40;
// The line sound of a step, and the knock of a row that cannot go further.
constexpr int kStepSound = 66, kEndSound = 104;
constexpr std::int16_t kSpellInfoKind = 5;
constexpr int kStatPanel = 0, kMiscPane = 3;

void PlaySound(int sound) {
    Service<SoundServices>().VXSPlayWave(sound);
}

// The copy keeps table order, so a position in the vector is the spell's row number;
// BuildSpellBook stores that position as the spell.
std::vector<SpellRecord> LoadedSpells() {
    std::vector<SpellRecord> spells;
    for (int s = 0; s < SpellCount(); ++s)
        spells.push_back(SpellAt(s));
    return spells;
}

// The smaller of the two counts keeps a guild number valid for the guild table as well as for the
// fixed slots in characters and spells.
int Guilds() {
    return std::min<int>(GuildCount(), kGuildSlots);
}

void ReportPane(const std::exception& error, const char* procedure) {
    ReportRuntimeError(AsRuntimeError(error), "frmMain", procedure);
}

} // namespace

// Build runs in the constructor body because it needs form_ and the controls to be set up already.
SpellsPane::SpellsPane(FrmMain& form)
    : imgSpellClass(form, "imgSpellClass"), imgSpellClassScroll(form, "imgSpellClassScroll"),
      imgSpell(form, "imgSpell"), lblSpellInfo(form, "lblSpellInfo"), imgSpellScroll(form, "imgSpellScroll"),
      lblSelectedSpell(form, "lblSelectedSpell"), imgCast(form, "imgCast"), txtSpell(form, "txtSpell"),
      form_(form) {
    Build();
}

void SpellsPane::Build() {
    auto& pane = form_.picItemPane[kSpellsPane];
    // Just icon 0 is created here. It stays for the life of the pane and fixes where the row
    // begins; modShowSpellClasses loads the others when there are classes for them.
    auto& first = imgSpellClass.Add(0);
    first.SetContainer(pane);
    first.SetStretch(true);
    first.Move(PanePx(36), PanePx(4), PanePx(kIconSize), PanePx(kIconSize));
    for (int i = 0; i < 2; ++i) {
        auto& arrow = imgSpellClassScroll.Add(i);
        arrow.SetContainer(pane);
        arrow.SetStretch(true);
        arrow.Move(PanePx(i == 0 ? 8 : 36 + kSpellClassIcons * kIconSize + 4), PanePx(12), PanePx(20),
                   PanePx(24));
        arrow.SetPicture(CommandButtonPicture(20, 24, false, i == 0 ? "<" : ">"));
    }
    // Place 3, for example, has column 3 / 2 = 1 and row 3 % 2 = 1, so its rune stands at x 188, y
    // 90 and its label 36 further right. Labels stay hidden until a book is drawn.
    for (int i = 0; i < kSpellPlaces; ++i) {
        // Places 0 and 1 in the left column, 2 and 3 in the right.
        const int x = 8 + (i / 2) * 180, y = 52 + (i % 2) * 38;
        auto& rune = imgSpell.Add(i);
        rune.SetContainer(pane);
        rune.SetStretch(true);
        rune.Move(PanePx(x), PanePx(y), PanePx(32), PanePx(32));
        // A placeholder tag; modShowSpells replaces it with the spell's name, which dragging
        // relies on.
        rune.SetTag("SPELL");
        auto& name = lblSpellInfo.Add(i);
        PlacePaneLabel(pane, name, x + 36, y + 8, 140);
        name.SetAlignment(forms::vbCenter);
        name.SetTag("SPELL");
        name.SetVisible(false);
    }
    for (int i = 0; i < 2; ++i) {
        auto& arrow = imgSpellScroll.Add(i);
        arrow.SetContainer(pane);
        arrow.SetStretch(true);
        arrow.Move(PanePx(368), PanePx(52 + i * 38), PanePx(20), PanePx(32));
        arrow.SetPicture(CommandButtonPicture(20, 32, false, i == 0 ? "^" : "v"));
    }
    PlacePaneLabel(pane, lblSelectedSpell, 4, 132, 300, 16);
    lblSelectedSpell.SetAlignment(forms::vbCenter);
    lblSelectedSpell.SetForeColor(forms::Rgb(255, 255, 128));
    imgCast.SetContainer(pane);
    imgCast.SetStretch(true);
    imgCast.Move(PanePx(310), PanePx(128), PanePx(70), PanePx(24));
    imgCast.SetToolTipText("Click to cast selected spell");
    imgCast.SetPicture(CommandButtonPicture(70, 24, false, "Cast"));
    imgCast.OnClick = [] { Seams().imgCast_Click(); };
    txtSpell.SetContainer(pane);
    txtSpell.Move(PanePx(4), PanePx(154), PanePx(300), PanePx(18));
    txtSpell.SetBackColor(forms::Rgb(64, 64, 64));
    txtSpell.SetForeColor(forms::Rgb(255, 255, 0));
    txtSpell.SetBorderStyle(0);
    txtSpell.SetVisible(false);
    // The key code comes by reference, and setting it to 0 uses up the key. Enter takes the same
    // route as a click on the cast button.
    txtSpell.OnKeyDown = [](int& keyCode, int) {
        if (keyCode == VK_RETURN) {
            keyCode = 0;
            Seams().imgCast_Click();
        } else if (keyCode == VK_ESCAPE) {
            // Escape never reaches the main window's key handler.
            keyCode = 0;
            FocusActiveScreen();
        }
    };
    // Enter and Escape have the same numbers as characters and as key codes (13 and 27), so the
    // key constants serve here too. Dropping the character keeps it out of the text after the
    // key-down handler has done its work.
    txtSpell.OnKeyPress = [](int& keyAscii) {
        if (keyAscii == VK_RETURN || keyAscii == VK_ESCAPE) keyAscii = 0;
    };
    // The entry box is hidden when it loses the focus, so Escape above needs no hiding of its own,
    // just the change of focus.
    txtSpell.OnLostFocus = [this] { txtSpell.SetVisible(false); };
    for (int i = 0; i < kSpellPlaces; ++i) {
        // The sum is worked out at the click, not now, so scrolling needs no new handlers.
        imgSpell[i].OnClick = [this, i] { modSelectSpell(topSpellIndex_ + i); };
        lblSpellInfo[i].OnClick = [this, i] { modSelectSpell(topSpellIndex_ + i); };
    }
    // Icon 0 gets its handlers here, while the icons loaded later get theirs in
    // modShowSpellClasses.
    imgSpellClass[0].OnClick = [this] { imgSpellClass_Click(0); };
    WireClassIcon(0);
    for (int i = 0; i < kSpellPlaces; ++i) {
        imgSpell[i].OnDblClick = [this, i] { imgSpell_DblClick(i); };
        imgSpell[i].OnMouseDown = [this, i](int button, int, float, float) { imgSpell_MouseDown(i, button); };
        imgSpell[i].OnMouseMove = [this, i](int button, int, float, float) { imgSpell_MouseMove(i, button); };
    }
    for (int i = 0; i < 2; ++i) {
        imgSpellClassScroll[i].OnClick = [this, i] { imgSpellClassScroll_Click(i); };
        imgSpellClassScroll[i].OnDblClick = [this, i] { imgSpellClassScroll_DblClick(i); };
        imgSpellScroll[i].OnClick = [this, i] { imgSpellScroll_Click(i); };
    }
}

// The index is copied into the handler, so it remains valid after this call returns. Build and
// modShowSpellClasses share this for first and later icons.
void SpellsPane::WireClassIcon(int index) {
    imgSpellClass[index].OnMouseMove = [this, index](int, int, float, float) {
        imgSpellClass_MouseMove(index);
    };
}

// Lists a class as soon as one guild the member belongs to teaches a spell of it, at whatever
// level. The member may still be too low for all of them, in which case the book shows that there
// are no spells yet.
bool SpellsPane::modLoadSpellClasses(int member) {
    try {
        // Icons are unloaded from the highest down to 1. Icon 0 stays, because Build creates it
        // and the row is laid out from it.
        for (int i = imgSpellClass.UBound(); i > 0; --i)
            if (imgSpellClass.Exists(i)) imgSpellClass.Unload(i);
        // The list keeps at least one element, so the code that draws it need not handle an empty
        // one; numSpellClasses_ tells whether that element is real.
        spellClassList_.assign(1, 0);
        int count = 0;
        const auto& c = Party().Member(member);
        const auto spells = LoadedSpells();
        for (int cls = 0; cls < kClassCount; ++cls) {
            bool taught = false;
            // One teaching guild is enough: taught ends this loop as well as the search through
            // the spells.
            for (int g = 0; g < Guilds() && !taught; ++g) {
                if (c.Guilds[static_cast<std::size_t>(g)].Level <= 0) continue;
                for (const auto& spell : spells)
                    if (spell.Class == cls && spell.GuildLevel[static_cast<std::size_t>(g)] > 0) {
                        taught = true;
                        break;
                    }
            }
            if (!taught) continue;
            // The first class found overwrites the starting 0 and later ones are appended. Classes
            // 2 and 5 give the list 2, 5 and a count of 2.
            if (count > 0)
                spellClassList_.push_back(cls);
            else
                spellClassList_[0] = cls;
            ++count;
        }
        numSpellClasses_ = count;
        return true;
    } catch (const std::exception& error) {
        ReportPane(error, "modLoadSpellClasses");
        return false;
    }
}

// Draws the icons from start on and corrects start in the caller's variable when it lies outside
// the list. The icon position and the place in the list differ by start.
bool SpellsPane::modShowSpellClasses(int& start) {
    try {
        const int last = static_cast<int>(spellClassList_.size()) - 1;
        // The lower limit comes second because a list shorter than the row makes this result
        // negative.
        if (start > last) start = last - kSpellClassIcons;
        if (start < 0) start = 0;
        for (int i = 0; i < kSpellClassIcons; ++i) {
            const int p = start + i;
            if (p > last) {
                // A surplus icon is hidden, not unloaded, so it can be shown again later without
                // new handlers.
                if (imgSpellClass.Exists(i)) imgSpellClass[i].SetVisible(false);
                continue;
            }
            if (!imgSpellClass.Exists(i)) {
                imgSpellClass.Load(i);
                imgSpellClass[i].OnClick = [this, i] { imgSpellClass_Click(i); };
                WireClassIcon(i);
            }
            auto& icon = imgSpellClass[i];
            const int cls = spellClassList_[static_cast<std::size_t>(p)];
            // The tag is how the click handler learns the class, as the icon's index gives just
            // its position in the row.
            icon.SetTag(std::to_string(cls));
            icon.SetToolTipText(std::string(SpellClassNames.at(static_cast<std::size_t>(cls))) +
                                " Spell Class");
            // Class pictures are numbered in class order from 250, so class 3 uses picture 253.
            icon.SetPicture(GetGraphic("UI", kClassIconPicture + cls));
            // Each icon is placed against the right edge of the one before it, so the row must be
            // laid out from left to right.
            if (i > 0) icon.SetLeft(imgSpellClass[i - 1].Left() + imgSpellClass[i - 1].Width());
            icon.SetVisible(true);
        }
        topSpellClassIndex_ = start;
        return true;
    } catch (const std::exception& error) {
        ReportPane(error, "modShowSpellClasses");
        return false;
    }
}

// Draws the book from entry top on. With four places, a book of five and top 2, entries 2 to 4 are
// shown and the last place is cleared.
void SpellsPane::modShowSpells(int top) {
    // Before a class has been chosen there may be no book at all, and the front() below needs at
    // least one entry.
    if (spellClass_ == -1) return;
    try {
        for (int i = 0; i < kSpellPlaces; ++i) {
            const int p = top + i;
            auto& label = lblSpellInfo[i];
            auto& rune = imgSpell[i];
            // An empty book is a single entry with spell -1. The first place then shows the
            // notice, and the other places fall past the end and are hidden.
            if (spellBook_.front().Spell == -1 && i == 0) {
                label.SetCaption("No Spells Yet");
                label.SetForeColor(forms::Rgb(255, 255, 128));
                label.SetVisible(true);
                rune.SetPicture(forms::Picture());
            } else if (p < 0 || p >= static_cast<int>(spellBook_.size())) {
                label.SetVisible(false);
                rune.SetPicture(forms::Picture());
            } else {
                const auto& entry = spellBook_[static_cast<std::size_t>(p)];
                const std::string name = SpellAt(entry.Spell).Name;
                label.SetCaption(name);
                rune.SetPicture(RendererBitmap("Rune " + name + ".bmp"));
                // Both controls carry the spell's name as a tag, which lets a drop target tell
                // what was dragged.
                label.SetTag(name);
                rune.SetTag(name);
                label.SetForeColor(entry.Castable ? kCastableColour : forms::Rgb(255, 255, 128));
                label.SetVisible(true);
                label.Refresh();
            }
        }
        form_.picItemPane[kSpellsPane].Refresh();
    } catch (const std::exception& error) {
        ReportPane(error, "modShowSpells");
    }
}

// Takes an index into the book, but stores the spell's table row as the selection. An empty place
// returns false and leaves the earlier choice and its text alone. A spell that cannot be cast now
// can still be selected.
bool SpellsPane::modSelectSpell(int bookIndex) {
    try {
        if (bookIndex < 0 || bookIndex >= static_cast<int>(spellBook_.size())) return false;
        const auto& entry = spellBook_[static_cast<std::size_t>(bookIndex)];
        if (entry.Spell == -1) return false;
        const auto& guilds = RulesData().GuildTable;
        const std::string guild = entry.Guild >= 0 && static_cast<std::size_t>(entry.Guild) < guilds.size()
                                      ? guilds[entry.Guild].Name
                                      : "";
        // For a guild called Warriors, level 3 and 5 points, the text ends in (Warr/3/5). Unknown
        // points show as a question mark, and a spell that cannot be cast now gets /N/A before the
        // bracket. The check is made afresh, so it can differ from the colour drawn earlier.
        std::string text =
            SpellAt(entry.Spell).Name + " (" + guild.substr(0, 4) + "/" + std::to_string(entry.Level);
        text += entry.Points < kUnknownSpellPoints ? "/" + std::to_string(entry.Points) : "/?";
        text += SpellRules().qvcharCheckCast(Party().ActiveCharacter, entry.Spell, true) ? ")" : "/N/A)";
        selectedSpell_ = entry.Spell;
        lblSelectedSpell.SetCaption(text);
        return true;
    } catch (const std::exception& error) {
        ReportPane(error, "modSelectSpell");
        return false;
    }
}

// Casts the typed spell if the box holds text, otherwise the selected one. Depending on
// SpellBecomesCombatOrder, the spell is stored as an order for the round or cast at once.
void SpellsPane::imgCast_Click() {
    try {
        auto& party = Party();
        const int active = party.ActiveCharacter;
        if (party.Member(active).MazeLevel == 0) {
            GameLog().qvcharMessage("Cannot cast spells while in the city!", -1);
            return;
        }
        if (!txtSpell.Text().empty()) {
            // The text must be looked up before the box is cleared. The result replaces the
            // earlier selection, and -1 is then treated as having nothing to cast.
            const int found = qvcharFindSpell(txtSpell.Text());
            txtSpell.SetText("");
            txtSpell.SetVisible(false);
            selectedSpell_ = found;
        }
        if (selectedSpell_ == -1) {
            FocusActiveScreen();
            return;
        }
        lblSelectedSpell.SetCaption("CAST " + SpellAt(selectedSpell_).Name);
        const int group = party.Member(0).CellGroup;
        if (SpellBecomesCombatOrder(group, selectedSpell_)) {
            // Casting gives up a chest opening in progress.
            auto& rounds = party.ChestRounds;
            // The size test covers a character with no chest entry. A count above 0 is an opening
            // in progress; it is set to -1 and the display is updated to match.
            if (static_cast<std::size_t>(active) < rounds.size() &&
                rounds[static_cast<std::size_t>(active)] > 0) {
                rounds[static_cast<std::size_t>(active)] = -1;
                monShowChestRounds();
            }
            party.CombatActions.at(static_cast<std::size_t>(active)).Spell =
                static_cast<std::int16_t>(selectedSpell_);
            // A refused spell stays the order: the refusal only tells the player.
            SpellRules().qvcharCheckCast(active, selectedSpell_, false);
            // The order is already stored when the cursor and the focus are updated; in
            // multiplayer mode the round is then started for the party's group.
            monShowCursor();
            FocusActiveScreen();
            if (InMultiplayerMode()) qvmulInitiateCombatRound(group);
            return;
        }
        // Outside the combat order case the spell is cast straight away, and the dungeon window
        // gets the focus if it is active and has a form.
        SpellRules().qvcharCastKnownSpell(active, selectedSpell_, group, -1);
        if (DungeonScreen().Activated())
            if (forms::Form* dungeon = DungeonScreen().Form()) dungeon->SetFocus();
    } catch (const std::exception& error) {
        ReportPane(error, "imgCast_Click");
    }
}

void SpellsPane::FocusSpellEntry() {
    // The pane is brought forward before the box gets the focus. Any text already in the box is
    // selected, so typing replaces it.
    if (form_.ActiveItemFrame() != kSpellsPane) form_.QVActivateDataSection(1, kSpellsPane);
    txtSpell.SetSelStart(0);
    txtSpell.SetSelLength(static_cast<int>(txtSpell.Text().size()));
    txtSpell.SetFocus();
}

void SpellsPane::imgSpellClass_Click(int index) {
    const std::string procedure = "frmMain:imgSpellClass_Click";
    RetryOrReportWith(
        procedure,
        [&](const vb::RuntimeError& err) {
            ReportError(ErrorReportTextAt(err.description(), procedure + "."));
        },
        [&] {
            // This is the icon's position in the row, which ClickCurrentClass uses to repeat the
            // click; the class number comes from the tag.
            spellClass_ = index;
            BuildSpellBook(static_cast<int>(vb::Val(imgSpellClass[index].Tag())));
            // The book is rebuilt in either case, but scrolling back to the top and drawing happen
            // just when the spells pane is in front.
            if (form_.ActiveItemFrame() == kSpellsPane) {
                topSpellIndex_ = 0;
                modShowSpells(0);
            }
        });
}

// Fills the book with the spells of one class that the active character is advanced enough for in
// some guild, one entry for each spell. The guilds are compared in order, and a later one can take
// over the entry if it teaches the spell no later than those before it.
void SpellsPane::BuildSpellBook(int spellClass) {
    // The book starts as one blank entry and is not left without any, since other methods read its
    // front. Dropping the selection keeps a spell of the former class from being cast.
    spellBook_.assign(1, SpellBookEntry{});
    txtSpell.SetEnabled(true);
    selectedSpell_ = -1;
    const int active = Party().ActiveCharacter;
    const auto& c = Party().Member(active);
    const auto spells = LoadedSpells();
    for (int s = 0; s < static_cast<int>(spells.size()); ++s) {
        const auto& spell = spells[static_cast<std::size_t>(s)];
        if (spell.Class != spellClass) continue;
        int minPoints = 0, spellGuild = 0;
        float low = 0, best = 0;
        bool found = false;
        for (int g = 0; g < Guilds(); ++g) {
            const int level = c.Guilds[static_cast<std::size_t>(g)].Level;
            const auto taught = static_cast<float>(spell.GuildLevel[static_cast<std::size_t>(g)]);
            if (level <= 0 || taught <= 0) continue;
            // The unrounded effective level is compared, so a later guild of the same even
            // level replaces an earlier one.
            const float effective = static_cast<float>(level) / 2.0f + 0.5f;
            if (low == 0) low = taught;
            // low is the earliest teaching level so far. A guild passes if it teaches the spell at
            // that level or earlier and the character has reached it.
            const bool passes = taught <= low && effective >= taught;
            if (taught <= low) low = taught;
            if (passes) {
                if (effective > best) {
                    spellGuild = g;
                    // Halves round to the even number. Level 8 gives 4.5 and is kept as 4, so a
                    // later guild at level 8 takes over; level 6 gives 3.5 and is kept as 4, so a
                    // later guild at level 6 does not.
                    best = std::nearbyint(effective);
                }
                // The first passing guild opens an entry for the spell, using the blank one if it
                // is still free. Further guilds find the same entry at the back and overwrite it.
                if (!found) {
                    found = true;
                    if (spellBook_.front().Spell != -1) spellBook_.emplace_back();
                }
                auto& entry = spellBook_.back();
                entry.Spell = static_cast<std::int16_t>(s);
                entry.Guild = static_cast<std::int16_t>(spellGuild);
                // If guild 0 teaches at 3 and the character is level 5 there, the entry first
                // reads guild 0, level 3. If guild 1 teaches at 2 with the character at level 9,
                // its 5.0 beats 3 and the entry becomes guild 1, level 2.
                entry.Level = spell.GuildLevel[static_cast<std::size_t>(spellGuild)];
                entry.Points = 0;
                entry.Castable = SpellRules().qvcharCheckCast(active, s, true);
                const int points = qvcharGetSpellPoints(active, s);
                // minPoints 0 means that no cost has been noted yet, so the first one is taken as
                // it is.
                if (points <= minPoints || minPoints == 0) {
                    minPoints = points;
                    entry.Points = static_cast<std::int16_t>(points);
                }
            }
            // A guild still out of reach must not set the mark for the others. If guild 0 teaches
            // at 2 but the character is level 1 there, resetting low lets guild 1 pass with
            // teaching level 4 and character level 7; a low of 2 would shut it out.
            if (!found) low = 0;
        }
    }
    selectedSpell_ = -1;
}

void SpellsPane::imgSpellClassScroll_Click(int index) {
    RunReported("frmMain", "imgSpellClassScroll_Click", [&] {
        const int before = topSpellClassIndex_;
        int top = before + (index == 0 ? -1 : 1);
        PlaySound(kStepSound);
        // With fewer than six classes both ends are passed, and the knock sounds twice.
        if (top > numSpellClasses_ - kSpellClassIcons) {
            // The upper limit can be negative, so the test against 0 has to come after it. With
            // nine classes and six icons the row stops at 3; with four, the limit -2 is raised to
            // 0 and nothing is redrawn.
            top = numSpellClasses_ - kSpellClassIcons;
            PlaySound(kEndSound);
        }
        if (top < 0) {
            top = 0;
            PlaySound(kEndSound);
        }
        topSpellClassIndex_ = top;
        if (top != before) modShowSpellClasses(top);
    });
}

void SpellsPane::imgSpellClassScroll_DblClick(int index) {
    RunReported("frmMain", "imgSpellClassScroll_DblClick", [&] {
        const int before = topSpellClassIndex_;
        // Jumps to the first or last full row of icons, which is 3 for nine classes and six icons,
        // and 0 when the classes all fit.
        int top = index == 0 ? 0 : std::max(0, numSpellClasses_ - kSpellClassIcons);
        PlaySound(kEndSound);
        topSpellClassIndex_ = top;
        if (top != before) modShowSpellClasses(top);
    });
}

void SpellsPane::imgSpellScroll_Click(int index) {
    RunReported("frmMain", "imgSpellScroll_Click", [&] {
        const int before = topSpellIndex_;
        int top = before + (index == 0 ? -1 : 1);
        PlaySound(kStepSound);
        if (top < 0) {
            top = 0;
            PlaySound(kEndSound);
        }
        // Scrolling goes on until the last spell stands in the first place: a book of five stops
        // at 4, with the other places hidden.
        if (top > NumSpells() - 1) {
            top = NumSpells() - 1;
            PlaySound(kEndSound);
        }
        // The new top is stored before drawing, and the click, drag and right-click handlers count
        // from it.
        topSpellIndex_ = top;
        if (top != before) modShowSpells(top);
    });
}

void SpellsPane::imgSpell_DblClick(int index) {
    // Selecting comes first because casting works from selectedSpell_. Text in the entry box still
    // takes precedence over it.
    modSelectSpell(topSpellIndex_ + index);
    imgCast_Click();
}

void SpellsPane::imgSpell_MouseDown(int index, int button) {
    if (button != forms::vbRightButton) return;
    const int entry = topSpellIndex_ + index;
    // The place may lie past the end of the book, and the entry may be the blank one of an empty
    // book; both are passed over. The numbers are set before the misc page is activated to show
    // them.
    if (entry < 0 || entry >= NumSpells()) return;
    const int spell = spellBook_[static_cast<std::size_t>(entry)].Spell;
    if (spell < 0) return;
    form_.qvcharSetInfo({kSpellInfoKind, static_cast<std::int16_t>(spell), 0, 0, 0, 0});
    form_.QVActivateDataSection(kStatPanel, kMiscPane);
}

void SpellsPane::imgSpell_MouseMove(int index, int button) {
    auto& rune = imgSpell[index];
    // A drag begins when the mouse moves with the left button held, and not from a place without a
    // rune picture.
    if (button != forms::vbLeftButton || rune.GetPicture().IsNothing()) return;
    // The drag picture is made before Drag starts. The spell is selected as well, so the selection
    // line names what is being dragged.
    graCreateDragBitmapIcon(rune, rune);
    modSelectSpell(topSpellIndex_ + index);
    // The rune's tag is the spell's name: a quick-use buffer takes the drop by it.
    rune.Drag(forms::vbBeginDrag);
}

void SpellsPane::imgSpellClass_MouseMove(int index) {
    if (!imgSpellClass.Exists(index)) return;
    const std::string tip = imgSpellClass[index].ToolTipText();
    // Mouse moves arrive in quick succession, so the caption is set just when it differs. This
    // replaces the text of the selected spell but not the selection itself.
    if (lblSelectedSpell.Caption() != tip) lblSelectedSpell.SetCaption(tip);
}

// Repeats the click on the current class so that the book is built again from the character's
// present state. With no class chosen yet it takes the first icon if that is enabled, and a
// position whose icon is no longer loaded does nothing.
void SpellsPane::ClickCurrentClass() {
    if (spellClass_ == -1) {
        if (imgSpellClass.Exists(0) && imgSpellClass[0].Enabled()) imgSpellClass_Click(0);
    } else if (imgSpellClass.Exists(spellClass_)) {
        imgSpellClass_Click(spellClass_);
    }
}

} // namespace vx::screens
