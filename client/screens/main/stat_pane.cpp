/*
 * Builds the controls of the character page and redraws them one field at a time, or nearly all at
 * once, from the displayed character's record. The constructor lays out labels, bars and icons
 * once; after that qvcharStats is the way in, and it hands the work to Redraw inside an error
 * trap. Outside multiplayer, Redraw also copies spell points, hits and conditions to the
 * character's user record before the party display is refreshed. The click handlers change one
 * piece of state, such as the experience mode, the sketch number or the form's lblCall tag, and
 * then ask for a redraw.
 */
#include "client/screens/main/stat_pane.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/utilities.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/main_window_seams.hpp"
#include "client/screens/main/pane_rows.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>

namespace vx::screens {
namespace {

// Sizes both text tables below and bounds the icon loops in Build and Redraw, which also index the
// character's Conditions with it. The tables must therefore keep the order of Conditions.
constexpr int kStatusCount = 9;
// Position in Conditions of the one status whose tooltip depends on its strength, see the status
// part of Redraw.
constexpr int kLevitating = 3;
// A bar's full width in twips, kept in its Tag.
constexpr const char* kBarWidth = "1215";
constexpr int kHitsBarPicture = 132;

const char* const kStatusTips[kStatusCount] = {"Poisoned",   "Diseased",   "Paralyzed",
                                               "Levitating", "Invisible",  "See Invisible",
                                               "Protected",  "Regen Hits", "Regen Spells"};
const char* const kStatusLetters[kStatusCount] = {"P", "D", "Z", "L", "I", "S", "+", "H", "M"};

// Table lookup that raises the subscript error for a bad index, so a damaged race, guild or sketch
// number ends the current action with an exception instead of reading outside the table.
template <class Table> const auto& At(const Table& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)];
}

// Rounds down, not to nearest: 36.9 gives "36" and -0.5 gives "-1".
std::string Whole(double value) {
    return std::to_string(static_cast<long long>(std::floor(value)));
}

// A Currency amount with thousands separators ("0" for none).
std::string Figure(std::int64_t currency) {
    return FormatNumberText(currency, false);
}

// Sets the bar's width to `value` / `maximum` of its full width; a maximum of 0 keeps it.
void SetBar(forms::Image& bar, double value, double maximum) {
    // The full width comes from the Tag, not from the bar's present width, so repeated redraws do
    // not shrink it step by step. With 30 of 120 the width becomes 0.25 * 1215 = 303.75 twips.
    if (maximum > 0) bar.SetWidth(static_cast<float>(value / maximum * vb::Val(bar.Tag())));
}

} // namespace

// Draws the strip in memory, row by row: dark top and bottom edges, and between them a blue that
// gains 4 per row, from 0x3050D4 in row 1 to 0x3050F0 in row 8, so the lowest byte never carries
// into the next. The 81 pixels match kBarWidth at 15 twips a pixel.
forms::Picture SpellBarPicture() {
    constexpr int w = 81, h = 10;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y * w + x)] =
                y == 0 || y == h - 1 ? 0x102060u : 0x3050D0u + 0x000004u * static_cast<std::uint32_t>(y);
    return forms::Picture::FromPixels(w, h, std::move(pixels));
}

StatPane::StatPane(FrmMain& form)
    : lblCharInfo(form, "lblCharInfo"), lblStatInfo(form, "lblStatInfo"), lblStat(form, "lblStat"),
      imgSpecial(form, "imgSpecial"), imgCharInfoTooltip(form, "imgCharInfoTooltip"),
      lblStatCaption(form, "lblStatCaption"), imgSketch(form, "imgSketch"), panMiscInfo(form, "panMiscInfo"),
      form_(form) {
    // Build reaches into the form's picStatPane, picCharData and imgStatsGraph, so the form must
    // have those ready before it constructs this pane.
    Build();
}

void StatPane::Build() {
    auto& page = form_.picStatPane[0];
    auto& strip = form_.picCharData[1];
    imgSketch.SetContainer(page);
    imgSketch.SetStretch(true);
    imgSketch.Move(PanePx(4), PanePx(4), PanePx(64), PanePx(80));
    // The handlers set in Build capture this, so the pane has to stay at the same address for as
    // long as its controls can fire.
    imgSketch.OnMouseDown = [this](int button, int, float, float) { imgSketch_MouseDown(button); };

    // All five labels are added first because the loops and calls below place them by index, the
    // strip's two in one go with their icons.
    for (int i = 0; i < 5; ++i)
        lblCharInfo.Add(i);
    // Gold and experience sit in the bottom strip beside their icons.
    static const char* const kStripTips[2] = {"Gold", kExperienceNeededTip};
    for (int i = 0; i < 2; ++i) {
        auto& icon = imgCharInfoTooltip.Add(i);
        PlaceIconRow(strip, icon, lblCharInfo[i], 560 + i * 110, 4, 86);
        icon.SetPicture(CommandButtonPicture(16, 16, false, i == 0 ? "G" : "X"));
        icon.SetToolTipText(kStripTips[i]);
        icon.OnClick = [this, i] { imgCharInfoTooltip_Click(i); };
        lblCharInfo[i].SetForeColor(forms::Rgb(255, 255, 0));
    }
    PlacePaneLabel(page, lblCharInfo[2], 74, 4, 140);
    lblCharInfo[2].SetFontBold(true);
    PlacePaneLabel(page, lblCharInfo[3], 74, 22, 140, 28);
    PlacePaneLabel(page, lblCharInfo[4], 74, 52, 140, 28);
    lblCharInfo[3].SetWordWrap(true);
    lblCharInfo[4].SetWordWrap(true);

    // The attributes on the left, attack to spell level on the right.
    int caption = 0;
    // The caption counter runs on through the three loops: captions 0 to 5 name the attributes, 6
    // to 9 the right column, 10 and 11 the two bars. After the increment, caption - 1 is the label
    // just placed.
    for (int d = 0; d < 6; ++d) {
        PlacePaneLabel(page, lblStatCaption.Add(caption++), 4, 92 + d * 18, 74);
        lblStatCaption[caption - 1].SetCaption(std::string(At(StatNames, d)));
        PlacePaneLabel(page, lblStat.Add(d), 80, 92 + d * 18, 30);
        lblStat[d].SetAlignment(forms::vbRightJustify);
    }
    static const char* const kInfoCaptions[4] = {"Attack", "Defence", "Age", "Spell Lvl"};
    for (int i = 0; i < 6; ++i)
        lblStatInfo.Add(i);
    for (int i = 0; i < 4; ++i) {
        PlacePaneLabel(page, lblStatCaption.Add(caption++), 120, 92 + i * 18, 56);
        lblStatCaption[caption - 1].SetCaption(kInfoCaptions[i]);
        PlacePaneLabel(page, lblStatInfo[i], 176, 92 + i * 18, 38);
        lblStatInfo[i].SetAlignment(forms::vbRightJustify);
    }
    // Hits and spell points, each over its bar.
    static const char* const kPointCaptions[2] = {"Hits", "Spell Pts"};
    for (int i = 0; i < 2; ++i) {
        // The rows start at 206 and 246, with each bar 18 pixels under its text.
        const int top = 206 + i * 40;
        PlacePaneLabel(page, lblStatCaption.Add(caption++), 4, top, 60);
        lblStatCaption[caption - 1].SetCaption(kPointCaptions[i]);
        PlacePaneLabel(page, lblStatInfo[4 + i], 70, top, 144);
        // The bars belong to the form, not to this pane. The Tag set here must be in place before
        // the first redraw, since SetBar scales from it.
        auto& bar = form_.imgStatsGraph[i];
        bar.Move(PanePx(4), PanePx(top + 18), std::stof(kBarWidth), PanePx(10));
        bar.SetTag(kBarWidth);
    }
    form_.imgStatsGraph[1].SetPicture(SpellBarPicture());

    // Icons stand 23 pixels apart and stay hidden until Redraw finds a condition above 0.
    for (int d = 0; d < kStatusCount; ++d) {
        auto& icon = imgSpecial.Add(d);
        icon.SetContainer(page);
        icon.SetStretch(true);
        icon.Move(PanePx(4 + d * 23), PanePx(296), PanePx(20), PanePx(20));
        icon.SetPicture(CommandButtonPicture(20, 20, false, kStatusLetters[d]));
        icon.SetToolTipText(kStatusTips[d]);
        icon.SetVisible(false);
    }

    panMiscInfo.SetContainer(form_.picStatPane[3]);
    panMiscInfo.Move(PanePx(86), PanePx(4), PanePx(60), PanePx(20));
    panMiscInfo.SetVisible(false);
    panMiscInfo.OnClick = [this] { panMiscInfo_Click(); };
}

// Exceptions stop here and become a report, so callers never see one. Fields drawn before the
// failing one keep their new text.
void StatPane::qvcharStats(bool force, int field) {
    try {
        Redraw(force, field);
    } catch (const std::exception& error) {
        // This report names its place without the program title, as the game always wrote it.
        ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in MAINMOD2:qvcharStats");
    }
}

void StatPane::Redraw(bool force, int field) {
    auto& party = Party();
    const int shown = party.ShownCharacter;
    CharacterRecord& c = party.Member(shown);
    // Handled ahead of the early returns below, so neither the membership test nor a missing force
    // holds it back. The test is on the field itself, not through on(), so kStatAll does not
    // reload the sketch.
    if (field == kStatSketch) graGetCharacterSketch(c.Sketch, imgSketch);

    // The user record: party member 0's while connected (and never written here), else the
    // displayed character's, which must belong to the local party.
    const bool connected = Users().MultiplayerMode();
    // Stays null when no record exists for the key. Drawing then still goes on, and only the steps
    // that need the record are left out.
    clsUserInfo* user = nullptr;
    if (connected) {
        const std::string key = std::to_string(party.Member(0).UserKey);
        if (HasGameUser(key)) user = &GameUser(key);
    } else {
        const std::string key = std::to_string(c.UserKey);
        // Outside multiplayer a character whose key is not in the local party ends the redraw
        // here, even with force.
        if (!party.PartyInfo.HasMember(key)) return;
        if (HasGameUser(key)) user = &GameUser(key);
    }
    clsUserInfo* written = connected ? nullptr : user;
    if (!force && party.ActiveCharacter != shown) return;

    const auto on = [field](int f) { return field == f || field == kStatAll; };
    const auto& tables = RulesData();
    // Looked up only when a field asks for it, so a bad current guild does not disturb fields that
    // do not use the level.
    const auto guildLevel = [&c] { return At(c.Guilds, c.CurrentGuild).Level; };
    if (on(kStatName)) lblCharInfo[2].SetCaption(vb::RTrim(c.Name));
    if (on(kStatDescription))
        lblCharInfo[3].SetCaption(std::string(At(SexNames, c.Sex)) + " " + At(tables.RaceTable, c.Race).Name +
                                  " " + std::string(At(AlignmentNames, c.Alignment)) + " " +
                                  At(tables.GuildTable, c.CurrentGuild).Name);
    if (on(kStatTitle))
        lblCharInfo[4].SetCaption(qvCharGetGuildTitle(c.CurrentGuild, guildLevel()) + ", Level " +
                                  std::to_string(guildLevel()));
    // Years of 365 days, rounded down: 7299 days show 19 and 7300 show 20.
    if (on(kStatAge)) lblStatInfo[2].SetCaption(Whole(static_cast<float>(c.AgeDays / 365.0f)));
    if (on(kStatSpellPoints)) {
        // The maximum is worked out afresh at each redraw, and the label, the user record and the
        // bar all use this one value.
        const std::int16_t maximum = qvcharBaseValue(c);
        lblStatInfo[5].SetCaption(Figure(std::int64_t{c.SpellPoints} * vb::kCurrencyScale) + "/" +
                                  std::to_string(maximum));
        if (written != nullptr) {
            written->SpellPoints = c.SpellPoints;
            written->MaxSpellPoints = maximum;
        }
        SetBar(form_.imgStatsGraph[1], c.SpellPoints, maximum);
    }
    if (on(kStatSpellLevel))
        lblStatInfo[3].SetCaption(
            std::to_string(std::max(1, static_cast<int>(std::floor(guildLevel() / 2.0 + 0.5)))));
    if (on(kStatHits)) {
        // Corrects the character record itself, before the label, the user record and the bar take
        // the value.
        if (c.Hits < 0) c.Hits = 0;
        lblStatInfo[4].SetCaption(std::to_string(c.Hits) + "/" + std::to_string(c.MaxHits));
        // The healthy bar until the party display sets the bar by the member's state.
        if (form_.imgStatsGraph[0].GetPicture().IsNothing())
            form_.imgStatsGraph[0].SetPicture(GetGraphic("UI", kHitsBarPicture));
        if (user != nullptr) Seams().vxsSetCharacterHitsGraphic(shown, false);
        if (written != nullptr) {
            written->Hits = c.Hits;
            written->MaxHits = c.MaxHits;
        }
        // Decided: with no maximum the bar keeps its width, as the spell-point bar does.
        SetBar(form_.imgStatsGraph[0], c.Hits, c.MaxHits);
    }
    if (on(kStatAttackDefence)) {
        lblStatInfo[0].SetCaption(Whole(c.Attack));
        lblStatInfo[1].SetCaption(Whole(c.Defence));
    }
    if (on(kStatExperience)) {
        std::string text;
        if (showTotalExperience_) {
            text = Figure(c.Experience);
        } else {
            // Widened to 64 bits and scaled first, because c.Experience is already a scaled
            // Currency amount. With 5,000 needed and 4,200 earned the text is "800". Once the need
            // is met, the distance to PinnedExperience is shown instead: 6,000 earned of 9,000
            // gives "3,000 TP", and reaching it exactly gives "Pinned".
            const std::int64_t needed = std::int64_t{qvcharGetExp(shown)} * vb::kCurrencyScale;
            const std::int64_t cap = std::int64_t{c.PinnedExperience} * vb::kCurrencyScale;
            if (c.Experience < needed)
                text = Figure(needed - c.Experience);
            else if (cap != c.Experience)
                text = Figure(cap - c.Experience) + " TP";
            else
                text = "Pinned";
        }
        lblCharInfo[1].SetCaption(text);
    }
    if (on(kStatGold)) {
        lblCharInfo[0].SetCaption(Figure(c.Gold));
        // The level tested is that of party member 0, whichever character is displayed.
        if (party.Member(0).MazeLevel == 0) ShopScreens().RefreshBankGold();
    }
    if (on(kStatAttributes)) {
        const auto& race = At(tables.RaceTable, c.Race);
        for (int d = 0; d < 6; ++d) {
            const auto i = static_cast<std::size_t>(d);
            lblStat[d].SetCaption(
                std::to_string(vb::CInt(static_cast<double>(c.Attributes[i]) + c.AttributeModifiers[i])));
            // Bold looks at the attribute without its modifier: with a race maximum of 18 it
            // starts at 23.
            lblStat[d].SetFontBold(c.Attributes[i] >= race.StatMaximum[i] + 5);
        }
    }
    if (on(kStatStatus)) {
        for (int d = 0; d < kStatusCount; ++d) {
            const float s = c.Conditions[static_cast<std::size_t>(d)];
            // Written for conditions at 0 too, so one that has ended is also cleared in the user
            // record.
            if (written != nullptr) written->Special[static_cast<std::size_t>(d)] = vb::CInt(s);
            auto& icon = imgSpecial[d];
            // A levitating strength of 1 reads "Levitating"; any other positive one, such as 2,
            // reads "Flying (2)".
            if (s > 0) {
                icon.SetVisible(true);
                if (d == kLevitating)
                    icon.SetToolTipText(s == 1 ? "Levitating" : "Flying (" + vb::CStr(s) + ")");
            } else {
                icon.SetVisible(false);
            }
        }
    }
    // Comes last so that the user record already holds the new values. Of the single fields, only
    // these three refresh the party display.
    if (field == kStatSpellPoints || field == kStatHits || field == kStatStatus || field == kStatAll)
        Seams().modUpdatePartyInfo();
}

void StatPane::imgCharInfoTooltip_Click(int index) {
    if (index != 1) return;
    try {
        showTotalExperience_ = !showTotalExperience_;
        imgCharInfoTooltip[1].SetToolTipText(showTotalExperience_ ? kTotalExperienceTip
                                                                  : kExperienceNeededTip);
        // Forced, so the text follows the new mode even when the displayed character is not the
        // active one.
        qvcharStats(true, kStatExperience);
    } catch (const std::exception&) {
        // A failing step of this click is passed over.
    }
}

// Moves through the range from -customCount to lastDefault. With 3 custom sketches and a last
// default of 20, the left button goes 0, -1, -2, -3 and then 20, and the right button goes from 20
// to -3. Without custom sketches the left button stops at 0, while the right one still wraps from
// the last to 0.
int NextSketch(int sketch, int button, int customCount, int lastDefault) {
    if (button == forms::vbLeftButton) {
        --sketch;
        if (sketch < 0) {
            if (customCount == 0)
                sketch = 0;
            else if (-sketch > customCount)
                sketch = lastDefault;
        }
    } else if (button == forms::vbRightButton) {
        ++sketch;
        if (sketch > lastDefault) sketch = -customCount;
    }
    return sketch;
}

void StatPane::imgSketch_MouseDown(int button) {
    RunReported("frmMain", "imgSketch_MouseDown", [&] {
        auto& c = Party().Member(Party().ActiveCharacter);
        const auto& sketches = Tables().DefaultSketchTable;
        const int last = static_cast<int>(sketches.size()) - 1;
        const int sketch = NextSketch(c.Sketch, button, CustomSketchCount(), last);
        if (sketch < 0) {
            LogMessage("Custom Sketch #" + std::to_string(-sketch));
        } else {
            // A number outside the table raises here, before the character's sketch is changed.
            // The message counts from 1, so sketch 0 is reported as #1.
            const auto& entry = At(sketches, sketch);
            LogMessage("Game Sketch #" + std::to_string(sketch + 1) + ": " +
                       vb::Trim(At(RulesData().RaceTable, entry.Race).Name) + ", " +
                       std::string(At(SexNames, entry.Sex)));
        }
        c.Sketch = static_cast<std::int16_t>(sketch);
        if (const std::string key = std::to_string(c.UserKey); HasGameUser(key))
            GameUser(key).Sketch = c.Sketch;
        qvcharStats(true, kStatSketch);
    });
}

void StatPane::panMiscInfo_Click() {
    std::string tag = form_.lblCall.Tag();
    // The tag holds a kind number, optionally followed by '|' and more text. Only the number is
    // swapped and the rest is kept: "1|37" becomes "6|37". Without a bar the whole tag is read as
    // the number.
    const std::size_t bar = tag.find('|');
    const int kind = static_cast<int>(vb::Val(tag.substr(0, bar)));
    // Detail and description views of the same item (1/6), monster (4/7) or spell (5/8).
    static const std::pair<int, int> kPairs[] = {{1, 6}, {6, 1}, {4, 7}, {7, 4}, {5, 8}, {8, 5}};
    for (const auto& [from, to] : kPairs)
        if (kind == from) {
            tag = std::to_string(to) + (bar == std::string::npos ? std::string() : tag.substr(bar));
            form_.lblCall.SetTag(tag);
            break;
        }
    // Sent also when the kind has no partner in the table and the tag was left as it was.
    form_.FormCallback("UPDATE");
}

} // namespace vx::screens
