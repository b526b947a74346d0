// Automap notes: the exact bytes of both files, the last note of a square read, every note of
// it deleted, a crash between the two files of a delete, damaged files refused, the input and
// question boxes, and the square's "ANNO" object added and taken away.
#include "client/foundation/game_boxes.hpp"
#include "client/maze/maze_state.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/screens/main/automap_annotations.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <deque>
#include <filesystem>

namespace {

using vx::screens::AnnotationCell;
using Bytes = std::vector<std::uint8_t>;

// Answers input boxes and questions from scripts, recording every box.
class ScriptBoxes : public vx::MessageBoxes {
  public:
    // Records the box before answering, so asked holds the boxes in the order shown. With no reply
    // scripted it answers 1, which lets a test that only shows a note leave the replies empty.
    int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) override {
        asked.push_back(title + "|" + prompt + "|" + std::to_string(buttons));
        const int answer = replies.empty() ? 1 : replies.front();
        if (!replies.empty()) replies.pop_front();
        return answer;
    }
    std::string qvInputBox(const std::string& title, const std::string& prompt,
                           const std::string& defaultText, const std::string&) override {
        // The default text is recorded too, which is how the editing test sees the old note being
        // offered. Once the script has run out the answer is empty, and the writer takes that as
        // nothing to write.
        asked.push_back(title + "|" + prompt + "|" + defaultText);
        const std::string answer = texts.empty() ? std::string() : texts.front();
        if (!texts.empty()) texts.pop_front();
        return answer;
    }
    std::deque<std::string> texts;
    std::deque<int> replies;
    std::vector<std::string> asked;
};

// One index entry as the file holds it.
Bytes Entry(int level, int x, int z, int position, int length) {
    // Same layout as the file: level, x, z, position, length, low byte first. The level comes
    // first here, while an AnnotationCell is given as x, level, z, so the cell {3, 1, 0} is
    // Entry(1, 3, 0, ...). A length of -2 is stored as FE FF.
    Bytes b;
    for (int v : {level, x, z})
        b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(position >> (8 * i)));
    b.insert(b.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)});
    return b;
}

class Annotations : public mazetest::MazeTest {
  protected:
    void SetUp() override {
        MazeTest::SetUp();
        mazetest::LoadDungeon(mazetest::MakeDungeon(2, 4, 4));
        // Kinds are numbered from 1, so "ANNO" is kind 2 and its handle is the third value below,
        // 22. The placing test checks both numbers.
        mazetest::SetObjectKinds({mazetest::Kind("DOOR"), mazetest::Kind("ANNO")});
        vx::Maze().objectKinds.defHandles = {0, 11, 22};
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        // The name is padded to 30 characters as the record holds it; the note's signature must
        // come out without the padding.
        vx::Party().Member(0).Name = vx::PadText("Ysolde", 30);
        At({1, 0, 2});
    }
    // Sets the square that the mod functions work on, since they take no cell themselves. Counted
    // from 0: x 1, level 0, z 2 is the square shown to the player as 2,3,1.
    static void At(AnnotationCell cell) { vx::ViewBridge().AutomapMenuCell = {cell.x, cell.level, cell.z}; }
    Bytes Texts() const { return ReadDisk(vx::screens::kAnnotationTextFile); }
    Bytes Index() const { return ReadDisk(vx::screens::kAnnotationIndexFile); }
    bool Exists(const char* name) const { return std::filesystem::exists(SystemPath(name)); }
    static Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }
    ScriptBoxes boxes;
    // Declared after the boxes it refers to, so it is destroyed before them.
    vx::ScopedService<vx::MessageBoxes> boxSlot{boxes};
};

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Annotations, TheFirstNoteMakesBothFilesByteForByte) {
    boxes.texts = {"Trap"};
    EXPECT_TRUE(vx::screens::modWriteAnnotation(false));
    // The writer signs the note with the member's name: 4 + 4 + 6 = 14 characters, the length in
    // the index entry. The text starts at position 3, behind the two count bytes.
    EXPECT_EQ(Texts(), Bytes({1, 0}) + Of("Trap -- Ysolde"));
    EXPECT_EQ(Index(), Bytes({1, 0}) + Entry(0, 1, 2, 3, 14));
    EXPECT_EQ(boxes.asked, std::vector<std::string>{"What do you wish to write?|Annotate Automap|"});
}

TEST_F(Annotations, OneByteACharacter) {
    // 0xE9 must stay a single byte; stored as two, it would shift the positions of later notes.
    vx::screens::AppendAnnotation({0, 0, 0}, "Caf\xE9");
    EXPECT_EQ(Texts(), Bytes({1, 0, 'C', 'a', 'f', 0xE9}));
    EXPECT_EQ(vx::screens::ReadAnnotation({0, 0, 0}), "Caf\xE9");
}

TEST_F(Annotations, TheLastNoteOfASquareIsReadAndADeleteRemovesThemAll) {
    vx::screens::AppendAnnotation({1, 0, 2}, "first");
    vx::screens::AppendAnnotation({3, 1, 0}, "other");
    vx::screens::AppendAnnotation({1, 0, 2}, "second");
    EXPECT_EQ(vx::screens::ReadAnnotation({1, 0, 2}), "second");
    EXPECT_EQ(vx::screens::ReadAnnotation({2, 0, 2}), "");
    // Both notes of the square go, "first" as well as the "second" that was being read.
    vx::screens::RemoveAnnotations({1, 0, 2});
    EXPECT_EQ(vx::screens::ReadAnnotation({1, 0, 2}), "");
    EXPECT_EQ(vx::screens::ReadAnnotation({3, 1, 0}), "other");
    // "other" keeps position 8, where it was put after "first" at 3 to 7. A delete drops index
    // entries and leaves the remaining positions as they were.
    EXPECT_EQ(Index(), Bytes({1, 0}) + Entry(1, 3, 0, 8, 5));
    EXPECT_EQ(Texts()[0], 1) << "the text file's count follows the index";
}

TEST_F(Annotations, TheLastDeleteLeavesNoFilesAndTheNextWriteStartsAgain) {
    vx::screens::AppendAnnotation({1, 0, 2}, "gone");
    vx::screens::RemoveAnnotations({1, 0, 2});
    EXPECT_FALSE(Exists(vx::screens::kAnnotationTextFile));
    EXPECT_FALSE(Exists(vx::screens::kAnnotationIndexFile));
    // With no files present a delete must neither fail nor create an empty index.
    vx::screens::RemoveAnnotations({1, 0, 2});
    EXPECT_FALSE(Exists(vx::screens::kAnnotationIndexFile)) << "a delete without files leaves none";
    vx::screens::AppendAnnotation({1, 0, 2}, "new");
    // Position 3 again shows that the text file was begun anew and not continued.
    EXPECT_EQ(Index(), Bytes({1, 0}) + Entry(0, 1, 2, 3, 3));
}

// A delete writes the texts before the index: killed in between, the old index still reads
// every note right from the new text file, and no temporary is left as a note.
TEST_F(Annotations, AKillBetweenTheFilesOfADeleteLosesNoNote) {
    vx::screens::AppendAnnotation({1, 0, 2}, "keep one");
    vx::screens::AppendAnnotation({2, 0, 2}, "drop");
    vx::screens::AppendAnnotation({3, 0, 2}, "keep two");
    const Bytes oldIndex = Index();
    vx::screens::RemoveAnnotations({2, 0, 2});
    // Putting the old index back gives the state after a kill between the two writes: new texts,
    // old index. It still lists three notes at 3, 11 and 15, and "keep two" reads right only
    // because the delete did not move the texts together.
    WriteDisk(vx::screens::kAnnotationIndexFile, oldIndex);
    EXPECT_EQ(vx::screens::ReadAnnotation({1, 0, 2}), "keep one");
    EXPECT_EQ(vx::screens::ReadAnnotation({3, 0, 2}), "keep two");
    EXPECT_FALSE(Exists("VEXMORAutomapAnnotations.VXD.new"));
    EXPECT_TRUE(reports_.empty());
}

struct DamageCase {
    std::string name;
    Bytes index;
    Bytes texts;
    std::string problem;
};
// Each row has a problem text of its own kind, so the report must say what is wrong and not just
// that something is. Entries are numbered from 1 in the messages. A position of 1 points into the
// count, and length 9 from position 3 passes the three bytes there.
const DamageCase kDamaged[] = {
    {"NoCount", {1}, {1, 0, 'a'}, "no count"},
    {"CountPastTheEnd", Bytes({2, 0}) + Entry(0, 1, 2, 3, 1), {1, 0, 'a'}, "the count 2"},
    {"NegativeCount", {0xFF, 0xFF}, {0, 0}, "the count -1"},
    {"TextPastTheEnd", Bytes({1, 0}) + Entry(0, 1, 2, 3, 9), {1, 0, 'a'}, "entry 1 points past"},
    {"PositionInTheCount", Bytes({1, 0}) + Entry(0, 1, 2, 1, 1), {1, 0, 'a'}, "entry 1 points past"},
    {"NegativeLength", Bytes({1, 0}) + Entry(0, 1, 2, 3, -2), {1, 0, 'a'}, "entry 1 points past"},
};
class DamagedAnnotations : public Annotations, public testing::WithParamInterface<DamageCase> {};
// Shows the two ways an error leaves the module: modGetAnnotation reports it and returns an empty
// text, while RemoveAnnotations throws. In both cases the damaged files must stay byte for byte,
// so nothing that could still be recovered is overwritten.
TEST_P(DamagedAnnotations, AreReportedAndNothingIsWritten) {
    WriteDisk(vx::screens::kAnnotationIndexFile, GetParam().index);
    WriteDisk(vx::screens::kAnnotationTextFile, GetParam().texts);
    EXPECT_EQ(vx::screens::modGetAnnotation(false), "");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(GetParam().problem), std::string::npos) << reports_[0];
    EXPECT_NE(reports_[0].find("occurred in frmMain:modShowAnnotations!"), std::string::npos) << reports_[0];
    EXPECT_THROW(vx::screens::RemoveAnnotations({1, 0, 2}), vb::RuntimeError);
    EXPECT_EQ(Index(), GetParam().index);
    EXPECT_EQ(Texts(), GetParam().texts);
}
INSTANTIATE_TEST_SUITE_P(Files, DamagedAnnotations, testing::ValuesIn(kDamaged), vxtest::ParamName());

TEST_F(Annotations, ShowingANoteTitlesItWithItsSquare) {
    vx::screens::AppendAnnotation({1, 0, 2}, "Lever");
    EXPECT_EQ(vx::screens::modGetAnnotation(true), "Lever");
    // The title counts from 1 and puts the level last: x 1, z 2, level 0 becomes 2,3,1.
    EXPECT_EQ(boxes.asked, std::vector<std::string>{"Annotation at 2,3,1|Lever|64"});
}

TEST_F(Annotations, EditingOffersTheNoteAndReplacesIt) {
    // The second answer is the offered text sent back unchanged. The writer signs whatever it is
    // given, so the signature appears twice in the result.
    boxes.texts = {"Trap", "Trap -- Ysolde"};
    ASSERT_TRUE(vx::screens::modWriteAnnotation(false));
    ASSERT_TRUE(vx::screens::modWriteAnnotation(true));
    EXPECT_EQ(boxes.asked[1], "What do you wish to write?|Annotate Automap|Trap -- Ysolde");
    EXPECT_EQ(vx::screens::modGetAnnotation(false), "Trap -- Ysolde -- Ysolde");
    EXPECT_EQ(Index()[0], 1) << "the old note went";
}

TEST_F(Annotations, AnEmptyAnswerOrNoViewChangesNothing) {
    boxes.texts = {""};
    EXPECT_FALSE(vx::screens::modWriteAnnotation(false));
    EXPECT_FALSE(Exists(vx::screens::kAnnotationIndexFile));
    // From here the view is not started. The scripted answer is ready, so only the check for the
    // view can stop the note, and it must do so before a box is shown.
    view_.started = false;
    boxes.texts = {"Trap"};
    EXPECT_FALSE(vx::screens::modWriteAnnotation(false));
    EXPECT_FALSE(Exists(vx::screens::kAnnotationIndexFile));
    EXPECT_EQ(boxes.asked.size(), 1u) << "without the view no box is shown";
}

TEST_F(Annotations, TheObjectIsPlacedAndTakenAway) {
    boxes.texts = {"Pit"};
    ASSERT_TRUE(vx::screens::modWriteAnnotation(false));
    // ObjectsAt counts from 1 and the view's location from 0, so 2,3,1 here and x 1, z 2 below are
    // the same square.
    auto objects = mazetest::ObjectsAt(2, 3, 1);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].kind, 2);
    ASSERT_EQ(view_.added.size(), 1u);
    EXPECT_EQ(view_.added[0].definition, 22);
    // The handle the view gave for the added object is kept in the maze object; the delete needs
    // it to take the same object out of the view.
    EXPECT_EQ(objects[0].handle, 500);
    EXPECT_FLOAT_EQ(view_.added[0].location.x, 1);
    EXPECT_FLOAT_EQ(view_.added[0].location.z, 2);

    // 7 is the No answer: note and object both stay. The 6 further down confirms, and then the
    // object, its handle in the view and, this being the last note, the files all go.
    boxes.replies = {7};
    EXPECT_FALSE(vx::screens::modDeleteAnnotation(false));
    EXPECT_EQ(boxes.asked.back(),
              "Delete Annotation|Do you wish to delete this annotation?:\r\r\"Pit -- Ysolde\"|36");
    EXPECT_EQ(mazetest::ObjectsAt(2, 3, 1).size(), 1u) << "No keeps the note";
    boxes.replies = {6};
    EXPECT_TRUE(vx::screens::modDeleteAnnotation(false));
    EXPECT_TRUE(mazetest::ObjectsAt(2, 3, 1).empty());
    EXPECT_EQ(view_.removed, std::vector<std::int32_t>{500});
    EXPECT_FALSE(Exists(vx::screens::kAnnotationIndexFile));
    EXPECT_FALSE(vx::screens::modDeleteAnnotation(false)) << "nothing left to ask about";
}

} // namespace
