/*
 * Runs a dialog in which a click on a member label picks whose setting is edited, and a click on
 * an action or buffer image writes that setting straight into the party data. Both kinds of image
 * pass through SetOption as one option number, which is then read back to draw the mark. The form
 * remembers the current member and the one marked image, so the next change knows which picture to
 * clear. Closing the window therefore has nothing left to store.
 */
#include "client/screens/front/frm_party_options.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/rules/party_state.hpp"

namespace vx::screens {
namespace {

constexpr int kClickSound = 132;
// Picture number of the mark for option 0; the others follow in option order, so Defend (2) uses
// 1503 and the first buffer (3) uses 1504.
constexpr int kFirstMark = 1501;
constexpr std::size_t kPartyOptionEntry = 5;

struct Place {
    float left, top, width, height;
};
constexpr float kNameTops[] = {870, 1710, 2520, 3375};
constexpr Place kActionPlaces[] = {{2955, 1065, 885, 735}, {3840, 1020, 810, 810}, {4740, 1035, 735, 810}};
constexpr const char* kActionTips[] = {"Default to None", "Default to Fight", "Default to Defend"};
constexpr float kBufferLefts[] = {3000, 3465, 3930, 4470, 4950, 2895, 3405, 3915, 4410, 4890};
constexpr float kBufferSize = 450;

} // namespace

// Hands out a reference into the member's record, so SetOption can assign through it and the party
// data changes at once.
std::int16_t& PartyOptionOf(int member) {
    return Party().Member(member).PartyOptions[kPartyOptionEntry];
}

FrmPartyOptions::FrmPartyOptions() : forms::Form("frmPartyOptions") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 6000, 4950);
    for (int i = 0; i < kMembers; ++i) {
        auto& label = lblCharacter.Add(i);
        label.Move(645, kNameTops[i], 1950, 285);
        label.SetAlignment(forms::vbCenter);
        label.SetForeColor(forms::Rgb(255, 255, 0));
        label.SetBackStyle(0);
    }
    for (int i = 0; i < kActions; ++i) {
        auto& image = imgCharCommand.Add(i);
        image.Move(kActionPlaces[i].left, kActionPlaces[i].top, kActionPlaces[i].width,
                   kActionPlaces[i].height);
        image.SetStretch(true);
        image.SetToolTipText(kActionTips[i]);
    }
    for (int i = 0; i < kBuffers; ++i) {
        auto& image = imgBuffer.Add(i);
        // Images 0 to 4 form the upper row and 5 to 9 the lower one; kBufferLefts lists both rows
        // one after the other.
        image.Move(kBufferLefts[i], i < 5 ? 2070 : 2895, kBufferSize, kBufferSize);
        image.SetStretch(true);
    }
    imgCommand.Move(420, 3780, 855, 765);
    imgCommand.SetStretch(true);

    lblCharacter.Handle(&forms::Visual::OnClick, [this](int index) {
        // There are four labels even for a smaller party, so a click past the last member is
        // ignored.
        if (index <= Party().UpperBound()) modSelectCharacter(index);
    });
    imgCharCommand.Handle(&forms::Visual::OnClick, [this](int index) { SetOption(index); });
    // Buffer options follow the three actions: image 0 sends 3 and image 9 sends 12.
    imgBuffer.Handle(&forms::Visual::OnClick, [this](int index) { SetOption(index + kActions); });
    imgCommand.OnClick = [this] { Unload(); };
    OnLoad = [this] { FormLoad(); };
}

void FrmPartyOptions::FormLoad() {
    // Every opening starts again at the first member.
    selected_ = 0;
    markedAction_ = -1;
    markedBuffer_ = -1;
    PositionDialogForm(*this);
    SetPicture(GetGraphic("UI", 1500));
    for (int i = 0; i < kMembers; ++i) {
        lblCharacter(i).SetCaption(i <= Party().UpperBound() ? Party().Member(i).Name : std::string());
        lblCharacter(i).SetFontBold(false);
    }
    for (int i = 0; i < kBuffers; ++i) {
        imgBuffer(i).SetToolTipText("Default cast/use Buffer #" + std::to_string(i + 1));
        imgBuffer(i).SetPicture(forms::Picture{});
    }
    for (int i = 0; i < kActions; ++i)
        imgCharCommand(i).SetPicture(forms::Picture{});
    // Must come last, because it draws the first member's mark, which the clearing loops above
    // would wipe out.
    modSelectCharacter(0);
}

bool FrmPartyOptions::modSelectCharacter(int member) {
    RunReported("frmPartyOptions", "modSelectCharacter", [&] {
        // The old label loses its bold type before selected_ is overwritten, as its index is known
        // only from there.
        lblCharacter(selected_).SetFontBold(false);
        selected_ = member;
        lblCharacter(member).SetFontBold(true);
        modUpdateCharacterInfo(member);
    });
    return true;
}

bool FrmPartyOptions::modUpdateCharacterInfo(int member) {
    RunReported("frmPartyOptions", "modUpdateCharacterInfo", [&] {
        if (markedAction_ >= 0) imgCharCommand(markedAction_).SetPicture(forms::Picture{});
        if (markedBuffer_ >= 0) imgBuffer(markedBuffer_).SetPicture(forms::Picture{});
        markedAction_ = -1;
        markedBuffer_ = -1;
        const int option = PartyOptionOf(member);
        if (option > 2) {
            // Option 7, for example, marks image 4 with picture 1508.
            imgBuffer(option - kActions).SetPicture(GetGraphic("UI", kFirstMark + option));
            markedBuffer_ = option - kActions;
        } else {
            imgCharCommand(option).SetPicture(GetGraphic("UI", kFirstMark + option));
            markedAction_ = option;
        }
    });
    return true;
}

void FrmPartyOptions::SetOption(int option) {
    PartyOptionOf(selected_) = static_cast<std::int16_t>(option);
    Service<SoundServices>().VXSPlayWave(kClickSound);
    modUpdateCharacterInfo(selected_);
}

} // namespace vx::screens
