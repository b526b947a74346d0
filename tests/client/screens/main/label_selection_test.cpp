// A column of labels as a menu: the bold selection, the highlight colours and their sounds.
#include "client/foundation/settings.hpp"
#include "client/screens/main/label_selection.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace vxtest {
namespace {

using vx::screens::clsSelection;

// Checks how a selection object drives a column of four labels through the pointer it gets in the
// fixture's set-up. Selecting shows as bold type and highlighting as text colour, so the tests can
// check the two apart, while a recorder notes the sounds they play. The labels start in a colour
// that neither the plain nor the highlight paint uses, which makes an untouched label easy to
// tell.
constexpr forms::Color kBlack = forms::Rgb(0, 0, 0);
constexpr forms::Color kDarkBlue = forms::Rgb(0, 0, 128);
constexpr forms::Color kStartColour = forms::Rgb(1, 2, 3);

class LabelColumn : public forms::Form {
  public:
    LabelColumn() : forms::Form("frmLabelColumn") {
        for (int i = 0; i < 4; ++i) {
            labels.Add(i).SetForeColor(kStartColour);
            // Label 3 starts bold without having been selected, so a test can tell clearing the
            // previous selection from clearing the whole column.
            labels(i).SetFontBold(i == 3);
        }
    }
    forms::ControlArray<forms::Label> labels{*this, "lblChoice"};
};

class LabelSelection : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        selection.SetControls(&column.labels);
    }
    std::vector<std::string> Sounds() const { return sounds.Calls("VXSPlayWave"); }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    // Declared before the selection object, which holds a pointer to its labels, so the column is
    // destroyed after it.
    LabelColumn column;
    clsSelection selection;
};

TEST_F(LabelSelection, ANewObjectHasNothingSelectedOrHighlighted) {
    const clsSelection fresh;
    EXPECT_EQ(fresh.LastSelection(), -1);
    EXPECT_EQ(fresh.CurrentSelection(), -1);
    EXPECT_EQ(fresh.CurrentHighlight(), -1);
    // Unlike the other indexes this one starts at 0, a real label, so the first highlight treats
    // label 0 as the one to restore.
    EXPECT_EQ(fresh.LastHighlight(), 0);
    EXPECT_FALSE(fresh.Visible());
    EXPECT_EQ(fresh.HighlightedColor(), 0);
    EXPECT_EQ(fresh.UnHighlightedColor(), 0);
}

TEST_F(LabelSelection, SelectingMakesOnlyTheNewLabelBoldWithASound) {
    // The last selection is still -1 here, so there is no earlier label to make plain.
    selection.SetCurrentSelection(1);
    EXPECT_TRUE(column.labels(1).FontBold());
    selection.SetCurrentSelection(2);
    EXPECT_FALSE(column.labels(1).FontBold());
    EXPECT_TRUE(column.labels(2).FontBold());
    EXPECT_TRUE(column.labels(3).FontBold()) << "only the previous selection is made plain";
    EXPECT_EQ(selection.CurrentSelection(), 2);
    EXPECT_EQ(selection.LastSelection(), 2);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"VXSPlayWave 104", "VXSPlayWave 104"}));
}

TEST_F(LabelSelection, SelectingTheSelectedLabelAgainChangesNothing) {
    selection.SetCurrentSelection(1);
    // Cleared by hand so that a second pass over the label would show: had the repeated call done
    // any work, the label would be bold again.
    column.labels(1).SetFontBold(false);
    selection.SetCurrentSelection(1);
    EXPECT_FALSE(column.labels(1).FontBold());
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(LabelSelection, TheFirstHighlightRepaintsLabelZeroInThePlainColour) {
    selection.SetCurrentHighlight(2);
    EXPECT_EQ(column.labels(0).ForeColor(), kBlack);
    EXPECT_EQ(column.labels(1).ForeColor(), kStartColour);
    // No colours were set, and the getters of a new object answer 0, yet the highlight is painted
    // dark blue: 0 stands for the default colour.
    EXPECT_EQ(column.labels(2).ForeColor(), kDarkBlue);
    EXPECT_EQ(selection.LastHighlight(), 2);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"VXSPlayWave 66"});
}

TEST_F(LabelSelection, HighlightingMovesTheOwnColoursAndIgnoresTheSameLabel) {
    selection.SetHighlightedColor(static_cast<std::int32_t>(forms::vbRed));
    selection.SetUnHighlightedColor(static_cast<std::int32_t>(forms::vbWhite));
    selection.SetCurrentHighlight(1);
    selection.SetCurrentHighlight(1);
    selection.SetCurrentHighlight(3);
    EXPECT_EQ(column.labels(1).ForeColor(), forms::vbWhite);
    EXPECT_EQ(column.labels(3).ForeColor(), forms::vbRed);
    // Three calls give two sounds, because the repeated 1 is dropped before it can play one.
    EXPECT_EQ(Sounds().size(), 2u);
}

TEST_F(LabelSelection, NoDingSilencesBothSounds) {
    // The setting mutes the sounds only; the bold type and the colour must still change.
    vx::Settings().NoDing = true;
    selection.SetCurrentSelection(0);
    selection.SetCurrentHighlight(1);
    EXPECT_TRUE(column.labels(0).FontBold());
    EXPECT_EQ(column.labels(1).ForeColor(), kDarkBlue);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(LabelSelection, VisibleShowsAndHidesTheWholeGroup) {
    selection.SetVisible(false);
    for (auto* label : column.labels.Elements())
        EXPECT_FALSE(label->Visible());
    selection.SetVisible(true);
    EXPECT_TRUE(selection.Visible());
    column.Show();
    for (auto* label : column.labels.Elements())
        EXPECT_TRUE(label->Visible());
    column.Unload();
}

TEST_F(LabelSelection, InitializePaintsEveryLabelPlainAndAnswersFalse) {
    EXPECT_FALSE(selection.Initialize());
    for (auto* label : column.labels.Elements()) {
        EXPECT_FALSE(label->FontBold());
        // Black replaces the start colour on all four labels, and label 3 loses its bold type too.
        EXPECT_EQ(label->ForeColor(), kBlack);
    }
}

TEST_F(LabelSelection, WithoutLabelsOnlyTheStateChanges) {
    // It never gets SetControls, so each call must cope with having no labels while still keeping
    // its index.
    clsSelection empty;
    empty.SetCurrentSelection(2);
    empty.SetCurrentHighlight(1);
    empty.SetVisible(true);
    EXPECT_FALSE(empty.Initialize());
    EXPECT_EQ(empty.CurrentSelection(), 2);
    EXPECT_EQ(empty.CurrentHighlight(), 1);
}

} // namespace
} // namespace vxtest
