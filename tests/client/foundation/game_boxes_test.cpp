// The game's boxes as the rest of the client calls them: flags to buttons and answer codes,
// nested boxes, the loading window taken away and brought back, the focus given back,
// failures, the input box's password switch and the choice prompt's answers.
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_leader.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

// Form() hands out a pointer to a member, so the window is valid only as long as this hook object
// lives. The form starts unloaded; a test that needs it on the screen shows it itself.
class LoadingWindow : public vx::LoadingWindowHooks {
  public:
    forms::Form window{"frmLoading"};
    forms::Form* Form() override { return &window; }
};

// The scripted boxes, the pump and the collected error reports come from the base fixture. A test
// puts the replies into boxes.answers before the call and reads what the box was asked from
// boxes.asked after it.
class GameBoxes : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::InstallService<vx::LoadingWindowHooks>(&loading);
    }
    void TearDown() override {
        // Some tests end with the loading window loaded and others never load it, hence the
        // question first. It is unloaded while the member still exists and before the base fixture
        // takes its own parts down.
        if (forms::IsFormLoaded(loading.window)) loading.window.Unload();
        FoundationTest::TearDown();
    }
    LoadingWindow loading;
};

// tag is the text the scripted box leaves as its answer, code the number the call must make of it;
// name only labels the test.
struct AnswerCase {
    std::string name;
    std::string tag;
    int code;
};

class AnswerCodes : public GameBoxes, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerCodes, AreTheNumberOfTheTagText) {
    boxes.answers = {GetParam().tag};
    EXPECT_EQ(vx::qvMessageBox("Sure?", 4, "Question"), GetParam().code);
    // An assertion that stops the test, because the next lines index asked[0], which must not be
    // read from an empty list.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt, "Sure?");
    EXPECT_EQ(boxes.asked[0].flags, 4);
    EXPECT_EQ(boxes.asked[0].title, "Question");
}

// An empty tag is what a box closed without a button leaves, and it must come out as 0 rather than
// as a conversion error.
INSTANTIATE_TEST_SUITE_P(Tags, AnswerCodes,
                         testing::ValuesIn(std::vector<AnswerCase>{
                             {"OK", "1", 1},
                             {"Cancel", "2", 2},
                             {"Yes", "6", 6},
                             {"No", "7", 7},
                             {"ClosedWithoutAButton", "", 0},
                         }),
                         vxtest::ParamName());

TEST_F(GameBoxes, WithoutFlagsOrTitleTheBoxGetsZeroAndAnEmptyHeading) {
    boxes.answers = {"1"};
    EXPECT_EQ(vx::qvMessageBox("Note"), 1);
    EXPECT_EQ(boxes.asked[0].flags, 0);
    EXPECT_EQ(boxes.asked[0].title, "");
    // The count is back at zero once the call has returned, so a finished box no longer counts as
    // open.
    EXPECT_EQ(vx::OpenMessageBoxCount(), 0);
}

// The outer box opens and waits; the first pump turn opens the inner one, which takes "1" and
// returns 1. The outer call can only go on after that, takes the remaining "6" and returns 6.
TEST_F(GameBoxes, ANestedBoxOpensOverTheFirstAndReturnsFirst) {
    std::vector<std::string> order;
    // Automatic answers are off at first so that the outer box is still waiting when the pump
    // turns.
    boxes.autoAnswer = false;
    bool nestedOpened = false;
    pump.onPump = [&] {
        if (!nestedOpened) {
            // Set before the nested call: a pump turn inside that call comes back into this
            // callback and would otherwise open yet another box.
            nestedOpened = true;
            // A server message handled inside the wait reports an error: a second box.
            boxes.autoAnswer = true;
            boxes.answers = {"1", "6"};
            order.push_back("inner " + std::to_string(vx::qvMessageBox("inner")));
            // Leaves the outer box unanswered in this turn; a later turn reaches AnswerNewest for
            // it.
            return;
        }
        boxes.AnswerNewest();
    };
    order.push_back("outer " + std::to_string(vx::qvMessageBox("outer", 4)));
    EXPECT_EQ(order, (std::vector<std::string>{"inner 1", "outer 6"}));
    ASSERT_EQ(boxes.asked.size(), 2u);
    // The inner box comes first although it was opened second: the list follows the order in which
    // boxes were answered.
    EXPECT_EQ(boxes.asked[0].prompt, "inner");
    EXPECT_EQ(boxes.asked[1].prompt, "outer");
}

TEST_F(GameBoxes, ANoticeIsShownWithoutWaitingAndGoesOnceAnswered) {
    boxes.autoAnswer = false;
    vx::qvNotice("You have been disconnected from the server!", "Disconnected!");
    // The caller went on with the box on the screen: no pump turned for it.
    EXPECT_EQ(pump.turns, 0);
    // Stops the test if the notice is missing, since its pointer is used from here on. That
    // pointer is good only until the box is freed, so it is not used after the notices are
    // answered.
    ASSERT_EQ(boxes.open.size(), 1u);
    vxtest::ScriptedBox* notice = boxes.open[0];
    EXPECT_TRUE(notice->Visible());
    EXPECT_EQ(notice->request.prompt, "You have been disconnected from the server!");
    EXPECT_EQ(notice->request.title, "Disconnected!");
    EXPECT_EQ(notice->request.flags, 0);
    // Notices have a count of their own. Adding them to the message box count would make the game
    // treat a notice as a box that is waited for.
    EXPECT_EQ(boxes.dialogs.OpenNotices(), 1);
    EXPECT_EQ(vx::OpenMessageBoxCount(), 0) << "the game's keys still work beside it";

    // A second notice while the first waits: both stay until each is answered.
    vx::qvNotice("Second");
    EXPECT_EQ(boxes.open.size(), 2u);
    // Answered from the newest to the oldest: first "Second", then the disconnection notice. Both
    // still sit in the open list afterwards, as only the next box clears them out.
    boxes.AnswerNewest();
    boxes.AnswerNewest();
    EXPECT_EQ(boxes.dialogs.OpenNotices(), 0);
    // The next box unloads and frees the answered ones.
    boxes.autoAnswer = true;
    boxes.answers = {"1"};
    EXPECT_EQ(vx::qvMessageBox("Next"), 1);
    EXPECT_TRUE(boxes.open.empty());
}

TEST_F(GameBoxes, TheLoadingWindowIsHiddenForTheQuestionAndShownAgain) {
    loading.window.Show();
    // Starts as false, so the test also fails if the call returns without a single pump turn.
    bool hiddenDuring = false;
    pump.onPump = [&] {
        // Has to be read before the answer is given, because the window comes back once the box is
        // done.
        hiddenDuring = !loading.window.Visible();
        boxes.AnswerNewest();
    };
    boxes.answers = {"1"};
    vx::qvMessageBox("Saving failed");
    EXPECT_TRUE(hiddenDuring);
    EXPECT_TRUE(loading.window.Visible());
}

// Turn 1 belongs to the outer box and finds the window hidden, the first value false. The inner
// box then opens, is answered and brings the window back, which gives the second value true while
// the outer box is still open.
TEST_F(GameBoxes, OnlyTheOutermostBoxHidesTheLoadingWindowButEachBringsItBack) {
    loading.window.Show();
    std::vector<bool> visible;
    int turn = 0;
    pump.onPump = [&] {
        // Counted up before the inner box is opened, so turns inside the inner call see 2 or more
        // and answer the newest box instead of opening a third.
        if (++turn == 1) {
            visible.push_back(loading.window.Visible()); // taken away by the outer box
            boxes.answers = {"1"};
            vx::qvMessageBox("inner");
            visible.push_back(loading.window.Visible()); // back while the outer box still waits
            return;
        }
        boxes.AnswerNewest();
    };
    vx::qvMessageBox("outer");
    EXPECT_EQ(visible, (std::vector<bool>{false, true}));
    EXPECT_TRUE(loading.window.Visible());
}

// In play the loading window stays loaded and hides itself when its task is done: a box must
// not bring it back over the screen, where it took the next keys (Return went to it).
TEST_F(GameBoxes, ALoadingWindowThatHidItselfStaysHidden) {
    // Loaded but hidden is a state apart from unloaded: a box that only asked whether the form is
    // loaded would wrongly show it again.
    loading.window.Load();
    loading.window.Show();
    loading.window.Hide();
    // Two boxes in a row with different answers: neither the answer given nor a mark left by the
    // first box may bring the window back.
    for (const char* answer : {"1", "6"}) {
        boxes.answers = {answer};
        vx::qvMessageBox("Join the guild?");
        EXPECT_FALSE(loading.window.Visible()) << answer;
    }
    // Shows that the window stayed hidden by itself and was not merely unloaded by the box.
    EXPECT_TRUE(forms::IsFormLoaded(loading.window));
}

// The hook still hands out the form here, but nothing has loaded it. Asking a question must not
// load it as a side effect.
TEST_F(GameBoxes, AnUnloadedLoadingWindowIsLeftAlone) {
    boxes.answers = {"1"};
    vx::qvMessageBox("x");
    EXPECT_FALSE(forms::IsFormLoaded(loading.window));
}

TEST_F(GameBoxes, TheFocusGoesBackToTheFormThatWasActive) {
    forms::Form screen("frmCityMain");
    screen.Show();
    // The precondition for the last check: if the screen had not been active before the box, its
    // being active afterwards would say nothing about the focus being given back.
    ASSERT_EQ(forms::Screen().ActiveForm(), &screen);
    boxes.answers = {"1"};
    vx::qvMessageBox("x");
    EXPECT_EQ(forms::Screen().ActiveForm(), &screen);
    // The form is local to the test, so it is unloaded before it goes out of scope.
    screen.Unload();
}

TEST_F(GameBoxes, WithoutABoxTheCallAnswersZeroAndReportsOnce) {
    // A box service without a dialog behind it takes the place of the scripted one until the end
    // of the scope, so opening a box fails.
    vx::DialogMessageBoxes noDialog;
    vx::ScopedService<vx::MessageBoxes> installedBoxes(noDialog);
    // The reporter itself would ask for a box again; that second failure is not reported.
    class BoxingReporter : public vx::ErrorReporter {
      public:
        // Keeps a reference to the fixture's list, so the check at the end sees what this reporter
        // wrote.
        explicit BoxingReporter(std::vector<std::string>& reports) : reports_(reports) {}
        void ReportError(const std::string& text) override {
            reports_.push_back(text);
            // The failing call reports, the report asks for a box, and that box fails as well. If
            // the second failure were reported too, the two would call each other without end.
            vx::qvMessageBox(text, 48, "Error!");
        }

      private:
        std::vector<std::string>& reports_;
    } reporter(reports);
    vx::ScopedService<vx::ErrorReporter> installedReporter(reporter);
    EXPECT_EQ(vx::qvMessageBox("x"), 0);
    EXPECT_EQ(reports, std::vector<std::string>{
                           "Error 'Object required' occurred in (VEXMOR)modVEXMORGraphics:qvMessageBox!"});
}

// Form positions are in twips, 15 to a pixel at 96 dpi, so 800 by 600 is 12000 by 9000. A dialog
// of 4740 by 3540 then has its left edge at (12000 - 4740) / 2 = 3630 and its top at (9000 - 3540)
// / 2 = 2730.
TEST_F(GameBoxes, InFullScreenTheBoxIsAChildOfTheMainWindowCentredOn800By600) {
    forms::MdiForm main("frmMain");
    main.Load();
    vx::Flags().FullScreenActive = true;
    forms::Form dialog("frmMessageBox");
    dialog.SetBorderStyle(forms::vbBSNone);
    dialog.Load();
    dialog.Move(0, 0, 4740, 3540);
    vx::PlaceGameDialog(dialog);
    EXPECT_TRUE(IsChild(main.hWnd(), dialog.hWnd()));
    EXPECT_FLOAT_EQ(dialog.Left(), 3630);
    EXPECT_FLOAT_EQ(dialog.Top(), 2730);
    // The dialog is a child of the main window by now, so it goes first.
    dialog.Unload();
    main.Unload();
}

// A dialog window of the game: loaded once, placed and shown, with the game's events turning
// until it unloads itself; only then does the call return.
TEST_F(GameBoxes, AGameDialogRunsPlacedAndShownUntilItIsUnloaded) {
    forms::MdiForm main("frmMain");
    main.Load();
    vx::Flags().FullScreenActive = true;
    forms::Form dialog("frmSystemManager");
    dialog.SetBorderStyle(forms::vbBSNone);
    int loads = 0;
    // The dialog gets its size only while loading. The expected position 3630,2730 follows from
    // that size, so centring has to come after the load.
    dialog.OnLoad = [&] {
        ++loads;
        dialog.Move(0, 0, 4740, 3540);
    };
    std::vector<std::string> seen;
    pump.onPump = [&] {
        // A turn that comes while the dialog is not loaded is left out, so that only its time on
        // the screen is recorded.
        if (!forms::IsFormLoaded(dialog)) return;
        seen.push_back(std::string(dialog.Visible() ? "shown" : "hidden") + " at " +
                       std::to_string(static_cast<int>(dialog.Left())) + "," +
                       std::to_string(static_cast<int>(dialog.Top())) +
                       (IsChild(main.hWnd(), dialog.hWnd()) ? " in the main window" : ""));
        // The third record unloads the dialog from within the pump, as a dialog closing itself
        // would, and this is what lets RunGameDialog return.
        if (seen.size() == 3) dialog.Unload();
    };
    vx::RunGameDialog(dialog);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    // Three equal records: the dialog was shown, centred and inside the main window from the first
    // recorded turn, with no turn in which it was seen hidden or elsewhere.
    EXPECT_EQ(seen, std::vector<std::string>(3, "shown at 3630,2730 in the main window"));
    main.Unload();
}

// ---- the input box ------------------------------------------------------------------------------

struct PasswordCase {
    std::string name;
    std::string password;
    std::string shownAs;
};

class PasswordSwitch : public GameBoxes, public testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordSwitch, IsReadAsATruthValue) {
    boxes.answers = {"secret"};
    // The mask concerns the display only: the typed text comes back unchanged.
    EXPECT_EQ(vx::qvInputBox("Password", "Enter it:", "", GetParam().password), "secret");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].passwordChar, GetParam().shownAs);
}

// The switch is text read as a truth value: True in either spelling and the numbers -1 and 7 turn
// the mask on, while False, 0 and an omitted switch leave it off.
INSTANTIATE_TEST_SUITE_P(Values, PasswordSwitch,
                         testing::ValuesIn(std::vector<PasswordCase>{
                             {"Omitted", "", ""},
                             {"True", "True", "X"},
                             {"TrueInCapitals", "TRUE", "X"},
                             {"MinusOne", "-1", "X"},
                             {"Seven", "7", "X"},
                             {"False", "False", ""},
                             {"Zero", "0", ""},
                         }),
                         vxtest::ParamName());

TEST_F(GameBoxes, TheInputBoxTakesHeadingFirstAndReturnsTheTagText) {
    boxes.answers = {"Ralf"};
    // The heading comes first and the prompt second, the reverse of qvMessageBox, where the prompt
    // leads. Swapped arguments would still compile, as both are strings.
    EXPECT_EQ(vx::qvInputBox("Name", "Who are you?", "Nobody"), "Ralf");
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(boxes.asked[0].input);
    EXPECT_EQ(boxes.asked[0].title, "Name");
    EXPECT_EQ(boxes.asked[0].prompt, "Who are you?");
    EXPECT_EQ(boxes.asked[0].defaultText, "Nobody");
}

// "perhaps" is neither a number nor True or False, so the conversion fails. The error is reported
// once, no box is asked and the result is empty.
TEST_F(GameBoxes, APasswordSwitchThatIsNoTruthValueIsReportedAndGivesNothing) {
    loading.window.Show();
    EXPECT_EQ(vx::qvInputBox("t", "p", "", "perhaps"), "");
    EXPECT_EQ(reports, std::vector<std::string>{
                           "Error 'Type mismatch' occurred in (VEXMOR)modVEXMORGraphics:qvInputBox!"});
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_TRUE(loading.window.Visible());
}

// ---- the choice prompt ----------------------------------------------------------------------------

class ScriptedInteract : public forms::Form, public vx::InteractDialog {
  public:
    ScriptedInteract() : forms::Form("frmInteract") {}
    forms::Form& Window() override { return *this; }
    void SetTitle(const std::string& t) override { title = t; }
    void SetQuestion(const std::string& q) override { question = q; }
    void SetAnswerText(const std::string& a) override { answerText = a; }
    // Keeps the tag as it stands at this moment. The prompt must have put the keyword there before
    // it calls Initialize, and the reply overwrites the tag later.
    void Initialize() override { keywordAtInitialize = Tag(); }
    bool OnlyTarget() override { return onlyTarget; }
    std::string title, question, answerText, keywordAtInitialize;
    bool onlyTarget = false;
    std::string reply = "5";
};

class ChoicePrompt : public GameBoxes {
  protected:
    void SetUp() override {
        GameBoxes::SetUp();
        vx::InstallService<vx::InteractDialog>(&dialog);
        // Plays the player: as soon as the dialog is visible, a turn stores the reply in the tag
        // and hides the window. shownTurns therefore stays 0 when the prompt answers without
        // showing anything.
        pump.onPump = [this] {
            if (dialog.Visible()) {
                ++shownTurns;
                dialog.SetTag(dialog.reply);
                dialog.Hide();
            }
        };
    }
    void TearDown() override {
        // The dialog is a member of this fixture, so the service must let go of it before the
        // fixture is destroyed.
        vx::InstallService<vx::InteractDialog>(nullptr);
        GameBoxes::TearDown();
    }
    ScriptedInteract dialog;
    int shownTurns = 0;
    vx::RulesPartyLeader leader;
    // Declared after leader and so destroyed before it: the service never points to a leader that
    // is gone.
    vx::ScopedService<vx::PartyLeader> leaderSlot{leader};
};

TEST_F(ChoicePrompt, FillsTheDialogAndReturnsItsAnswer) {
    EXPECT_EQ(vx::InteractPrompt("Give", "To whom?", "Bob", "GIVE"), "5");
    EXPECT_EQ(dialog.title, "Give");
    EXPECT_EQ(dialog.question, "To whom?");
    EXPECT_EQ(dialog.answerText, "Bob");
    EXPECT_EQ(dialog.keywordAtInitialize, "GIVE");
    EXPECT_EQ(shownTurns, 1);
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
}

// Not connected, the answer is the first member's UserKey, 12. Connected, it is the user's own
// number from the multiplayer service, 44. In neither case is the dialog shown.
TEST_F(ChoicePrompt, ASpellWithOnlyTheCasterAsTargetAnswersAtOnce) {
    dialog.onlyTarget = true;
    vx::Party().Member(0).UserKey = 12;
    EXPECT_EQ(vx::InteractPrompt("Heal", "Whom?", "", "SPELLHEAL"), "12");
    EXPECT_EQ(shownTurns, 0);
    struct Server : vxtest::PumpDriver {
        int OwnUserNumber() override { return 44; }
    } server;
    vx::InstallService<vx::MultiplayerHooks>(&server);
    vx::Flags().Connected = true;
    EXPECT_EQ(vx::InteractPrompt("Heal", "Whom?", "", "SPELLHEAL"), "44");
}

// onlyTarget is set, yet without a keyword it has no effect and the dialog is shown. The reply is
// passed on as text, not turned into a number.
TEST_F(ChoicePrompt, AnEmptyKeywordIsAlwaysAsked) {
    dialog.onlyTarget = true;
    dialog.reply = "http://example.invalid/";
    EXPECT_EQ(vx::InteractPrompt("Web", "Address?", "", ""), "http://example.invalid/");
    EXPECT_EQ(shownTurns, 1);
}

// An empty answer stands for a refused prompt; "5" is the scripted dialog's default reply and so
// proves that the dialog was shown.
struct DeadCase {
    std::string name;
    std::string keyword;
    std::string answer;
};

class DeadLeader : public ChoicePrompt, public testing::WithParamInterface<DeadCase> {};

TEST_P(DeadLeader, CannotActOnAChoiceExceptPasswordsAndLoadingACharacter) {
    vx::Party().Member(0).DeathState = 1;
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", GetParam().keyword), GetParam().answer);
    // An empty answer alone could also come from a dialog that was shown and left blank, so the
    // refused cases check the turns as well.
    if (GetParam().answer.empty()) {
        EXPECT_EQ(shownTurns, 0) << "a dead character is asked nothing";
    }
}

TEST_F(ChoicePrompt, OutsideInternetPlayTheActiveCharacterActs) {
    // The list is enlarged before index 1 is made active and used.
    vx::Party().PartyCharacters.resize(2);
    vx::Party().ActiveCharacter = 1;
    vx::Party().Member(1).DeathState = 1;
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", "GIVE"), "");
    EXPECT_EQ(shownTurns, 0);
    // The roles are swapped: now the first member is dead and the active one alive, and the prompt
    // is answered. Only a lookup through ActiveCharacter passes both halves.
    vx::Party().Member(1).DeathState = 0;
    vx::Party().Member(0).DeathState = 1;
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", "GIVE"), "5");
}

INSTANTIATE_TEST_SUITE_P(Keywords, DeadLeader,
                         testing::ValuesIn(std::vector<DeadCase>{
                             {"Give", "GIVE", ""},
                             {"Teleport", "TELEPORT", ""},
                             {"Password", "PASSWORD", "5"},
                             {"LoadCharacter", "LOADCHAR", "5"},
                             {"EmptyKeyword", "", "5"},
                         }),
                         vxtest::ParamName());

// With no party service nobody can be judged alive, so a prompt with a keyword gets an empty
// answer. One without a keyword does not need the party and still returns "5". Neither counts as
// an error.
TEST_F(ChoicePrompt, WithoutThePartyOnlyAPromptWithoutAKeywordIsAnswered) {
    vx::InstallService<vx::PartyLeader>(nullptr); // the default; the fixture's scope ends it
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", "GIVE"), "");
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", ""), "5");
    EXPECT_TRUE(reports.empty());
}

// A missing dialog is treated like a refusal: an empty answer and no report.
TEST_F(ChoicePrompt, WithoutADialogThePromptAnswersNothingAndReportsNothing) {
    vx::InstallService<vx::InteractDialog>(nullptr);
    EXPECT_EQ(vx::InteractPrompt("t", "q", "", "GIVE"), "");
    EXPECT_TRUE(reports.empty());
}

} // namespace
