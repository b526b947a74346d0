/*
 * Builds the row of party portraits and keeps it in step with the party. `Build` creates the
 * controls once and wires their mouse events. `modUpdatePartyList` handles changes in membership:
 * it empties surplus slots, takes out dead members when not connected, corrects the active index
 * and then has `modUpdatePartyInfo` redraw the slots. Offline, each redraw first copies the
 * character record into the matching `clsUserInfo`, from which the bars are drawn; when connected,
 * the user entry is used as it stands. Tags and remembered picture numbers spare repeated loading
 * of graphics.
 */
#include "client/screens/main/party_portraits.hpp"

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/maze/perception.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_movement.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "client/screens/main/stat_pane.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"

#include <algorithm>

namespace vx::screens {
namespace {

// The row sits in the bottom panel's top strip between the pane buttons and the gold and
// experience lines: each slot a small sketch with its two bars beside it (pixels).
constexpr int kRowLeft = 270, kSlotPitch = 72, kSketchSize = 22, kBarLeft = 24, kBarHeight = 8;
// At 15 twips a pixel this is 47 pixels. A bar starting 24 pixels into its slot ends at 71, just
// inside the 72-pixel pitch.
constexpr int kFullBarTwips = 705;

// Pictures of the hits bars by state (none, poisoned, diseased, both, paralysed).
constexpr std::array<int, 5> kPortraitBars = {1604, 1607, 1608, 1605, 1606};
constexpr std::array<int, 5> kOtherBars = {132, 1602, 1603, 1600, 1601};

bool Connected() {
    return Users().MultiplayerMode();
}

// The dungeon screen's copy of a slot's picture while that window exists.
forms::PictureBox* DungeonCopy(int part, int slot) {
    // The cast gives null for a missing control and for one of another type, so callers test the
    // pointer before using it.
    return dynamic_cast<forms::PictureBox*>(DungeonScreen().LayoutPicture(part, slot));
}

bool DungeonLoaded() {
    forms::Form* form = DungeonScreen().Form();
    return form != nullptr && forms::IsFormLoaded(*form);
}

// The bar's width: the full width times the fraction. A negative value (spell points drained
// below 0) gives an empty bar rather than a width the control refuses.
float BarWidth(int value, int maximum) {
    if (maximum <= 0 || value <= 0) return 0.0f;
    // Worked in floating point, so the fraction is not lost: 30 of 40 gives 528.75 twips.
    return static_cast<float>(kFullBarTwips) * static_cast<float>(value) / static_cast<float>(maximum);
}

} // namespace

int HitsBarPictureFor(const clsUserInfo& member, bool portraitBar) {
    int state = 0;
    if (member.Special[0] > 0) state = 1;
    // Depends on the poison test having run first: poison and disease together make state 3, which
    // is picture 1605 in the portrait set and 1600 in the other. The paralysis test must stay last
    // because it overwrites the state.
    if (member.Special[1] > 0) state = state == 1 ? 3 : 2;
    if (member.Special[2] > 0) state = 4;
    return (portraitBar ? kPortraitBars : kOtherBars)[static_cast<std::size_t>(state)];
}

PartyPortraits::PartyPortraits(FrmMain& form)
    : imgPartyChar(form, "imgPartyChar"), imgPartyHits(form, "imgPartyHits"),
      imgPartySpells(form, "imgPartySpells"), form_(form) {
    // `Build` uses `form_` and the three control arrays, so it runs in the body, once they are all
    // initialised.
    Build();
}

void PartyPortraits::Build() {
    auto& bottom = form_.picCharData[1];
    for (int i = 0; i < kPortraitSlots; ++i) {
        // Slot 1 starts at 270 + 72 = 342, with its bars at 366. The bars cover rows 3 to 10 and
        // 13 to 20, beside a sketch that covers rows 1 to 22.
        const int left = kRowLeft + i * kSlotPitch;
        auto& sketch = imgPartyChar.Add(i);
        sketch.SetContainer(bottom);
        sketch.SetStretch(true);
        sketch.Move(PanePx(left), PanePx(1), PanePx(kSketchSize), PanePx(kSketchSize));
        sketch.SetTag(kEmptyPortraitTag);
        // A slot starts disabled and tagged empty; `RefreshSlot` enables it once a member occupies
        // it.
        sketch.SetEnabled(false);
        sketch.SetVisible(true);
        // The handlers capture the slot number by value, since the loop variable is gone when an
        // event arrives.
        sketch.OnClick = [this, i] { imgPartyChar_Click(i); };
        sketch.OnMouseDown = [this, i](int button, int, float, float) { imgPartyChar_MouseDown(i, button); };
        sketch.OnMouseMove = [this, i](int button, int, float x, float y) {
            imgPartyChar_MouseMove(i, button, x, y);
        };
        sketch.OnDragDrop = [this, i](forms::Control& source, float, float) {
            imgPartyChar_DragDrop(i, source);
        };
        // Bars show their picture at natural size, cut off at the bar's width.
        auto& hits = imgPartyHits.Add(i);
        auto& spells = imgPartySpells.Add(i);
        for (auto* bar : {&hits, &spells}) {
            bar->SetContainer(bottom);
            bar->SetStretch(true);
            bar->SetTag(kFullBarTag);
            bar->SetVisible(false);
        }
        hits.Move(PanePx(left + kBarLeft), PanePx(3), kFullBarTwips, PanePx(kBarHeight));
        spells.Move(PanePx(left + kBarLeft), PanePx(13), kFullBarTwips, PanePx(kBarHeight));
        // The spell bar's picture is set once here, and `RefreshSlot` changes just its width and
        // text. The hits bar gets its picture later, as it depends on ailments.
        spells.SetPicture(SpellBarPicture());
    }
}

void PartyPortraits::vxsSetCharacterHitsGraphic(const clsUserInfo* member, forms::Image& target,
                                                bool portraitBar) {
    if (member == nullptr) return;
    const int picture = HitsBarPictureFor(*member, portraitBar);
    const int slot = target.Index();
    // Only the portrait row's own hits bars are remembered; any other image is given its picture
    // on every call. `EmptySlot` hides a bar without clearing its picture, so the remembered
    // number still holds when the slot is filled again.
    if (vb::UCase(target.Name()) == "IMGPARTYHITS" && slot >= 0 && slot < kPortraitSlots) {
        int& shown = hitsBarPicture_[static_cast<std::size_t>(slot)];
        if (shown == picture) return;
        shown = picture;
    }
    target.SetPicture(GetGraphic("UI", picture));
}

bool PartyPortraits::RemoveDeadMembers(bool& displayedRemoved) {
    auto& party = Party();
    bool removed = false;
    // The upper bound is read afresh at every step: members leave during the walk.
    for (int i = 0; i <= party.UpperBound();) {
        CharacterRecord& c = party.Member(i);
        c.Name = vb::Trim(c.Name);
        // Blank entries and living members are passed over, and so is the last one left: if both
        // of two members are dead, the first is taken out, the upper bound falls to 0 and the
        // second stays.
        if (c.Name.empty() || party.UpperBound() < 1 || c.Hits > 0) {
            ++i;
            continue;
        }
        c.Hits = 0;
        if (c.MazeLevel == party.Member(0).MazeLevel) LogMessage("\"" + vb::RTrim(c.Name) + "\" has died!");
        if (c.DeathState == 0) qvcharSetDead(i, 1);
        // This flag is only ever set to true here, so the caller must start it at false.
        if (i == party.ShownCharacter) displayedRemoved = true;
        // Members above `i` move down one index when it leaves, and the active index moves with
        // them: with 2 active, taking out 1 makes it 1.
        if (i < party.ActiveCharacter) --party.ActiveCharacter;
        qvmulUpdatePosition();
        const int before = party.UpperBound();
        qvcharUnload(i);
        if (party.UpperBound() == before) {
            // Not taken out (its save failed and was reported): it stays, marked dead, and the
            // walk moves on instead of examining the same member for ever.
            ++i;
            continue;
        }
        removed = true;
        // If the active member was the last in the list, its index now lies past the end and is
        // brought back to the new last member.
        if (party.ActiveCharacter > party.UpperBound())
            party.ActiveCharacter = static_cast<std::int16_t>(party.UpperBound());
        // The next member moved into this index: it is examined in the same pass.
        QVmazLookAround();
    }
    return removed;
}

bool PartyPortraits::modUpdatePartyList() {
    return RunReported("frmMain", "modUpdatePartyList", [this] {
        auto& party = Party();
        const int members = static_cast<int>(party.PartyInfo.Members().size());
        const bool dungeonLoaded = DungeonLoaded();
        // Slots past the member count are cleared first, using the count from before any removal.
        // Slots freed by a removal are emptied later by `RefreshSlot`.
        for (int i = members; i < kPortraitSlots; ++i)
            EmptySlot(i, dungeonLoaded);
        // Kept from before the removals, so that the comparison below can tell whether the active
        // index moved and a switch is needed.
        const int active = party.ActiveCharacter;
        bool displayedRemoved = false;
        bool removed = false;
        // When connected, dead members are not taken out here.
        if (!Connected()) removed = RemoveDeadMembers(displayedRemoved);
        if (party.ActiveCharacter > party.UpperBound())
            party.ActiveCharacter = static_cast<std::int16_t>(party.UpperBound());
        if (removed) mazRefreshView();
        QVmazLookAround();
        if (displayedRemoved) qvmulSwitchChar(party.ActiveCharacter);
        if (party.ActiveCharacter > party.UpperBound())
            qvmulSwitchChar(0);
        else if (party.ActiveCharacter != active)
            qvmulSwitchChar(party.ActiveCharacter);
        // In the maze the user entries are rebuilt before the redraw, because `MemberAt` looks up
        // slots through them.
        if (party.Member(0).MazeLevel > 0) {
            RebuildGameUsers();
            QVmazLookAround();
        }
        modUpdatePartyInfo();
    });
}

void PartyPortraits::EmptySlot(int slot, bool dungeonCopies) {
    auto& sketch = imgPartyChar[slot];
    sketch.SetEnabled(false);
    sketch.SetPicture(forms::Picture());
    // The picture has just been cleared, so the tag must stop matching a sketch number; otherwise
    // `RefreshSlot` would take the sketch as loaded and leave the portrait blank.
    sketch.SetTag(kEmptyPortraitTag);
    imgPartyHits[slot].SetVisible(false);
    imgPartySpells[slot].SetVisible(false);
    if (!dungeonCopies) return;
    for (int part : {DungeonHooks::kPartyPortrait, DungeonHooks::kHitsBar, DungeonHooks::kSpellPointsBar})
        if (forms::PictureBox* copy = DungeonCopy(part, slot)) copy->SetVisible(false);
}

clsUserInfo* PartyPortraits::MemberAt(int slot) {
    const auto& keys = Party().PartyInfo.Members();
    // A stored party position wins over list order. Only when no user claims the slot is the key
    // at that place in the list used, and a slot past the list gives null.
    for (const auto& key : keys)
        if (HasGameUser(key) && GameUser(key).PartyPosition == slot) return &GameUser(key);
    if (static_cast<std::size_t>(slot) < keys.size()) return &GameUser(keys[static_cast<std::size_t>(slot)]);
    return nullptr;
}

void PartyPortraits::modUpdatePartyInfo() {
    // Each slot runs under its own `RetryOrReport`, so a retry or a report concerns that slot
    // alone.
    for (int slot = 0; slot < kPortraitSlots; ++slot)
        RetryOrReport("frmMain", "modUpdatePartyInfo", [this, slot] { RefreshSlot(slot); });
}

void PartyPortraits::RefreshSlot(int slot) {
    auto& party = Party();
    const bool connected = Connected();
    const bool fullSize = form_.MazeFullSize();
    // With no monsters about, leftover combat orders are reset: -1 stands for no spell and no item
    // slot. The bound is tested first because `CombatActions` is indexed by slot.
    if (slot <= party.UpperBound() && Hooks().monNumMonsters() == 0) {
        CombatAction& order = party.CombatActions[static_cast<std::size_t>(slot)];
        order.Action = 0;
        order.Spell = -1;
        order.ItemSlot = -1;
    }
    const int members = static_cast<int>(party.PartyInfo.Members().size());
    clsUserInfo* member = MemberAt(slot);
    // The local upper bound counts only when not connected. A connected party may list members
    // that have no local record, and their slots must still be drawn.
    if (slot > members - 1 || (!connected && slot > party.UpperBound()) || member == nullptr) {
        EmptySlot(slot, fullSize);
        return;
    }
    // Null when connected, which skips both copying steps below and leaves the user entry's own
    // values in place.
    CharacterRecord* local = connected ? nullptr : &party.Member(slot);
    if (local != nullptr) {
        local->Name = vb::Trim(local->Name);
        member->Name = local->Name;
        member->Sketch = local->Sketch;
    }
    auto& sketch = imgPartyChar[slot];
    const std::string sketchTag = std::to_string(member->Sketch);
    // The tag holds the loaded sketch's number as text, so the sketch is fetched only when the
    // member or the sketch has changed.
    if (sketch.Tag() != sketchTag) {
        std::int16_t number = member->Sketch;
        graGetCharacterSketch(number, sketch);
        sketch.SetTag(sketchTag);
    }
    forms::PictureBox* dungeonSketch = fullSize ? DungeonCopy(DungeonHooks::kPartyPortrait, slot) : nullptr;
    if (dungeonSketch != nullptr && dungeonSketch->Tag() != sketch.Tag()) {
        std::int16_t number = member->Sketch;
        LoadDungeonSketch(number, *dungeonSketch);
        dungeonSketch->SetTag(sketch.Tag());
        dungeonSketch->SetVisible(true);
        dungeonSketch->SetToolTipText(member->CharName);
    }
    sketch.SetToolTipText(member->CharName);
    sketch.SetEnabled(true);
    // Must precede the bars, which read these fields from `member`. The spell point maximum is
    // worked out by `qvcharBaseValue` rather than copied.
    if (local != nullptr) {
        member->MaxHits = local->MaxHits;
        member->Hits = local->Hits;
        member->SpellPoints = local->SpellPoints;
        member->MaxSpellPoints = qvcharBaseValue(*local);
    }

    auto& hits = imgPartyHits[slot];
    forms::PictureBox* dungeonHits = fullSize ? DungeonCopy(DungeonHooks::kHitsBar, slot) : nullptr;
    if (member->MaxHits > 0) {
        vxsSetCharacterHitsGraphic(member, hits, true);
        hits.SetWidth(BarWidth(member->Hits, member->MaxHits));
        hits.SetToolTipText(std::to_string(member->Hits) + "/" + std::to_string(member->MaxHits) + " Hits");
        hits.SetVisible(true);
        // The copy takes its picture, width and text from the finished portrait bar, so it must
        // come after that bar is set.
        if (dungeonHits != nullptr) {
            dungeonHits->SetPicture(hits.GetPicture());
            dungeonHits->SetWidth(hits.Width());
            dungeonHits->SetToolTipText(hits.ToolTipText());
            dungeonHits->SetVisible(true);
        }
    }

    auto& spells = imgPartySpells[slot];
    // The text keeps the true number where the width cannot: -3 of 20 draws an empty bar but reads
    // "-3/20 Spell Points".
    spells.SetWidth(BarWidth(member->SpellPoints, member->MaxSpellPoints));
    spells.SetToolTipText(std::to_string(member->SpellPoints) + "/" + std::to_string(member->MaxSpellPoints) +
                          " Spell Points");
    if (forms::PictureBox* copy = fullSize ? DungeonCopy(DungeonHooks::kSpellPointsBar, slot) : nullptr) {
        copy->SetWidth(spells.Width());
        copy->SetToolTipText(spells.ToolTipText());
        copy->SetVisible(true);
    }
    spells.SetVisible(true);
    // Replaces the plain enabling above: when connected, only members belonging to this connection
    // accept the mouse, while offline every filled slot does.
    sketch.SetEnabled(!connected || member->ConnectionID == Users().OwnConnectionId());
}

} // namespace vx::screens
