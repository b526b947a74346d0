// The game's file picker: Select and Exit with and without a file, the double click, the
// root folder, and the folder remembered for the next question.
#include "client/screens/front/frm_find_file.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"

#include "platform/forms/input.hpp"
#include "platform/winapi/path_lookup.hpp"

#include <filesystem>
#include <fstream>
#include <functional>

namespace vxtest {
namespace {

using vx::screens::FrmFindFile;

// Lets a test act while the picker's question still waits for its answer: Ask stores the test's
// step, and the pump hook runs it on the form from inside modInitiateFileFind. The step has to end
// with Select, Exit or a double click, or the question goes on waiting.
class FileFinder : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        sketches = dir.path() / "Sketches";
        std::filesystem::create_directories(sketches);
        // notes.txt is there to be filtered out: with "*.bmp" the list holds ann.bmp at index 0
        // and bob.bmp at index 1.
        for (const char* name : {"ann.bmp", "bob.bmp", "notes.txt"})
            std::ofstream(sketches / name) << "x";
        pump.onPump = [this] {
            if (!act) return;
            auto step = std::move(act);
            // Emptied before the step runs, so a pump inside the step finds nothing to start
            // again. The move alone is not enough, since a moved-from std::function may still hold
            // something.
            act = nullptr;
            step(finder);
        };
    }
    void TearDown() override {
        // A test that stopped half way can leave the picker loaded; it is unloaded before the base
        // fixture is taken down.
        if (forms::IsFormLoaded(finder)) finder.Unload();
        FoundationTest::TearDown();
    }
    std::string Ask(std::function<void(FrmFindFile&)> step) {
        act = std::move(step);
        return finder.modInitiateFileFind("Pick a sketch", "*.bmp");
    }
    // Goes to the sketch folder and clicks the file at `index` of the list.
    void Pick(FrmFindFile& f, int index) {
        // The index counts within the new folder's filtered list, so the path has to be set first.
        f.dirMain.SetPath(sketches.string());
        f.filMain.SetListIndex(index);
        forms::input::Click(f.filMain);
    }
    static void Press(FrmFindFile& f, int button) { forms::input::Click(f.cmdCommand(button)); }

    std::filesystem::path sketches;
    FrmFindFile finder;
    std::function<void(FrmFindFile&)> act;
};

TEST_F(FileFinder, OpensInTheProgramFolderWithTheCallersTextAndPattern) {
    std::string folder, info;
    std::vector<std::string> files;
    EXPECT_EQ(Ask([&](FrmFindFile& f) {
                  // Read before the path is changed below, so this is the folder the picker opened
                  // in.
                  folder = f.dirMain.Path();
                  info = f.lblInfo.Caption();
                  f.dirMain.SetPath(sketches.string());
                  for (int i = 0; i < f.filMain.ListCount(); ++i)
                      files.push_back(f.filMain.List(i));
                  Press(f, FrmFindFile::kExit);
              }),
              "");
    std::string program = winapi::ProgramFolder();
    // The program folder may end in a slash, which the expected path does not have: "/opt/game/"
    // becomes "/opt/game". The size check keeps a lone "/".
    while (program.size() > 1 && program.back() == '/')
        program.pop_back();
    EXPECT_EQ(folder, program);
    EXPECT_EQ(info, "Pick a sketch");
    EXPECT_EQ(files, (std::vector<std::string>{"ann.bmp", "bob.bmp"}));
}

struct AnswerCase {
    std::string name;
    bool pick;
    int button; // -1: double click on the file
    bool answered;
};

class FinderAnswers : public FileFinder, public testing::WithParamInterface<AnswerCase> {};

TEST_P(FinderAnswers, GiveThePathOnlyForAFileChosen) {
    const auto& c = GetParam();
    const std::string answer = Ask([&](FrmFindFile& f) {
        if (c.pick) Pick(f, 1);
        if (c.button < 0)
            forms::input::DblClick(f.filMain);
        else
            Press(f, c.button);
    });
    EXPECT_EQ(answer, c.answered ? (sketches / "bob.bmp").string() : "");
    // The finder is new in each test, so an empty LastFolder means this question stored nothing,
    // even where a file was clicked before Exit.
    EXPECT_EQ(finder.LastFolder(), c.answered ? sketches.string() : "")
        << "only a chosen file moves the folder";
    EXPECT_FALSE(forms::IsFormLoaded(finder));
}

INSTANTIATE_TEST_SUITE_P(Ways, FinderAnswers,
                         testing::ValuesIn(std::vector<AnswerCase>{
                             {"SelectAfterAClick", true, FrmFindFile::kSelect, true},
                             {"SelectWithoutAFile", false, FrmFindFile::kSelect, false},
                             {"ExitAfterAClick", true, FrmFindFile::kExit, false},
                             {"DoubleClick", true, -1, true},
                         }),
                         [](const auto& test) { return test.param.name; });

TEST_F(FileFinder, TheNextQuestionOpensInTheFolderOfTheLastFile) {
    Ask([&](FrmFindFile& f) {
        Pick(f, 0);
        Press(f, FrmFindFile::kSelect);
    });
    std::string folder;
    Ask([&](FrmFindFile& f) {
        folder = f.dirMain.Path();
        Press(f, FrmFindFile::kExit);
    });
    EXPECT_EQ(folder, sketches.string());
}

TEST_F(FileFinder, AFolderThatIsGoneIsForgottenAndReported) {
    Ask([&](FrmFindFile& f) {
        Pick(f, 0);
        Press(f, FrmFindFile::kSelect);
    });
    std::filesystem::remove_all(sketches);
    // No step waits here, as the hook cleared act when the first one ran. The call has to return
    // by itself, without a button press.
    EXPECT_EQ(finder.modInitiateFileFind("Again", "*.bmp"), "");
    EXPECT_EQ(finder.LastFolder(), "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("frmFindFile"), std::string::npos) << reports[0];
    reports.clear();
}

TEST_F(FileFinder, IsSavedAsAScreenshot) {
    std::string shot;
    Ask([&](FrmFindFile& f) {
        f.dirMain.SetPath(sketches.string());
        forms::DoEvents();
        shot = forms::input::SaveScreenshot(f, "file_finder");
        Press(f, FrmFindFile::kExit);
    });
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
} // namespace vxtest
