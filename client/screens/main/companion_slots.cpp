/*
 * Draws the displayed character's companions as small pictures with hit bars and answers the mouse
 * on them. Build lays the controls out once, from the constructor; after that
 * ShowCompanionPortrait redraws one slot at a time from the portrait it is handed, and repeats it
 * in the dungeon window while the view is full size. A picture's tag links drawing and dragging:
 * drawing sets it, and the drop handler reads it to tell a companion from other drag sources. A
 * drop changes the party's records first and then asks for a redraw.
 */
#include "client/screens/main/companion_slots.hpp"

#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/monsters/group_records.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/active_character.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/main_window_panes.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "client/screens/main/party_portraits.hpp"
#include "platform/vbrt/conversions.hpp"

#include <algorithm>
#include <utility>

namespace vx::screens {
namespace {

constexpr std::int16_t kCompanionInfoKind = 4;
constexpr int kStatPanel = 0, kMiscPane = 3;
// The main window's item pane entry of the screen table: the member its pane was filled for.
constexpr std::size_t kItemPaneLayoutEntry = 2;

// The companions stand in the stat panel's band under its pages, above the page buttons, so
// that no page brought to the front covers them (pixels of the panel).
constexpr int kPictureSize = 22, kSlotPitch = 26, kBarHeight = 3;
// The carry line starts where a fifth slot would stand: 4 + 4 * 26 = 108 pixels.
constexpr int kCarryLeft = 4 + kCompanionPictures * kSlotPitch, kCarryWidth = 110;
constexpr int kCompanionPanel = 0;
// The dungeon window's companion bars are designed at this full width (twips).
constexpr int kDungeonBarTwips = 720;

// Null when the dungeon window has no such picture or when it is not a PictureBox, so callers test
// the result before using it.
forms::PictureBox* DungeonCopy(int part, int slot) {
    return dynamic_cast<forms::PictureBox*>(DungeonScreen().LayoutPicture(part, slot));
}

// The bar's full width as its tag keeps it; 0 for a tag that is not a number.
int FullBarWidth(const forms::Visual& bar, int fallback) {
    const double width = vb::Val(bar.Tag());
    // A tag that reads as zero or less gives way to `fallback`, so there is still a full width to
    // scale.
    return width > 0 ? static_cast<int>(width) : fallback;
}

} // namespace

bool ShowCompanionDetails(FrmMain& main, int member, int slot) {
    auto& entry = Party().Member(member).Companions.at(static_cast<std::size_t>(slot));
    // A negative monster type marks an empty slot.
    if (entry.MonsterType < 0) return false;
    auto& detail = CompanionDetail();
    detail.entry = entry;
    detail.slot = static_cast<std::int16_t>(slot);
    detail.character = static_cast<std::int16_t>(member);
    const MonsterRuleFields kind = MonsterFields(entry.MonsterType);
    const std::int16_t known = qvcharMonsterIDLevel(member, kind.Level, kind.IDDifficulty, true);
    // A lower level is a better identification: what the member learned since stays.
    if (known < entry.IDLevel) {
        // Written twice because detail.entry was filled before the level was worked out; with one
        // of the two missing, the pane and the member's record would disagree.
        entry.IDLevel = known;
        detail.entry.IDLevel = known;
    }
    // The library records monster sightings, so the companion is presented as one: a blank record
    // that carries just its kind and its name level, the latter narrowed to one byte.
    MonsInfo seen = BlankMonsInfo();
    seen.KindIndex = entry.MonsterType;
    seen.ShownKindIndex = entry.MonsterType;
    seen.NameLevel = static_cast<std::uint8_t>(entry.IDLevel);
    auto image = MonsInfoImage(seen);
    Service<WorldRecordsLink>().RecordMonsterInLibrary(image, 0, -1, 0, Party().ActiveCharacter);
    // The kind of information goes in first, so it is already set when the misc pane is brought
    // up.
    main.qvcharSetInfo({kCompanionInfoKind, 0, 0, 0, 0, 0});
    main.QVActivateDataSection(kStatPanel, kMiscPane);
    return true;
}

// Build reads the form's panel and page buttons, so the form must have made those before this
// object is constructed.
CompanionSlots::CompanionSlots(FrmMain& form)
    : imgPartyComp(form, "imgPartyComp"), imgPartyCompHits(form, "imgPartyCompHits"),
      lblCarryInfo(form, "lblCarryInfo"), form_(form) {
    Build();
}

void CompanionSlots::Build() {
    auto& panel = form_.picCharData[kCompanionPanel];
    // The pages end where the band begins: 4 pixels above the page buttons less its height.
    const int bandTop =
        static_cast<int>(form_.imgStatSelection[0].Top() / kPaneTwips) - 4 - kCompanionBandHeight + 2;
    // One picture serves all the bars; hits are shown by a bar's width alone.
    const forms::Picture barPicture = GetGraphic("UI", HitsBarPictureFor(clsUserInfo{}, true));
    for (int i = 0; i < kCompanionPictures; ++i) {
        // Slot i starts at 4 + 26 * i pixels, so slot 2 stands at 56, and pictures 22 wide leave a
        // gap of 4.
        const int left = 4 + i * kSlotPitch;
        auto& picture = imgPartyComp.Add(i);
        picture.SetContainer(panel);
        picture.SetStretch(true);
        picture.Move(PanePx(left), PanePx(bandTop), PanePx(kPictureSize), PanePx(kPictureSize));
        picture.SetTag(kEmptyCompanionTag);
        picture.SetVisible(false);
        // The handlers keep the slot number by value and this object by pointer, so the object
        // must stay at one address while its pictures can raise events.
        picture.OnDblClick = [this, i] { imgPartyComp_DblClick(i); };
        picture.OnMouseDown = [this, i](int button, int, float, float) { imgPartyComp_MouseDown(i, button); };
        picture.OnMouseMove = [this, i](int button, int, float, float) { imgPartyComp_MouseMove(i, button); };
        picture.OnDragDrop = [this, i](forms::Control& source, float, float) {
            imgPartyComp_DragDrop(i, source);
        };
        auto& bar = imgPartyCompHits.Add(i);
        bar.SetContainer(panel);
        bar.SetStretch(true);
        bar.Move(PanePx(left), PanePx(bandTop + kPictureSize + 1), PanePx(kPictureSize), PanePx(kBarHeight));
        // The tag holds the bar's full width in twips, which the hits scale.
        bar.SetTag(std::to_string(static_cast<int>(PanePx(kPictureSize))));
        bar.SetPicture(barPicture);
        bar.SetVisible(false);
    }
    PlacePaneLabel(panel, lblCarryInfo, kCarryLeft, bandTop - 2, kCarryWidth, kPictureSize + 6);
    lblCarryInfo.SetWordWrap(true);
    lblCarryInfo.SetForeColor(forms::Rgb(255, 255, 128));
}

void CompanionSlots::ShowCompanionPortrait(int slot, const CompanionPortrait& portrait) {
    auto& picture = imgPartyComp[slot];
    auto& bar = imgPartyCompHits[slot];
    // The dungeon window's copies are looked up only at full size; otherwise both pointers stay
    // null and the blocks below pass over them.
    const bool fullSize = form_.MazeFullSize();
    forms::PictureBox* dungeonPicture =
        fullSize ? DungeonCopy(DungeonHooks::kCompanionPortrait, slot) : nullptr;
    forms::PictureBox* dungeonBar = fullSize ? DungeonCopy(DungeonHooks::kCompanionHitsBar, slot) : nullptr;
    if (!portrait.present) {
        // The picture is dropped as well as hidden, because the mouse-move handler takes a missing
        // picture to mean there is nothing to drag.
        picture.SetPicture(forms::Picture());
        bar.SetVisible(false);
        picture.SetVisible(false);
        picture.SetTag(kEmptyCompanionTag);
        if (dungeonPicture != nullptr) {
            dungeonPicture->SetVisible(false);
            dungeonPicture->SetTag(kEmptyCompanionTag);
        }
        if (dungeonBar != nullptr) dungeonBar->SetVisible(false);
        return;
    }
    std::int16_t monster = portrait.monsterType;
    picture.SetPicture(CreateCompanionPicture(monster));
    if (dungeonPicture != nullptr) {
        // Set again from the portrait, so the second loader gets the right kind whatever the first
        // call left in `monster`.
        monster = portrait.monsterType;
        LoadDungeonCompanion(monster, *dungeonPicture);
        dungeonPicture->SetVisible(true);
    }
    picture.SetToolTipText(portrait.toolTip);
    // A companion with no maximum (a damaged record) shows an empty bar instead of failing.
    const auto width = [&](int full) {
        // A negative result is cut to 0, so hits below zero draw an empty bar and not a negative
        // width.
        return portrait.maxHits > 0 ? std::max(0, CompanionHitBarWidth(full, portrait.hits, portrait.maxHits))
                                    : 0;
    };
    // The full width comes from the tag and not from the bar's present width, which an earlier
    // call has already scaled; scaling that again would shrink the bar at each redraw.
    bar.SetWidth(static_cast<float>(width(FullBarWidth(bar, static_cast<int>(PanePx(kPictureSize))))));
    bar.SetToolTipText(portrait.toolTip);
    bar.SetVisible(true);
    if (dungeonBar != nullptr) {
        // The dungeon's bar scales its own full width: the two bars differ in size here.
        dungeonBar->SetWidth(static_cast<float>(width(FullBarWidth(*dungeonBar, kDungeonBarTwips))));
        // The dungeon's bar borrows this bar's picture only if it has none of its own yet.
        if (dungeonBar->GetPicture().IsNothing()) dungeonBar->SetPicture(bar.GetPicture());
        dungeonBar->SetToolTipText(portrait.toolTip);
        dungeonBar->SetVisible(true);
    }
    picture.SetVisible(true);
    // From here on the drop handler accepts this picture as a source.
    picture.SetTag(kCompanionTag);
    if (dungeonPicture != nullptr) {
        dungeonPicture->SetToolTipText(portrait.toolTip);
        dungeonPicture->SetTag(kCompanionTag);
    }
}

void FrmMainHooks::ShowCompanions(int index) {
    qvcharShowCompanions(index);
}

void CompanionSlots::RefreshCarryLine() {
    RefreshControl(lblCarryInfo, &form_.picCharData[kCompanionPanel], form_);
}

// The slot is looked up in the shown character, whose companions the pictures stand for; on an
// empty slot the call returns false and the pane keeps what it had.
void CompanionSlots::imgPartyComp_DblClick(int index) {
    RetryOrReportWith(
        "frmMain:imgPArtyComp:DblClick!",
        [](const vb::RuntimeError& err) { ReportRuntimeError(err, "frmMain", "imgPartyComp_DblClick"); },
        [&] { ShowCompanionDetails(form_, Party().ShownCharacter, index); });
}

void CompanionSlots::imgPartyComp_MouseDown(int index, int button) {
    RetryOrReportWith(
        "frmMain:imgPartyComp_MouseDown!",
        [](const vb::RuntimeError& err) { ReportRuntimeError(err, "frmMain", "imgPartyComp_MouseDown"); },
        [&] {
            auto& party = Party();
            // The panes may still show another member (a drop elsewhere changed it).
            if (ScreenLayout().at(kItemPaneLayoutEntry).ShownCharacter != party.ActiveCharacter)
                qvmulSwitchChar(party.ActiveCharacter);
            // Looked up only after the switch, which may have changed the member on display.
            const auto& entry =
                party.Member(party.ShownCharacter).Companions.at(static_cast<std::size_t>(index));
            // An empty slot is neither selected nor given a menu.
            if (entry.MonsterType < 0) return;
            // The companion is selected before the menu opens, so the menu finds it already
            // chosen.
            form_.Panes().items.SetSelectedCompanion(index);
            if (button == forms::vbRightButton) ShowPopupMenu(kPopupCompanionMenu);
        });
}

void CompanionSlots::imgPartyComp_MouseMove(int index, int button) {
    RetryOrReportWith(
        "frmMain:imgPartyComp_MouseMove!",
        [](const vb::RuntimeError& err) { ReportRuntimeError(err, "frmMain", "imgPartyComp_MouseMove"); },
        [&] {
            auto& picture = imgPartyComp[index];
            // The button mask is compared whole, so the left and right buttons held together (1 +
            // 2 = 3) start no drag.
            if (button != forms::vbLeftButton || picture.GetPicture().IsNothing()) return;
            // The icon is made before the drag begins, so it is in place when the drag needs it.
            graCreateDragBitmapIcon(picture, picture);
            picture.Drag(forms::vbBeginDrag);
        });
}

void CompanionSlots::imgPartyComp_DragDrop(int index, forms::Control& source) {
    // The tag is tested before the index is used, because another control's index would say
    // nothing about a companion slot. Dropping a companion on itself ends here too.
    if (source.Tag() != kCompanionTag || source.Index() == index) return;
    const int from = source.Index();
    // The source may belong to the dungeon window, so its index is checked against the slots here
    // before it reaches the records.
    if (from < 0 || from >= kCompanionPictures || index < 0 || index >= kCompanionPictures) return;
    auto& party = Party();
    auto& companions = party.Member(party.ActiveCharacter).Companions;
    auto& target = companions.at(static_cast<std::size_t>(index));
    auto& moved = companions.at(static_cast<std::size_t>(from));
    // Exactly 0 hits on either side stops the swap, and both records stay as they were.
    if (target.Hits == 0 || moved.Hits == 0) {
        GameLog().qvcharMessage("No use re-arranging a dead companion!", -1);
        return;
    }
    // Only the records change places; the pictures follow when the companions are shown again on
    // the next line.
    std::swap(target, moved);
    qvcharShowCompanions(party.ActiveCharacter);
    ShopScreens().RefreshCompanionStore();
}

} // namespace vx::screens
