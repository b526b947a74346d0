/*
 * Builds and shows the window of twelve records. ShowHall makes a fresh window for each call; its
 * constructor lays out the title, the first row of both columns and the close panel, and the load
 * handler then sets the backdrop and fills the page through modShowRecords. That method loads the
 * other five rows of each column, reads the record of each category and words it with ValueLine. A
 * row's work is split into Steps, so an exception in one still lets the others run.
 */
#include "client/screens/records/frm_hall.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/screens/main/close_panel.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/format.hpp"
#include "platform/vbrt/strings.hpp"

#include <functional>

namespace vx::screens {
namespace {

constexpr int kBackground = 136;

// Indexed by category: 0 to 5 fill the left column and 6 to 11 the right. The order must agree
// with the cases of ValueLine and, for the first six, with StatNames.
constexpr const char* kHeadings[kHallRecordCategories] = {
    "Strongest",
    "Smartest",
    "Wisest",
    "Healthiest",
    "Most Attractive",
    "Quickest",
    "Deadliest Creature Defeated",
    "Most Experienced Explorer",
    "Wealthiest Explorer",
    "Master of Fighting",
    "Master of Magic",
    "Master of Thieving",
};

// Stored amounts are whole numbers of ten-thousandths, so 125000 stands for 12.5.
double Amount(std::int64_t currency) {
    return static_cast<double>(currency) / 10000.0;
}

std::string WholeNumber(std::int64_t currency) {
    return std::to_string(vb::CInt(Amount(currency)));
}

// The name of the monster kind whose ID the record holds; empty when no kind has it.
std::string MonsterNameOf(std::int64_t currency) {
    // The ID is stored scaled like the other values, so 420000 looks up kind 42; a negative index
    // means that no kind matched.
    const int index = monGetTypeIndex(vb::CInt(Amount(currency)));
    return index >= 0 ? vb::RTrim(MonsterKind(index).Name) : std::string();
}

// The line that says what the value of `category` is.
std::string ValueLine(int category, const HallRecord& record, const std::string& monster) {
    // The six attribute categories use their own number as the index into StatNames. CurrencyText
    // and FormatNumberText are given the stored value as it is, while WholeNumber scales it down
    // first.
    if (category < 6)
        return "With a " + vb::CurrencyText(record.Value) + " " +
               std::string(StatNames[static_cast<std::size_t>(category)]);
    switch (category) {
    case 6:
        return "Defeated a \"" + monster + "\"";
    case 7:
        return "Having " + FormatNumberText(record.Value, false) + " total experience";
    case 8:
        return "Having a total of " + FormatNumberText(record.Value, false) + " gold in the Bank";
    case 9:
        return "Having a combined fighting skill of " + WholeNumber(record.Value);
    case 10:
        // A doubled ampersand makes a label show one; a single one would mark an access key.
        return "Having a spell knowledge && power of " + WholeNumber(record.Value);
    default:
        return "Having a total thieving skill of " + WholeNumber(record.Value);
    }
}

// A failing step leaves the labels as they are; the page goes on.
void Step(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
        // A failing step leaves its labels as they are; the page goes on.
    }
}

void Style(forms::Label& label, forms::Color colour, bool bold, int alignment) {
    label.SetBackStyle(0);
    label.SetForeColor(colour);
    label.SetFontBold(bold);
    label.SetAlignment(alignment);
}

} // namespace

FrmHall::FrmHall() : forms::Form("frmHall") {
    SetBorderStyle(forms::vbBSNone);
    SetShowInTaskbar(false);
    Move(0, 0, 9585, 7170);
    auto& title = lblLabel.Add(1);
    title.Move(1260, 195, 7305, 330);
    // A lighter red than the pure one, which is too dark to read on the backdrop.
    Style(title, forms::Rgb(255, 96, 96), true, forms::vbCenter);
    title.SetFontSize(13.5f);
    title.SetCaption("Records && Masters of Abilities");
    // Only row 0 of each column is placed and styled here; modShowRecords loads rows 1 to 5 and
    // gives them no style of its own.
    lblRecordStat.Add(0).Move(420, 930, 3450, 240);
    lblRecordChar.Add(0).Move(390, 1170, 3435, 650);
    lblHistoryStat.Add(0).Move(5565, 930, 3465, 240);
    lblHistoryChar.Add(0).Move(5535, 1170, 3435, 650);
    Style(lblRecordStat(0), forms::vbYellow, true, forms::vbLeftJustify);
    Style(lblHistoryStat(0), forms::vbYellow, true, forms::vbLeftJustify);
    Style(lblRecordChar(0), forms::Rgb(255, 255, 128), false, forms::vbRightJustify);
    Style(lblHistoryChar(0), forms::Rgb(255, 255, 192), false, forms::vbRightJustify);
    for (auto* label : {&lblRecordChar(0), &lblHistoryChar(0)})
        label->SetWordWrap(true);
    // Below the last record of the right column.
    MakeClosePanel(panCommand, *this, 7980, 6480);
    OnLoad = [this] {
        SetPicture(GetGraphic("UI", kBackground));
        ShowClosePanel(panCommand);
        modShowRecords();
    };
}

void FrmHall::modShowRecords() {
    struct Column {
        forms::ControlArray<forms::Label>& headings;
        forms::ControlArray<forms::Label>& details;
        int firstCategory;
    };
    const Column columns[] = {{lblRecordStat, lblRecordChar, 0}, {lblHistoryStat, lblHistoryChar, 6}};
    for (const auto& column : columns) {
        for (int i = 0; i < 6; ++i) {
            const int category = column.firstCategory + i;
            Step([&] {
                // Row 0 comes from the constructor, and a row that is already there is left alone,
                // so filling the page again does not load a label twice.
                if (i == 0 || column.headings.Exists(i)) return;
                auto& previous = column.details(i - 1);
                auto& heading = column.headings.Load(i);
                auto& detail = column.details.Load(i);
                heading.ZOrder(0);
                detail.ZOrder(0);
                // The new heading starts 0.7 of a detail's height plus one heading height below
                // the top of the previous detail. With row 0's heights of 240 and 650 the second
                // heading lands at 1170 + 455 + 240 = 1865, just below the detail that ends at
                // 1820, and its own detail at 2105.
                heading.SetTop(previous.Top() + 0.7f * previous.Height() + heading.Height());
                detail.SetTop(heading.Top() + heading.Height());
            });
            Step([&] { column.headings(i).SetCaption(kHeadings[category]); });
            std::string monster;
            if (category == kDeadliestCreatureCategory) {
                // The monster's name is looked up in a step of its own: if that fails the name
                // stays empty, and the next step can still show the holder and the date.
                Step([&] {
                    HallRecord kind;
                    if (qvhalReadEntry(category, kind) != 0) return;
                    monster = MonsterNameOf(kind.Value);
                });
            }
            Step([&] {
                HallRecord record;
                if (qvhalReadEntry(category, record) != 0) {
                    // An unreadable row keeps its heading and says why it shows no record.
                    column.details(i).SetCaption(HallReadFromServer() ? kHallNotAnsweredText
                                                                      : kHallUnreadableText);
                    return;
                }
                // A record whose date is 0 gets a wording without a day.
                const std::string setter =
                    record.Date != 0 ? "Set on " + vb::FormatDate(record.Date, "Short Date") + " by "
                                     : std::string("Set by Original RecordHolder ");
                const std::string holder = "\"" + vb::RTrim(ExtractNullString(record.Holder)) + "\"";
                column.details(i).SetCaption(setter + holder + "\r" + ValueLine(category, record, monster));
            });
            Step([&] {
                column.headings(i).SetVisible(true);
                column.details(i).SetVisible(true);
            });
        }
    }
}

void ShowHall() {
    FrmHall window;
    RunGameDialog(window);
}

} // namespace vx::screens
