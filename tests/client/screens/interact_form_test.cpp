// The choice dialog behind InteractPrompt: the keyword's typed answers and their checks, the
// target list's matching, companion buttons, Cancel in its forms, and what a dead leader or a
// spell with only the caster gets.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_leader.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/screens_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using vx::screens::FrmInteract;
using vx::screens::FrmMessageBox;
namespace input = forms::input;

// Runs InteractPrompt against a real dialog. The prompt does not return until it has an answer, so
// a test hands its user actions to Ask, which stores them in onTurn to be played while the prompt
// is waiting.
class InteractForm : public vxtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        vx::InstallService<vx::InteractDialog>(&dialog);
        auto& member = vx::Party().Member(0);
        // Gold is kept in ten-thousandths, so this is 100 pieces: the gold tests accept 100 and
        // refuse 101.
        member.Gold = 100 * 10000;
        // Index 2 is the slot a player types as 3, which the GIVEITEM cases rely on.
        member.Inventory[2].Equipped = 1;
        vx::Party().ActiveCharacter = 0;
        vb::SetClock(vb::DateSerial(2024, 6, 1) + vb::TimeSerial(9, 0, 0));
    }
    void TearDown() override {
        // The service is taken out first, so that nothing can reach the dialog through it while
        // the dialog is unloaded and later destroyed with the fixture.
        vx::InstallService<vx::InteractDialog>(nullptr);
        if (forms::IsFormLoaded(dialog)) dialog.Unload();
        DialogTest::TearDown();
    }
    // Asks with `keyword`; on the first turn `act` plays the user.
    std::string Ask(const std::string& keyword, std::function<void(FrmInteract&)> act,
                    const std::string& defaultAnswer = "") {
        // Assigning replaces any action left from a prompt that answered without taking a turn.
        // The action has to close the dialog, by an answer or by Cancel, or the prompt goes on
        // waiting. Callers may capture locals by reference because the prompt runs inside this
        // call.
        onTurn = [this, act] { act(dialog); };
        return vx::InteractPrompt("Title", "Question?", defaultAnswer, keyword);
    }
    // Types into the answer field and chooses OK with Enter.
    static void Answer(FrmInteract& d, const std::string& text) {
        d.txtQuestion.SetText(text);
        input::PressKey(d.txtQuestion, VK_RETURN);
    }
    // While the dialog waits for a refusal or a note, the clock moves on.
    void LetTimePass() {
        // Replaces the fixture's pump hook, so a test calls it before Ask. Each pump moves the
        // clock 0.3 seconds, which lets a timed note run out without real waiting.
        pump.onPump = [this] {
            vb::AdvanceClock(0.3);
            if (onTurn) {
                // The action is taken out and onTurn cleared before the call, because the action
                // may set a new onTurn for a wait nested inside it. Clearing afterwards would wipe
                // that one, and a moved-from std::function is not certain to be empty.
                auto action = std::move(onTurn);
                onTurn = nullptr;
                action();
            }
        };
    }
    // One dialog serves all the questions of a test, so settings left by one question would show
    // up in the next.
    FrmInteract dialog;
    vx::RulesPartyLeader leader;
    vx::ScopedService<vx::PartyLeader> leaderSlot{leader};
};

TEST_F(InteractForm, TheCallersTextsFillTheDialog) {
    std::string title, question, answer;
    EXPECT_EQ(Ask(
                  "TELEPORT",
                  [&](FrmInteract& d) {
                      title = d.lblTitle.Caption();
                      question = d.lblQuestion.Caption();
                      answer = d.txtQuestion.Text();
                      // Enter goes to the form here and not to the answer field. The untouched
                      // default must come back unchanged.
                      input::PressKey(d, VK_RETURN);
                  },
                  "1,2,3"),
              "1,2,3");
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(question, "Question?");
    EXPECT_EQ(answer, "1,2,3");
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
}

// One keyword with the answer for OK on an empty field and the answer for Cancel, which differ for
// some keywords.
struct EmptyCase {
    std::string name;
    std::string keyword;
    std::string okAnswer;
    std::string cancelAnswer;
};

class EmptyAnswers : public InteractForm, public testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyAnswers, OKWithNothingTypedAndCancelAnswerByKeyword) {
    const auto& c = GetParam();
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { Answer(d, ""); }), c.okAnswer);
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { input::PressKey(d, VK_ESCAPE); }), c.cancelAnswer);
    // The Cancel button must give the same answer as Esc, so both are compared with cancelAnswer.
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { input::Click(d.imgCommand(FrmInteract::kCancel)); }),
              c.cancelAnswer);
}

// For INQUERY a cancel looks the same as an empty answer, while PASSWORD and the two gifts tell
// them apart with "-1". TELEPORT and COMPNAME treat an empty answer as a cancel.
INSTANTIATE_TEST_SUITE_P(Keywords, EmptyAnswers,
                         testing::ValuesIn(std::vector<EmptyCase>{
                             {"GiveGold", "GIVEGOLD", "0", "-1"},
                             {"GiveItem", "GIVEITEM", "0", "-1"},
                             {"Password", "PASSWORD", "", "-1"},
                             {"Inquery", "INQUERY", "", ""},
                             {"Teleport", "TELEPORT", "-1", "-1"},
                             {"CompanionName", "COMPNAME", "-1", "-1"},
                         }),
                         vxtest::ParamName());

TEST_F(InteractForm, EscapeInTheAnswerFieldCancels) {
    EXPECT_EQ(Ask("INQUERY", [](FrmInteract& d) { input::PressKey(d.txtQuestion, VK_ESCAPE); }), "");
}

struct GoldCase {
    std::string name;
    std::string typed;
    std::string answer;
};

class GiveGold : public InteractForm, public testing::WithParamInterface<GoldCase> {};

TEST_P(GiveGold, AcceptsAnAmountOnHand) {
    EXPECT_EQ(Ask("GIVEGOLD", [](FrmInteract& d) { Answer(d, GetParam().typed); }), GetParam().answer);
    // made lists the message boxes created, so an empty list means the amount passed without a
    // complaint.
    EXPECT_TRUE(made.empty()); // no refusal
}

// "100" is the whole purse and the highest amount accepted. A negative number or plain letters
// become 0 without a refusal.
INSTANTIATE_TEST_SUITE_P(Amounts, GiveGold,
                         testing::ValuesIn(std::vector<GoldCase>{
                             {"All", "100", "100"},
                             {"Some", "5", "5"},
                             {"Zero", "0", "0"},
                             {"Negative", "-5", "0"},
                             {"Letters", "lots", "0"},
                         }),
                         vxtest::ParamName());

TEST_F(InteractForm, MoreGoldThanOnHandIsRefusedAndTheDialogStays) {
    std::string refusal, title, emptied;
    bool stays = false;
    EXPECT_EQ(Ask("GIVEGOLD",
                  [&](FrmInteract& d) {
                      // Set before the answer is given, because the refusal box opens and waits
                      // inside Answer. This action reads the box and closes it with Enter; only
                      // then does Answer return.
                      onTurn = [&] {
                          refusal = Box().RTVListTextInfo.Text();
                          title = Box().lblTitle.Caption();
                          input::PressKey(Box(), VK_RETURN);
                      };
                      Answer(d, "101");
                      // Read after the refusal has closed: the dialog must still be up with its
                      // field emptied, ready for the second amount.
                      stays = d.Visible();
                      emptied = d.txtQuestion.Text();
                      Answer(d, "60");
                  }),
              "60");
    EXPECT_EQ(refusal, "Not enough gold!");
    EXPECT_EQ(title, "Sorry!");
    EXPECT_TRUE(stays);
    EXPECT_EQ(emptied, "");
}

// One typed slot for one keyword. A case is either accepted or refused, and an empty refusal text
// marks the accepted ones.
struct SlotCase {
    std::string name;
    std::string keyword;
    std::string typed;
    std::string answer;  // "" when refused
    std::string refusal; // the refusal's text
};

class ItemSlots : public InteractForm, public testing::WithParamInterface<SlotCase> {};

TEST_P(ItemSlots, AreCheckedAndAnsweredByKeyword) {
    const auto& c = GetParam();
    std::string refusal, title;
    const std::string answer = Ask(c.keyword, [&](FrmInteract& d) {
        onTurn = [&] {
            refusal = Box().RTVListTextInfo.Text();
            title = Box().lblTitle.Caption();
            input::PressKey(Box(), VK_RETURN);
        };
        Answer(d, c.typed);
        // An accepted slot has already closed the dialog. A refused one leaves it open, so Esc
        // ends the prompt, and that is why refused cases expect "-1".
        if (d.Visible()) input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(answer, c.refusal.empty() ? c.answer : "-1");
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(title, c.refusal.empty() ? "" : "SORRY!");
}

// USEITEM and EQUIPITEM turn the typed number into an index from zero, so 1 gives 0 and 40 gives
// 39, while 0 also gives 0. GIVEITEM returns the number as typed: 2 stays 2. Typing 3 there meets
// the equipped item at index 2.
INSTANTIATE_TEST_SUITE_P(Slots, ItemSlots,
                         testing::ValuesIn(std::vector<SlotCase>{
                             {"UseFirst", "USEITEM", "1", "0", ""},
                             {"UseZero", "USEITEM", "0", "0", ""},
                             {"EquipFortieth", "EQUIPITEM", "40", "39", ""},
                             {"UseBeyond", "USEITEM", "41", "", "Not a valid item slot!"},
                             {"EquipNothing", "EQUIPITEM", "abc", "", "Not a valid item slot!"},
                             {"GiveUnequipped", "GIVEITEM", "2", "2", ""},
                             {"GiveEquipped", "GIVEITEM", "3", "", "Item is Equipped!"},
                             {"GiveBeyond", "GIVEITEM", "50", "", "No Item to give!"},
                         }),
                         vxtest::ParamName());

TEST_F(InteractForm, APasswordIsShownAsCrossesAndLimitedToTenCharacters) {
    std::string shownAs;
    int limit = 0;
    EXPECT_EQ(Ask("PASSWORD",
                  [&](FrmInteract& d) {
                      shownAs = d.txtQuestion.PasswordChar();
                      limit = d.txtQuestion.MaxLength();
                      // Exactly ten characters, the longest password the field takes.
                      Answer(d, "opensesame");
                  }),
              "opensesame");
    EXPECT_EQ(shownAs, "X");
    EXPECT_EQ(limit, 10);
    // The next question shows its answer as typed again.
    EXPECT_EQ(Ask("INQUERY",
                  [&](FrmInteract& d) {
                      shownAs = d.txtQuestion.PasswordChar();
                      limit = d.txtQuestion.MaxLength();
                      Answer(d, "hello");
                  }),
              "hello");
    // The cross and the limit of 10 must not carry over, since both questions use the same dialog
    // object.
    EXPECT_EQ(shownAs, "");
    EXPECT_EQ(limit, 50);
}

// Button n answers -10 - n, so button 1 gives -11 and button 3 gives -13. Alt with a digit counts
// from one, so Alt+4 means button 3. The test shows the buttons itself, as hidden ones do not
// react.
TEST_F(InteractForm, CompanionButtonsAnswerMinusTenDownToMinusThirteen) {
    EXPECT_EQ(Ask("COMP",
                  [](FrmInteract& d) {
                      d.imgCommand(1).SetVisible(true);
                      input::Click(d.imgCommand(1));
                  }),
              "-11");
    EXPECT_EQ(Ask("COMP",
                  [](FrmInteract& d) {
                      d.imgCommand(3).SetVisible(true);
                      input::PressKey(d, '4', forms::vbAltMask);
                  }),
              "-13");
}

TEST_F(InteractForm, AltDigitsOfHiddenCompanionButtonsDoNothing) {
    EXPECT_EQ(Ask("COMP",
                  [](FrmInteract& d) {
                      // Alt+2 would answer -11 if button 1 were visible. The prompt has to stay
                      // open until Esc gives -1.
                      input::PressKey(d, '2', forms::vbAltMask);
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
}

TEST_F(InteractForm, ALoadCharacterNameFoundNowhereIsNotedAndTheDialogStays) {
    LetTimePass();
    std::string during;
    EXPECT_EQ(Ask("LOADCHAR",
                  [&](FrmInteract& d) {
                      d.txtQuestion.SetText("Ghost");
                      // Catches the note while it is on screen: the Enter below returns only after
                      // the note's time is up and the typed name is back.
                      onTurn = [&] { during = d.txtQuestion.Text(); };
                      input::PressKey(d.txtQuestion, VK_RETURN);
                      EXPECT_EQ(d.txtQuestion.Text(), "Ghost");
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
    EXPECT_EQ(during, "Not Found!");
}

// ---- the target list ------------------------------------------------------------------------

class TargetList : public InteractForm {
  protected:
    // Fills the list as the front end will: entries with their item data, the text box hidden.
    static void Fill(FrmInteract& d, const std::vector<std::pair<std::string, int>>& entries) {
        for (const auto& [text, data] : entries) {
            d.cmbCharacter.AddItem(text);
            // NewIndex names the entry added last, so the item data must be set straight after
            // each AddItem to land on the right entry.
            d.cmbCharacter.SetItemData(d.cmbCharacter.NewIndex(), data);
        }
        d.cmbCharacter.SetVisible(true);
        d.txtQuestion.SetVisible(false);
    }
    static void Choose(FrmInteract& d, const std::string& typed) {
        d.cmbCharacter.SetText(typed);
        input::PressKey(d, VK_RETURN);
    }
};

TEST_F(TargetList, OneEntryBeginningWithTheTextAnswersItsItemData) {
    EXPECT_EQ(Ask("GIVE",
                  [](FrmInteract& d) {
                      Fill(d, {{"Bob", 11}, {"Tara", 12}});
                      // The match ignores case: "ta" fits only Tara, whose item data 12 is the
                      // answer, not her place in the list.
                      Choose(d, "ta");
                  }),
              "12");
}

TEST_F(TargetList, AnExactMatchWinsOverEntriesThatOnlyBeginWithTheText) {
    EXPECT_EQ(Ask("GIVE",
                  [](FrmInteract& d) {
                      // Bobby stands first on purpose. Taking the first entry that begins with
                      // "bob" would answer 10 instead of 11.
                      Fill(d, {{"Bobby", 10}, {"Bob", 11}, {"Boris", 12}});
                      Choose(d, "bob");
                  }),
              "11");
}

struct NoteCase {
    std::string name;
    std::string typed;
    std::string note;  // shown for a moment
    std::string after; // the list's text then
};

class ListNotes : public TargetList, public testing::WithParamInterface<NoteCase> {};

// The note takes the place of the list's text for a moment. The test reads it during the wait and
// reads the text again once Choose has returned.
TEST_P(ListNotes, AnUnclearTextIsNotedAndTheDialogStays) {
    LetTimePass();
    std::string during, after;
    bool stays = false;
    EXPECT_EQ(Ask("GIVE",
                  [&](FrmInteract& d) {
                      Fill(d, {{"Bob", 11}, {"Boris", 12}});
                      onTurn = [&] { during = d.cmbCharacter.Text(); };
                      Choose(d, GetParam().typed);
                      after = d.cmbCharacter.Text();
                      stays = d.Visible();
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
    EXPECT_EQ(during, GetParam().note);
    EXPECT_EQ(after, GetParam().after);
    EXPECT_TRUE(stays);
}

// "bo" begins both Bob and Boris, so the later match, Boris, is left in the list. "zed" begins
// neither, so the typed text returns.
INSTANTIATE_TEST_SUITE_P(Texts, ListNotes,
                         testing::ValuesIn(std::vector<NoteCase>{
                             {"AmbiguousShowsTheLastMatch", "bo", "ambiguous!", "Boris"},
                             {"NotFoundPutsTheTextBack", "zed", "Not Found!", "zed"},
                         }),
                         vxtest::ParamName());

TEST_F(TargetList, AfterAnAmbiguousTextTheLastMatchShownCanBeChosen) {
    LetTimePass();
    EXPECT_EQ(Ask("GIVE",
                  [&](FrmInteract& d) {
                      Fill(d, {{"Bob", 11}, {"Boris", 12}});
                      Choose(d, "bo");
                      // The list now reads Boris in full, which matches one entry only, so a
                      // second Enter answers 12.
                      input::PressKey(d, VK_RETURN);
                  }),
              "12");
}

TEST_F(TargetList, AnEmptyListTextDoesNothing) {
    EXPECT_EQ(Ask("GIVE",
                  [](FrmInteract& d) {
                      Fill(d, {{"Bob", 11}});
                      // An empty text begins every name, so without a rule of its own it would
                      // pick Bob, the only entry.
                      Choose(d, "");
                      EXPECT_TRUE(d.Visible());
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
}

TEST_F(TargetList, TheListIndexChosenIsRememberedForTheNextList) {
    Ask("GIVE", [](FrmInteract& d) {
        Fill(d, {{"Bob", 11}, {"Boris", 12}, {"Tara", 13}});
        Choose(d, "tara");
    });
    // Tara is third, so the index counted from zero is 2. It is read after the prompt has ended,
    // so it has to outlive the question.
    EXPECT_EQ(dialog.RememberedListIndex(), 2);
}

// ---- who may answer -------------------------------------------------------------------------

TEST_F(InteractForm, ADeadLeaderGetsNoAnswerButMayStillGiveAPassword) {
    vx::Party().Member(0).DeathState = 1;
    // The same typing from a living leader would return "1,1,1", so the empty result comes from
    // the leader's death.
    EXPECT_EQ(Ask("TELEPORT", [](FrmInteract& d) { Answer(d, "1,1,1"); }), "");
    EXPECT_EQ(Ask("PASSWORD", [](FrmInteract& d) { Answer(d, "secret"); }), "secret");
}

TEST_F(InteractForm, ASpellWithOnlyTheCasterToChooseIsAnsweredWithoutTheDialog) {
    vx::Flags().InGame = true;
    // The answer is the caster's UserKey, set to 3 so that it cannot be mistaken for a default of
    // 0.
    vx::Party().Member(0).UserKey = 3;
    bool shown = false;
    EXPECT_EQ(Ask("SPELLHEAL",
                  [&](FrmInteract& d) {
                      shown = true;
                      // Reached only if the dialog appears by mistake. Hiding it lets the prompt
                      // end, so the test fails on the flag instead of waiting.
                      d.Hide();
                  }),
              "3");
    EXPECT_FALSE(shown);
    // Outside play the same keyword is asked.
    vx::Flags().InGame = false;
    EXPECT_EQ(Ask("SPELLHEAL", [](FrmInteract& d) { Answer(d, "x"); }), "x");
}

TEST_F(InteractForm, AClickOutsideTheDialogCancelsIt) {
    forms::Form elsewhere("frmElsewhere");
    EXPECT_EQ(Ask("TELEPORT",
                  [&](FrmInteract& d) {
                      d.txtQuestion.SetText("5,5,5");
                      // Showing another form stands for the click outside. The text already typed
                      // is thrown away and the answer is that of Cancel.
                      elsewhere.Show();
                  }),
              "-1");
    elsewhere.Unload();
}

TEST_F(InteractForm, TheDialogLooksLikeItself) {
    std::string shot;
    Ask("TELEPORT", [&](FrmInteract& d) {
        d.txtQuestion.SetText("12,3,40");
        // The picture must be taken before Enter, while the dialog is still up. The test checks
        // only that the call returned a text; it compares no image.
        shot = input::SaveScreenshot(d, "interact_dialog");
        input::PressKey(d, VK_RETURN);
    });
    EXPECT_FALSE(shot.empty());
}

} // namespace
