// The sketch manager: the file's exact bytes after adds and removals (the former tail kept),
// a missing or damaged file, the copy question, an empty description, the command pictures'
// sounds; driven headless through the forms layer with scripted boxes and file choices.
#include "client/presentation/sketch_file.hpp"
#include "client/screens/front/frm_customize.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vxtest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vx::screens::FrmCustomize;

// A file that cannot be opened gives an empty vector, so a missing file and an empty one look
// alike here; tests that care use fs::exists.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Opening this way replaces any former content. The temporary stream closes at the end of the
// statement, so the bytes can be read back as soon as this returns.
void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Reads four bytes, lowest first: 08 03 00 00 gives 0x308, which is 776. The top byte is widened
// to unsigned before its shift so that it cannot overflow a signed int. The caller must make sure
// that at + 3 lies inside the buffer.
std::int32_t LongAt(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<std::uint32_t>(b[at + 3]) << 24);
}
vx::SketchRecord Sketch(const std::string& path, const std::string& description) {
    return vx::MakeSketchRecord(path, description);
}

// ---- the file's bytes written over the former ones ------------------------------------------

struct OverCase {
    std::string name;
    // The bytes already on disk; empty stands for no former file.
    Bytes previous;
    std::vector<vx::SketchRecord> sketches;
};

class SketchFileOver : public testing::TestWithParam<OverCase> {};

TEST_P(SketchFileOver, IsTheWrittenFileFollowedByTheFormerTail) {
    const auto& c = GetParam();
    const Bytes written = vx::WriteSketchFile(c.sketches);
    Bytes expected = written;
    // A tail exists only when the former file is longer than the new one. It starts at the new
    // file's length, so the former bytes keep their positions instead of being moved.
    if (c.previous.size() > written.size())
        expected.insert(expected.end(), c.previous.begin() + static_cast<std::ptrdiff_t>(written.size()),
                        c.previous.end());
    EXPECT_EQ(vx::SketchFileOver(c.previous, c.sketches), expected);
}

// A valid file of two records, 10 + 2 * 765 = 1540 bytes, shared by the cases below. Tests that
// damage it work on a copy.
const Bytes kTwo = vx::WriteSketchFile({Sketch("/a.bmp", "A"), Sketch("/b.bmp", "B")});

INSTANTIATE_TEST_SUITE_P(Cases, SketchFileOver,
                         testing::ValuesIn(std::vector<OverCase>{
                             {"NoFormerFile", {}, {Sketch("/a.bmp", "A")}},
                             {"ShorterFormerFile", Bytes(3, 9), {Sketch("/a.bmp", "A")}},
                             {"LongerFormerFileKeepsItsTail", kTwo, {Sketch("/c.bmp", "C")}},
                             {"NoSketchesOverTwo", kTwo, {}},
                             {"SameLength", kTwo, {Sketch("/x.bmp", "X"), Sketch("/y.bmp", "Y")}},
                         }),
                         ParamName{});

// Each field is 255 characters wide, which makes a record 3 * 255 = 765 bytes. The text is filled
// up with spaces, here 4 + 251, while Spare is filled with zero characters.
TEST(SketchRecords, AreCutTo255CharactersAndPadded) {
    const auto record = Sketch(std::string(300, 'p'), "Desc");
    EXPECT_EQ(record.PicturePath, std::string(255, 'p'));
    EXPECT_EQ(record.Description, "Desc" + std::string(251, ' '));
    EXPECT_EQ(record.Spare, std::string(255, '\0'));
}

struct RemoveCase {
    std::string name;
    int index;
    bool removed;
    std::vector<std::string> left;
};

class RemoveSketch : public testing::TestWithParam<RemoveCase> {};

// An index outside the list must return false and leave the list as it was, on the negative side
// as well as at the size itself.
TEST_P(RemoveSketch, MovesTheLaterOnesDown) {
    std::vector<vx::SketchRecord> sketches{{"1", "", ""}, {"2", "", ""}, {"3", "", ""}};
    EXPECT_EQ(vx::RemoveSketchAt(sketches, GetParam().index), GetParam().removed);
    std::vector<std::string> left;
    for (const auto& s : sketches)
        left.push_back(s.PicturePath);
    EXPECT_EQ(left, GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveSketch,
                         testing::ValuesIn(std::vector<RemoveCase>{
                             {"First", 0, true, {"2", "3"}},
                             {"Middle", 1, true, {"1", "3"}},
                             {"Last", 2, true, {"1", "2"}},
                             {"BeyondTheEnd", 3, false, {"1", "2", "3"}},
                             {"Negative", -1, false, {"1", "2", "3"}},
                         }),
                         ParamName{});

// The records before the bad one are kept, and the problem text names the bad one counting from 1.
TEST(SketchList, ADamagedRecordEndsTheListWithTheReason) {
    Bytes bytes = kTwo;
    // Only the low byte of the position changes, from 0x08 to 0x7f, so 776 becomes 895. A record
    // of 765 bytes starting there would run past the end of the 1540 bytes.
    bytes[6] = 0x7f; // the second record's position points far beyond the file
    const auto list = vx::ReadSketchList(bytes);
    ASSERT_EQ(list.Sketches.size(), 1u);
    EXPECT_NE(list.Problem.find("the record of sketch 2"), std::string::npos) << list.Problem;
}

// ---- the window ---------------------------------------------------------------------------

class SketchManager : public FoundationTest {
  protected:
    // The folders come first because WriteBmp does not create them. Knight.bmp lies outside the
    // sketch folder and so raises the copy question; Inside.bmp lies in it and does not.
    void SetUp() override {
        FoundationTest::SetUp();
        fs::create_directories(vx::SketchFolder());
        fs::create_directories(outside);
        WriteBmp(outside + "Knight.bmp");
        WriteBmp(vx::SketchFolder() + "Inside.bmp");
    }
    // Tests that click Done have already closed the window, hence the check before unloading.
    void TearDown() override {
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    static void WriteBmp(const std::string& path) {
        // A 1 x 1 24-bit bitmap.
        Bytes b(58, 0);
        b[0] = 'B';
        b[1] = 'M';
        // Header numbers are stored lowest byte first and the buffer starts as zeros, so one byte
        // is enough for each. The file is 58 bytes: 14 + 40 of headers, which puts the pixels at
        // 54, then one row of 3 bytes padded to 4.
        b[2] = 58;
        b[10] = 54;
        b[14] = 40;
        b[18] = 1;
        b[22] = 1;
        b[26] = 1;
        b[28] = 24;
        b[34] = 4;
        b[54] = 0x40;
        WriteAll(path, b);
    }
    void Open() { window.Show(); }
    void Click(int command) { forms::input::Click(window.imgCommand(command)); }
    // Trailing spaces are removed so that the padding of the descriptions does not show up in the
    // comparisons.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < window.lstSketch.ListCount(); ++i)
            lines.push_back(vb::RTrim(window.lstSketch.List(i)));
        return lines;
    }
    // Joins title and prompt in the order the boxes were asked. A box without a title therefore
    // starts with a colon and a space.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : boxes.asked)
            prompts.push_back(box.title + ": " + box.prompt);
        return prompts;
    }
    Bytes FileBytes() const { return ReadAll(vx::SketchFilePath()); }

    const std::string outside = dir.folder() + "Pictures/";
    // The files the next choices will return, in order. Once it is empty, the choice returns an
    // empty path, which stands for choosing nothing.
    std::deque<std::string> chosen;
    std::vector<std::string> askedCaptions;
    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    // Declared last because its callback uses the members above through this; they are built
    // before the window and outlive it.
    FrmCustomize window{[this](const std::string& caption, const std::string& pattern) {
        askedCaptions.push_back(caption + " " + pattern);
        if (chosen.empty()) return std::string();
        auto next = chosen.front();
        chosen.pop_front();
        return next;
    }};
};

TEST_F(SketchManager, WithoutAFileTheListShowsNoneDisabledAndNoPicture) {
    Open();
    // The placeholder is a real row of the list, so an empty manager shows one line, not zero.
    // Tests that count sketches use Sketches() instead.
    EXPECT_EQ(Lines(), std::vector<std::string>{"<NONE>"});
    EXPECT_FALSE(window.lstSketch.Enabled());
    EXPECT_FALSE(static_cast<bool>(window.imgSketch.GetPicture()));
    EXPECT_EQ(window.lblInfo.Caption(), "Recommended size for a Sketch is 150x150 pixels");
    EXPECT_EQ(window.HoverButton(), -1);
    EXPECT_TRUE(reports.empty()) << reports.front();
    forms::input::SaveScreenshot(window, "sketch-manager-empty");
}

TEST_F(SketchManager, TwoAddsToAnEmptyFileAreWrittenByDoneWithTheirOffsets) {
    Open();
    chosen = {vx::SketchFolder() + "Inside.bmp", vx::SketchFolder() + "Inside.bmp"};
    // One answer per box, in order. Each add asks only for a description here.
    boxes.answers = {"First knight", "Second knight"};
    Click(FrmCustomize::kAdd);
    Click(FrmCustomize::kAdd);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1: First knight", "2: Second knight"}));
    EXPECT_EQ(window.lstSketch.ListIndex(), 1);
    EXPECT_TRUE(window.SketchesChanged());
    EXPECT_FALSE(fs::exists(vx::SketchFilePath())); // written by Done only
    EXPECT_EQ(askedCaptions.front(), "Load Character Sketch (Select Bitmaps *.BMP) *.BMP");
    Click(FrmCustomize::kDone);
    EXPECT_FALSE(forms::IsFormLoaded(window));
    const Bytes bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 10u + 2 * 765u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);
    // Positions count from 1. The header is 2 bytes of count plus 4 for each of the two positions,
    // 10 in all, so the first record is at 11 and the second at 11 + 765 = 776.
    EXPECT_EQ(LongAt(bytes, 2), 11);
    EXPECT_EQ(LongAt(bytes, 6), 776);
    EXPECT_EQ(bytes, vx::WriteSketchFile({Sketch(vx::SketchFolder() + "Inside.bmp", "First knight"),
                                          Sketch(vx::SketchFolder() + "Inside.bmp", "Second knight")}));
    // No copy question for a bitmap already in the Sketches folder.
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Enter a brief Description of the Graphic: Description",
                                                   "Enter a brief Description of the Graphic: Description"}));
    // One sound for each click: two adds and Done.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{132, 132, 132}));
}

TEST_F(SketchManager, RemovingTheOnlySketchWritesFourZeroBytesAndKeepsTheRest) {
    const Bytes before = vx::WriteSketchFile({Sketch("/a.bmp", "Only")});
    WriteAll(vx::SketchFilePath(), before);
    Open();
    EXPECT_EQ(Lines(), std::vector<std::string>{"1: Only"});
    // Box answers are the message box result numbers: 6 is Yes and 7 is No.
    boxes.answers = {"6"};
    Click(FrmCustomize::kRemove);
    EXPECT_EQ(Prompts(),
              std::vector<std::string>{"Remove Sketch: Are you sure you want to remove graphic #1?"});
    // Read without clicking Done: unlike an add, a confirmed removal is written at once, and the
    // window stays open.
    const Bytes after = FileBytes();
    ASSERT_EQ(after.size(), before.size());
    // The count and the two bytes after it become zero. Everything from byte 4 on is the former
    // content, so the file keeps its length although it now lists no sketches.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), Bytes(4, 0));
    EXPECT_EQ(Bytes(after.begin() + 4, after.end()), Bytes(before.begin() + 4, before.end()));
    EXPECT_EQ(Lines(), std::vector<std::string>{"<NONE>"});
    EXPECT_FALSE(window.lstSketch.Enabled());
    EXPECT_TRUE(forms::IsFormLoaded(window));
}

TEST_F(SketchManager, RemovingAMiddleSketchRenumbersTheLaterOnes) {
    const Bytes before =
        vx::WriteSketchFile({Sketch("/a.bmp", "A"), Sketch("/b.bmp", "B"), Sketch("/c.bmp", "C")});
    WriteAll(vx::SketchFilePath(), before);
    Open();
    // List rows count from 0, so this selects B, which is shown as number 2.
    window.lstSketch.SetListIndex(1);
    boxes.answers = {"6"};
    Click(FrmCustomize::kRemove);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1: A", "2: C"}));
    // Two records are shorter than the former three, so the end of the old file must still follow
    // them.
    EXPECT_EQ(FileBytes(), vx::SketchFileOver(before, {Sketch("/a.bmp", "A"), Sketch("/c.bmp", "C")}));
}

TEST_F(SketchManager, AnsweringNoToTheRemovalChangesNothing) {
    const Bytes before = vx::WriteSketchFile({Sketch("/a.bmp", "A")});
    WriteAll(vx::SketchFilePath(), before);
    Open();
    boxes.answers = {"7"};
    Click(FrmCustomize::kRemove);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Lines(), std::vector<std::string>{"1: A"});
}

// One path through adding a bitmap from outside the sketch folder. The answers are used up in the
// order of the boxes: copy, then replace if the target exists, then the description.
struct CopyCase {
    std::string name;
    bool targetExists;
    std::deque<std::string> answers;
    bool added;
    bool pathIsTheCopy;
    std::vector<std::string> prompts;
};

class SketchCopy : public SketchManager, public testing::WithParamInterface<CopyCase> {};

// Built during static initialization, so ProgramTitle() has to work before main starts.
const std::string kCopyQuestion = "Copy Graphic: Do you wish the source graphic to be copied to the " +
                                  vx::ProgramTitle() + " Sketches directory for use?";
const std::string kReplaceQuestion = "Copy Graphic: A graphic named Knight.bmp is already in the Sketches "
                                     "directory.  Do you wish to replace it?";
const std::string kDescription = "Enter a brief Description of the Graphic: Description";

TEST_P(SketchCopy, AsksBeforeCopyingAndBeforeReplacing) {
    const auto& c = GetParam();
    const std::string copy = vx::SketchFolder() + "Knight.bmp";
    // Three bytes that differ from the real bitmap, so the checks below can tell a kept file from
    // a replaced one.
    if (c.targetExists) WriteAll(copy, Bytes{1, 2, 3});
    Open();
    chosen = {outside + "Knight.bmp"};
    boxes.answers = c.answers;
    Click(FrmCustomize::kAdd);
    EXPECT_EQ(Prompts(), c.prompts);
    ASSERT_EQ(window.Sketches().size(), c.added ? 1u : 0u);
    if (c.added) {
        // Paths are stored padded to the field's width and must be trimmed before they are
        // compared.
        EXPECT_EQ(vb::RTrim(window.Sketches()[0].PicturePath),
                  c.pathIsTheCopy ? copy : outside + "Knight.bmp");
    }
    // A replaced bitmap is the chosen one; one kept keeps its bytes.
    if (c.targetExists && !c.pathIsTheCopy) {
        EXPECT_EQ(ReadAll(copy), (Bytes{1, 2, 3}));
    }
    if (c.pathIsTheCopy) {
        EXPECT_EQ(ReadAll(copy), ReadAll(outside + "Knight.bmp"));
    }
    // Copying a file does not count as a change by itself; only a sketch added to the list does.
    EXPECT_EQ(window.SketchesChanged(), c.added);
}

// Refusing the copy still adds the sketch under its original path, but refusing the replacement
// ends the add before a description is asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, SketchCopy,
    testing::ValuesIn(std::vector<CopyCase>{
        {"YesCopies", false, {"6", "Knight"}, true, true, {kCopyQuestion, kDescription}},
        {"NoKeepsTheChosenPath", false, {"7", "Knight"}, true, false, {kCopyQuestion, kDescription}},
        {"ReplacingAnExistingBitmapAsksFirst",
         true,
         {"6", "6", "Knight"},
         true,
         true,
         {kCopyQuestion, kReplaceQuestion, kDescription}},
        {"NoToTheReplacementAddsNothing", true, {"6", "7"}, false, false, {kCopyQuestion, kReplaceQuestion}},
    }),
    ParamName{});

// The copy is made before the description is asked for, so giving up at that point leaves the
// bitmap in the folder while the list stays unchanged.
TEST_F(SketchManager, AnEmptyDescriptionAddsNothingButKeepsTheCopy) {
    Open();
    chosen = {outside + "Knight.bmp"};
    boxes.answers = {"6", ""};
    Click(FrmCustomize::kAdd);
    EXPECT_EQ(Prompts().back(),
              ": You must enter a description in order for the sketch to be loaded properly!");
    EXPECT_TRUE(window.Sketches().empty());
    EXPECT_FALSE(window.SketchesChanged());
    EXPECT_TRUE(fs::exists(vx::SketchFolder() + "Knight.bmp"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"<NONE>"});
}

// Nothing is queued in chosen, so the file choice returns an empty path and the add stops before
// the first box.
TEST_F(SketchManager, NoChosenFileAsksNothingElse) {
    Open();
    Click(FrmCustomize::kAdd);
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(window.Sketches().empty());
}

// An add lives only in the window's memory until Done, so unloading directly must not create the
// file.
TEST_F(SketchManager, ClosingWithoutDoneDiscardsTheAddedSketches) {
    Open();
    chosen = {vx::SketchFolder() + "Inside.bmp"};
    boxes.answers = {"Lost"};
    Click(FrmCustomize::kAdd);
    window.Unload();
    EXPECT_FALSE(fs::exists(vx::SketchFilePath()));
}

TEST_F(SketchManager, ADamagedFileIsShownAsFarAsItReadsAndNeverWrittenOver) {
    Bytes damaged = kTwo;
    // The same damage as in the list test above: the first record still reads and the second does
    // not.
    damaged[6] = 0x7f;
    WriteAll(vx::SketchFilePath(), damaged);
    Open();
    EXPECT_TRUE(window.ReadOnly());
    // Stops the test here if no box was shown, since the next lines read the first one.
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked[0].title, "Error!");
    EXPECT_NE(boxes.asked[0].prompt.find("the record of sketch 2"), std::string::npos)
        << boxes.asked[0].prompt;
    EXPECT_EQ(Lines(), std::vector<std::string>{"1: A"});
    EXPECT_FALSE(window.imgCommand(FrmCustomize::kAdd).Visible());
    EXPECT_FALSE(window.imgCommand(FrmCustomize::kRemove).Visible());
    // The picture is hidden, so the command is called directly to show that read-only mode also
    // refuses it there, and not just by hiding the button.
    window.CommandClick(FrmCustomize::kRemove);
    EXPECT_EQ(window.Sketches().size(), 1u);
    Click(FrmCustomize::kDone);
    EXPECT_EQ(FileBytes(), damaged);
    // Still only the error box: the refused removal asked no question, and Done closed without
    // another message.
    EXPECT_EQ(boxes.asked.size(), 1u);
}

TEST_F(SketchManager, ACountBeyondWhatTheFileHoldsIsNamedAndTheFileKept) {
    Bytes damaged = kTwo;
    // Lowest byte first, FF 7F is 0x7FFF, or 32767. That many positions alone would need 2 + 4 *
    // 32767 = 131070 bytes, while the file has 1540. Both records are intact, so they are still
    // listed, but the window must not write.
    damaged[0] = 0xFF;
    damaged[1] = 0x7F;
    WriteAll(vx::SketchFilePath(), damaged);
    Open();
    EXPECT_TRUE(window.ReadOnly());
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_NE(boxes.asked[0].prompt.find("a count of 32767"), std::string::npos) << boxes.asked[0].prompt;
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1: A", "2: B"})) << "the sketches it does hold are shown";
    Click(FrmCustomize::kDone);
    EXPECT_EQ(FileBytes(), damaged);
}

TEST_F(SketchManager, TheCommandPicturesFollowThePointerWithTheirSound) {
    Open();
    forms::input::MouseMove(window.imgCommand(1), 0, 0, 1, 1);
    EXPECT_EQ(window.HoverButton(), 1);
    // Moving within the same picture must not play the sound again; only entering another one
    // does.
    forms::input::MouseMove(window.imgCommand(1), 0, 0, 2, 2);
    forms::input::MouseMove(window.imgCommand(2), 0, 0, 1, 1);
    EXPECT_EQ(window.HoverButton(), 2);
    // A move over the form itself clears the highlight silently, which leaves two sounds for the
    // two pictures entered.
    forms::input::MouseMove(window, 0, 0, 5, 5);
    EXPECT_EQ(window.HoverButton(), -1);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{103, 103}));
    // Neither of these direct calls may add a sound, so the count stays at two.
    window.modSelectControl(3);
    window.modUnselectControl(-1);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave").size(), 2u);
}

TEST_F(SketchManager, ASelectedSketchShowsItsPicture) {
    // Opening selects the first row, so only the first path needs a real bitmap for this check.
    WriteAll(vx::SketchFilePath(), vx::WriteSketchFile({Sketch(vx::SketchFolder() + "Inside.bmp", "Shown"),
                                                        Sketch("/none.bmp", "X")}));
    Open();
    EXPECT_EQ(window.lstSketch.ListIndex(), 0);
    EXPECT_TRUE(static_cast<bool>(window.imgSketch.GetPicture()));
    forms::input::SaveScreenshot(window, "sketch-manager-list");
}

} // namespace
} // namespace vxtest
