// The choice dialog behind InteractPrompt: the keyword's typed answers and their checks, the
// target list's matching, companion buttons, Cancel in its forms, and what a dead leader or a
// spell with only the caster gets.
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_leader.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "platform/vbrt/dates.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/dialogs/screens_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/rendered_check.hpp"

#include <array>
#include <optional>

namespace {

using vx::screens::FrmInteract;
using vx::screens::FrmMessageBox;
namespace input = forms::input;

// The base of the tests in this part: it puts its own dialog behind InteractPrompt and plays the
// user through onTurn, a callback that runs while the dialog waits for input. What a test wants to
// see of the open dialog has to be copied out inside that callback, since the prompt has unloaded
// the form by the time it returns.
class InteractForm : public vxtest::DialogTest {
  protected:
    // Gold is held in units of a ten-thousandth: 100 * 10000 is 1,000,000, so the gold tests may
    // give up to 100. Inventory[2] is the slot a player types as 3, the one equipped item the slot
    // tests rely on. The clock is set to a fixed moment, so that only a test moves it.
    void SetUp() override {
        DialogTest::SetUp();
        vx::InstallService<vx::InteractDialog>(&dialog);
        auto& member = vx::Party().Member(0);
        member.Gold = 100 * 10000;
        member.Inventory[2].Equipped = 1;
        vx::Party().ActiveCharacter = 0;
        vb::SetClock(vb::DateSerial(2024, 6, 1) + vb::TimeSerial(9, 0, 0));
    }
    // The service slot is emptied before the form is unloaded, so that nothing can reach the
    // dialog through it afterwards; the base class comes down last because the form still needs
    // what it set up.
    void TearDown() override {
        vx::InstallService<vx::InteractDialog>(nullptr);
        if (forms::IsFormLoaded(dialog)) dialog.Unload();
        DialogTest::TearDown();
    }
    // Asks with `keyword`; on the first turn `act` plays the user.
    std::string Ask(const std::string& keyword, std::function<void(FrmInteract&)> act,
                    const std::string& defaultAnswer = "") {
        // The callback is kept in a member rather than passed on, so `act` may itself assign the
        // next onTurn, for instance to deal with a refusal box that opens above the dialog.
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
        // Replaces the pump's handler, so it has to be called before Ask. Each round moves the
        // clock by 0.3 and then runs the waiting turn, if there is one. A note that stands for a
        // moment gives way only as the clock advances.
        pump.onPump = [this] {
            vb::AdvanceClock(0.3);
            if (onTurn) {
                // The turn is moved out and the member cleared before the call, because the action
                // may set a follow-up turn; clearing it afterwards would throw that one away.
                auto action = std::move(onTurn);
                onTurn = nullptr;
                action();
            }
        };
    }
    // One dialog serves each Ask of a test, so what it keeps between questions, such as the
    // remembered list index, carries over from one to the next.
    FrmInteract dialog;
    // Declared ahead of leaderSlot, which refers to it: members are destroyed in reverse order, so
    // the slot lets go of the leader first.
    vx::RulesPartyLeader leader;
    vx::ScopedService<vx::PartyLeader> leaderSlot{leader};
};

// Enter goes to the form with the field untouched, so the default answer must come back unchanged
// as the result.
TEST_F(InteractForm, TheCallersTextsFillTheDialog) {
    std::string title, question, answer;
    EXPECT_EQ(Ask(
                  "TELEPORT",
                  [&](FrmInteract& d) {
                      title = d.lblTitle.Caption();
                      question = d.lblQuestion.Caption();
                      answer = d.txtQuestion.Text();
                      input::PressKey(d, VK_RETURN);
                  },
                  "1,2,3"),
              "1,2,3");
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(question, "Question?");
    EXPECT_EQ(answer, "1,2,3");
    // The prompt has to leave the form unloaded, or the next question would start from the old
    // one's state.
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
}

// okAnswer is the result of OK on an empty field; cancelAnswer is the result of both Escape and
// the Cancel button.
struct EmptyCase {
    std::string name;
    std::string keyword;
    std::string okAnswer;
    std::string cancelAnswer;
};

class EmptyAnswers : public InteractForm, public testing::WithParamInterface<EmptyCase> {};

// Ask to Join as A asks it: the frame the background draws shows whole, and OK, Cancel and
// the answer field stand inside it.
TEST_F(InteractForm, AskToJoinKeepsItsButtonsInsideTheFrame) {
    // Collected while the dialog is open and compared after it has closed; an empty vector means
    // that nothing sticks out of the frame.
    std::vector<std::string> faults;
    Ask("JOIN", [&](FrmInteract& d) {
        faults = vxtest::FrameFaults(d, vx::screens::kDialogFrameWidth);
        EXPECT_TRUE(d.imgCommand(FrmInteract::kOK).Visible());
        EXPECT_TRUE(d.imgCommand(FrmInteract::kCancel).Visible());
        input::SaveScreenshot(d, "ask_to_join");
        // The dialog waits until it is answered, so a callback that only looks must still close
        // it.
        input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Three questions in a row on the same dialog, so the later two also show that an earlier answer
// leaves nothing behind.
TEST_P(EmptyAnswers, OKWithNothingTypedAndCancelAnswerByKeyword) {
    const auto& c = GetParam();
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { Answer(d, ""); }), c.okAnswer);
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { input::PressKey(d, VK_ESCAPE); }), c.cancelAnswer);
    EXPECT_EQ(Ask(c.keyword, [](FrmInteract& d) { input::Click(d.imgCommand(FrmInteract::kCancel)); }),
              c.cancelAnswer);
}

// For GIVEGOLD and GIVEITEM an empty OK means "0" and can be told from Cancel's "-1", and PASSWORD
// keeps "" and "-1" apart too. TELEPORT and COMPNAME give "-1" for both, and INQUERY gives "" for
// both, so its caller can't tell a cancel from an empty answer.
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

// Here the key goes to the field rather than to the form, as it does when the user is typing.
// INQUERY's cancel answer is the empty text.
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
    EXPECT_TRUE(made.empty()); // no refusal
}

// 100 is the upper edge, the whole purse from SetUp. A negative amount and plain letters are not
// refused: both come back as "0".
INSTANTIATE_TEST_SUITE_P(Amounts, GiveGold,
                         testing::ValuesIn(std::vector<GoldCase>{
                             {"All", "100", "100"},
                             {"Some", "5", "5"},
                             {"Zero", "0", "0"},
                             {"Negative", "-5", "0"},
                             {"Letters", "lots", "0"},
                         }),
                         vxtest::ParamName());

// 101 would need 1,010,000 units against the 1,000,000 held. The refusal box opens and is closed
// while the Enter press inside Answer is still running; after that the same dialog, its field now
// empty, takes 60.
TEST_F(InteractForm, MoreGoldThanOnHandIsRefusedAndTheDialogStays) {
    std::string refusal, title, emptied;
    bool stays = false;
    EXPECT_EQ(Ask("GIVEGOLD",
                  [&](FrmInteract& d) {
                      // Set before the amount is typed, because the refusal box waits for input of
                      // its own and this turn is what closes it.
                      onTurn = [&] {
                          refusal = Box().RTVListTextInfo.Text();
                          title = Box().lblTitle.Caption();
                          input::PressKey(Box(), VK_RETURN);
                      };
                      Answer(d, "101");
                      // Read between the two answers: the second one closes the dialog, and both
                      // values would then say nothing about the refusal.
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

// Players count slots from 1. USEITEM and EQUIPITEM answer with the index counted from 0, while
// GIVEITEM hands back the number as typed.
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
    // The items rules read the slot: a dagger in every slot (the third equipped).
    auto& rules = vx::RulesData();
    // Record 0 stays blank and record 1 is the dagger, so a TableIndex of 1 in each slot makes it
    // hold a real item. Only TableIndex is written in the loop; the Equipped mark that SetUp gave
    // Inventory[2] stays.
    rules.ItemTable.assign(2, vx::ItemRecord{});
    rules.ItemTable[1].Name = "Dagger";
    rules.ItemCount = 1;
    for (auto& item : vx::Party().Member(0).Inventory)
        item.TableIndex = 1;
    std::string refusal, title;
    const std::string answer = Ask(c.keyword, [&](FrmInteract& d) {
        // Prepared for each case, though only a refused one opens the box. In the accepted cases
        // both texts keep their empty start values, which is what the checks at the end expect.
        onTurn = [&] {
            refusal = Box().RTVListTextInfo.Text();
            title = Box().lblTitle.Caption();
            input::PressKey(Box(), VK_RETURN);
        };
        Answer(d, c.typed);
        // An accepted answer has closed the dialog already. After a refusal it is still open and
        // needs Escape, which is why refused cases end in "-1".
        if (d.Visible()) input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(answer, c.refusal.empty() ? c.answer : "-1");
    EXPECT_EQ(refusal, c.refusal);
    // The slot refusals spell their title in capitals, unlike the "Sorry!" of the gold refusal.
    EXPECT_EQ(title, c.refusal.empty() ? "" : "SORRY!");
}

// "40" is the last slot and becomes 39; "41" is the first one refused. "0" is taken as the first
// slot, yet text without a number is refused. GIVEITEM with "3" meets the equipped Inventory[2],
// while "2" passes and stays "2".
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

// "opensesame" has exactly ten characters, so the longest password allowed comes back whole. The
// second question uses the same dialog and would still show crosses and stop at ten if the field
// were not set back.
TEST_F(InteractForm, APasswordIsShownAsCrossesAndLimitedToTenCharacters) {
    std::string shownAs;
    int limit = 0;
    EXPECT_EQ(Ask("PASSWORD",
                  [&](FrmInteract& d) {
                      shownAs = d.txtQuestion.PasswordChar();
                      limit = d.txtQuestion.MaxLength();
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
    EXPECT_EQ(shownAs, "");
    EXPECT_EQ(limit, 50);
}

// A companion button answers with -10 minus its index: button 1 gives -11 and button 3 gives -13.
// The tests make the button visible themselves, so they depend on no companion in the party.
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
                      // The Alt digits count from 1, so 4 stands for the button with index 3.
                      input::PressKey(d, '4', forms::vbAltMask);
                  }),
              "-13");
}

// Alt+2 belongs to button 1. Had the hidden button reacted, the answer would be "-11" and not the
// "-1" that Escape gives.
TEST_F(InteractForm, AltDigitsOfHiddenCompanionButtonsDoNothing) {
    EXPECT_EQ(Ask("COMP",
                  [](FrmInteract& d) {
                      input::PressKey(d, '2', forms::vbAltMask);
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
}

// The note takes the place of the typed name in the answer field and goes away as the clock moves,
// hence LetTimePass before the question.
TEST_F(InteractForm, ALoadCharacterNameFoundNowhereIsNotedAndTheDialogStays) {
    LetTimePass();
    std::string during;
    EXPECT_EQ(Ask("LOADCHAR",
                  [&](FrmInteract& d) {
                      d.txtQuestion.SetText("Ghost");
                      // Runs during the wait inside the Enter press below, so it reads the note
                      // and not the name. Once that press returns, the name is back in the field.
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
    // Other members of the local party as users of the game, listed in this order, each
    // answering with its connection id.
    static void Targets(const std::vector<std::pair<std::string, int>>& entries) {
        // Starts at 1 because index 0 is the leader, who is the one asking. The same number serves
        // as the user's key and as its place in the party.
        int member = 1;
        for (const auto& [name, id] : entries) {
            auto& user = vx::GameUsersData().users[std::to_string(member)];
            user.CharName = name;
            user.ConnectionID = id;
            // The increment comes last, after the number has been used for both the key and
            // CIIndex, so the two agree for each entry.
            user.CIIndex = static_cast<std::int16_t>(member++);
        }
    }
    // Sets the text of the list itself, not of the answer field, and confirms with Enter on the
    // form.
    static void Choose(FrmInteract& d, const std::string& typed) {
        d.cmbCharacter.SetText(typed);
        input::PressKey(d, VK_RETURN);
    }
};

// Matching ignores case and needs only the beginning of a name. The answer is the connection id 12
// stored with the entry, not its list index, which would be 1.
TEST_F(TargetList, OneEntryBeginningWithTheTextAnswersItsItemData) {
    Targets({{"Bob", 11}, {"Tara", 12}});
    EXPECT_EQ(Ask("GIVE", [](FrmInteract& d) { Choose(d, "ta"); }), "12");
}

// "bob" begins both Bobby and Bob. Bobby is listed first, so taking the first entry that fits
// would answer 10.
TEST_F(TargetList, AnExactMatchWinsOverEntriesThatOnlyBeginWithTheText) {
    Targets({{"Bobby", 10}, {"Bob", 11}, {"Boris", 12}});
    EXPECT_EQ(Ask("GIVE", [](FrmInteract& d) { Choose(d, "bob"); }), "11");
}

struct NoteCase {
    std::string name;
    std::string typed;
    std::string note;  // shown for a moment
    std::string after; // the list's text then
};

class ListNotes : public TargetList, public testing::WithParamInterface<NoteCase> {};

// The text is read twice: during the wait, when the note covers it, and after Choose has returned,
// when the note is gone. Escape then closes the dialog, which must still be open.
TEST_P(ListNotes, AnUnclearTextIsNotedAndTheDialogStays) {
    LetTimePass();
    std::string during, after;
    bool stays = false;
    Targets({{"Bob", 11}, {"Boris", 12}});
    EXPECT_EQ(Ask("GIVE",
                  [&](FrmInteract& d) {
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

// "bo" begins Bob and Boris, so the list is left on Boris, the later of the two. "zed" begins
// neither, and the user gets it back to correct.
INSTANTIATE_TEST_SUITE_P(Texts, ListNotes,
                         testing::ValuesIn(std::vector<NoteCase>{
                             {"AmbiguousShowsTheLastMatch", "bo", "ambiguous!", "Boris"},
                             {"NotFoundPutsTheTextBack", "zed", "Not Found!", "zed"},
                         }),
                         vxtest::ParamName());

// After the note the list reads "Boris", which now fits one entry exactly, so a second Enter
// answers 12 with nothing more typed.
TEST_F(TargetList, AfterAnAmbiguousTextTheLastMatchShownCanBeChosen) {
    LetTimePass();
    Targets({{"Bob", 11}, {"Boris", 12}});
    EXPECT_EQ(Ask("GIVE",
                  [&](FrmInteract& d) {
                      Choose(d, "bo");
                      input::PressKey(d, VK_RETURN);
                  }),
              "12");
}

// An empty text is the beginning of any name. With Bob as the only entry, plain matching would
// pick him and answer 11, so the empty text has to be caught before that.
TEST_F(TargetList, AnEmptyListTextDoesNothing) {
    Targets({{"Bob", 11}});
    EXPECT_EQ(Ask("GIVE",
                  [](FrmInteract& d) {
                      Choose(d, "");
                      EXPECT_TRUE(d.Visible());
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
}

// Tara is the third entry, index 2. The index is read after the prompt has ended, so it has to
// outlive the unloading of the form.
TEST_F(TargetList, TheListIndexChosenIsRememberedForTheNextList) {
    Targets({{"Bob", 11}, {"Boris", 12}, {"Tara", 13}});
    Ask("GIVE", [](FrmInteract& d) { Choose(d, "tara"); });
    EXPECT_EQ(dialog.RememberedListIndex(), 2);
}

// ---- the targets by keyword ------------------------------------------------------------------

class ConnectedUsers : public vx::UsersLink {
  public:
    // The one difference between the connected and the lone cases: while this link is installed,
    // the target rules see a multiplayer game.
    bool MultiplayerMode() override { return true; }
};

// Ann (the party's first member, at 5,2,7 in cell group 3) and Bob (the second member) with
// three other players around them.
class KeywordTargets : public InteractForm {
  protected:
    // The five users differ so that each rule picks its own set. Cid is dead, in Ann's group and
    // one cell away in x and z. Dee is dead, in Ann's cell, but in group 9 and carried. Eve lives,
    // four cells away, and is not in the game. Their connection ids 1 to 5 are the numbers in the
    // expected entries.
    void SetUp() override {
        InteractForm::SetUp();
        auto& party = vx::Party();
        // Done before any reference to a member is taken, since growing a container may move the
        // records it holds.
        party.PartyCharacters.resize(2);
        auto& ann = party.Member(0);
        // Party names are padded to 30 characters while the users' CharName is not, so a rule that
        // compares the two has to allow for the padding.
        ann.Name = vx::PadText("Ann", 30);
        ann.MazeX = 5;
        ann.MazeLevel = 2;
        ann.MazeZ = 7;
        ann.CellGroup = 3;
        party.Member(1).Name = vx::PadText("Bob", 30);
        User("1", "Ann", 0, 1, 3, {5, 2, 7}, true, 10, 0, -1);
        User("2", "Bob", 1, 2, 3, {5, 2, 7}, true, 10, 0, -1);
        User("3", "Cid", -1, 3, 3, {6, 2, 8}, true, 0, 1, -1);
        User("4", "Dee", -1, 4, 9, {5, 2, 7}, true, 0, 1, 2);
        User("5", "Eve", -1, 5, 3, {9, 2, 7}, false, 5, 0, -1);
    }
    // The place is given as x, y, z, where y matches the party's MazeLevel: {5, 2, 7} is Ann's own
    // cell. A member of -1 means that the user is not in the local party, and a carried of -1 that
    // nobody carries them.
    static void User(const std::string& key, const std::string& name, int member, int connection, int group,
                     std::array<int, 3> place, bool inGame, int hits, int dead, int carried) {
        auto& user = vx::GameUsersData().users[key];
        user.CharName = name;
        user.CIIndex = static_cast<std::int16_t>(member);
        user.ConnectionID = connection;
        user.SetGroup(static_cast<std::int16_t>(group));
        user.SetLocationX(static_cast<std::int16_t>(place[0]));
        user.SetLocationY(static_cast<std::int16_t>(place[1]));
        user.SetLocationZ(static_cast<std::int16_t>(place[2]));
        user.InGame = inGame;
        user.Hits = static_cast<std::int16_t>(hits);
        user.SetDead(static_cast<std::int16_t>(dead));
        user.Carried = static_cast<std::int16_t>(carried);
    }
    // What the dialog offers for `keyword`: the entries as "name=data", or the empty list's text.
    struct Offer {
        std::vector<std::string> entries;
        std::string text;
        // The flags start out true so that a dialog that was never shown can't pass for one with
        // its list and text box turned off.
        bool listEnabled = true;
        bool okEnabled = true;
        bool textBoxVisible = true;
    };
    // Copies all it needs while the dialog is open and cancels it; the answer is of no interest
    // here.
    Offer Look(const std::string& keyword) {
        Offer offer;
        Ask(keyword, [&](FrmInteract& d) {
            for (int i = 0; i < d.cmbCharacter.ListCount(); ++i)
                offer.entries.push_back(d.cmbCharacter.List(i) + "=" +
                                        std::to_string(d.cmbCharacter.ItemData(i)));
            offer.text = d.cmbCharacter.Text();
            offer.listEnabled = d.cmbCharacter.Enabled();
            offer.okEnabled = d.imgCommand(FrmInteract::kOK).Enabled();
            offer.textBoxVisible = d.txtQuestion.Visible();
            input::PressKey(d, VK_ESCAPE);
        });
        return offer;
    }
};

struct KeywordCase {
    std::string name;
    std::string keyword;
    bool connected;
    std::vector<std::string> entries; // empty: the list says `emptyText`
    std::string emptyText;
};

class TargetsByKeyword : public KeywordTargets, public testing::WithParamInterface<KeywordCase> {};

TEST_P(TargetsByKeyword, FollowTheKeywordsRule) {
    const auto& c = GetParam();
    ConnectedUsers connected;
    // Holds the link only in the connected cases. It is declared after `connected`, so the service
    // slot is restored before the object it points to goes away.
    std::optional<vx::ScopedService<vx::UsersLink>> link;
    if (c.connected) link.emplace(connected);
    const Offer offer = Look(c.keyword);
    EXPECT_EQ(offer.entries, c.entries);
    EXPECT_FALSE(offer.textBoxVisible);
    if (c.entries.empty()) {
        EXPECT_EQ(offer.text, c.emptyText);
        EXPECT_FALSE(offer.listEnabled);
        EXPECT_FALSE(offer.okEnabled);
    } else {
        // Puts the shown text together with the first entry's data and expects that entry again:
        // "Bob" plus "=" plus "2" has to equal "Bob=2".
        EXPECT_EQ(offer.text + "=" + offer.entries[0].substr(offer.entries[0].find('=') + 1),
                  offer.entries[0])
            << "the first entry is selected";
        EXPECT_TRUE(offer.okEnabled);
    }
}

// GIVE alone goes by party membership, but connected by place, which brings in Dee despite her
// group. SPELLRAISE alone finds Dee, dead in Ann's cell; connected it drops her as carried and the
// list is empty. RESCUE and FETCH take the dead wherever they are. LOCATE includes Ann herself,
// and when connected needs group 3 and InGame, which leaves out Dee and Eve.
INSTANTIATE_TEST_SUITE_P(
    Keywords, TargetsByKeyword,
    testing::ValuesIn(std::vector<KeywordCase>{
        {"SpellListsEveryOtherName", "SPELL", false, {"Bob=2", "Cid=3", "Dee=4", "Eve=5"}, ""},
        {"SpellHealLikewise", "SPELLHEAL", true, {"Bob=2", "Cid=3", "Dee=4", "Eve=5"}, ""},
        {"GiveAloneListsTheOtherMembers", "GIVE", false, {"Bob=2"}, ""},
        {"GiveConnectedListsThoseInPlace", "GIVE", true, {"Bob=2", "Dee=4"}, ""},
        {"RaiseListsTheDeadInPlace", "SPELLRAISE", false, {"Dee=4"}, ""},
        {"RaiseConnectedSkipsTheCarried", "SPELLRAISE", true, {}, "No characters here to resurrect!"},
        {"PickupConnectedSkipsTheCarried", "PICKUP", true, {}, "No other characters in the area!"},
        {"RescueListsTheDead", "RESCUE", false, {"Cid=3", "Dee=4"}, ""},
        {"FetchLikewise", "FETCH", true, {"Cid=3", "Dee=4"}, ""},
        {"LocateAloneListsThePartysUsers", "LOCATE", false, {"Ann=1", "Bob=2"}, ""},
        {"LocateConnectedListsTheGroupInGame", "LOCATE", true, {"Ann=1", "Bob=2", "Cid=3"}, ""},
        {"JoinListsNeighboursOutsideTheParty", "JOIN", true, {"Cid=3"}, ""},
    }),
    vxtest::ParamName());

struct EmptyTextCase {
    std::string name;
    std::string keyword;
    bool connected;
    std::string text;
};

class EmptyTargetTexts : public InteractForm, public testing::WithParamInterface<EmptyTextCase> {};

// No users are set up, so the list has nobody to offer and its text gives the reason. The dialog
// can then only be left by Cancel.
TEST_P(EmptyTargetTexts, SayWhyNobodyIsListed) {
    const auto& c = GetParam();
    ConnectedUsers connected;
    std::optional<vx::ScopedService<vx::UsersLink>> link;
    if (c.connected) link.emplace(connected);
    std::string text;
    bool okEnabled = true;
    EXPECT_EQ(Ask(c.keyword,
                  [&](FrmInteract& d) {
                      text = d.cmbCharacter.Text();
                      okEnabled = d.imgCommand(FrmInteract::kOK).Enabled();
                      // Enter confirms nothing while OK is disabled.
                      input::PressKey(d, VK_RETURN);
                      EXPECT_TRUE(d.Visible());
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(okEnabled);
}

// The wording follows the keyword and in part the mode: GIVE connected speaks of the area,
// SPELLHEAL alone of the party. SPELL, RESCUE, LOCATE and FETCH share the general text.
INSTANTIATE_TEST_SUITE_P(Keywords, EmptyTargetTexts,
                         testing::ValuesIn(std::vector<EmptyTextCase>{
                             {"Pickup", "PICKUP", false, "No other characters in the area!"},
                             {"Join", "JOIN", false, "No other characters in the area!"},
                             {"HealAlone", "SPELLHEAL", false, "No characters in the party!"},
                             {"GiveConnected", "GIVE", true, "No characters in the area!"},
                             {"Raise", "SPELLRAISE", false, "No characters here to resurrect!"},
                             {"Spell", "SPELL", false, "No characters available for this selection!"},
                             {"Rescue", "RESCUE", false, "No characters available for this selection!"},
                             {"Locate", "LOCATE", false, "No characters available for this selection!"},
                             {"Fetch", "FETCH", false, "No characters available for this selection!"},
                         }),
                         vxtest::ParamName());

struct CompanionCase {
    std::string name;
    std::string keyword;
    std::vector<bool> shown; // buttons 0 to 3
};

class CompanionOffers : public InteractForm, public testing::WithParamInterface<CompanionCase> {};

// Slot 0 living and bound, 1 living and unbound, 2 dead, 3 empty.
TEST_P(CompanionOffers, ShowTheButtonsOfTheKeywordsCompanions) {
    // Each slot is reset before its one or two telling fields are set. Slot 3 is empty through its
    // MonsterType of -1, which must keep it from being offered as a dead companion.
    auto& companions = vx::Party().Member(0).Companions;
    companions[0] = {};
    companions[0].Hits = 5;
    companions[0].BindLevel = 2;
    companions[1] = {};
    companions[1].Hits = 4;
    companions[2] = {};
    companions[2].Hits = 0;
    companions[3] = {};
    companions[3].MonsterType = -1;
    std::vector<bool> shown;
    std::vector<std::string> tags;
    Ask(GetParam().keyword, [&](FrmInteract& d) {
        for (int i = 0; i < FrmInteract::kCompanionButtons; ++i) {
            shown.push_back(d.imgCommand(i).Visible());
            tags.push_back(d.imgCommand(i).Tag());
        }
        input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(shown, GetParam().shown);
    // A shown button carries its index as its tag and a hidden one an empty tag, so a button taken
    // away must lose its tag as well.
    for (int i = 0; i < FrmInteract::kCompanionButtons; ++i)
        EXPECT_EQ(tags[static_cast<std::size_t>(i)],
                  GetParam().shown[static_cast<std::size_t>(i)] ? std::to_string(i) : "");
}

// Healing takes both living companions, bound or not. COMP also asks for a bind level, which only
// slot 0 has, and raising takes the dead slot 2 alone.
INSTANTIATE_TEST_SUITE_P(Keywords, CompanionOffers,
                         testing::ValuesIn(std::vector<CompanionCase>{
                             {"HealOffersTheLiving", "SPELLHEAL", {true, true, false, false}},
                             {"RaiseOffersTheDead", "SPELLRAISE", {false, false, true, false}},
                             {"CompOffersTheBoundLiving", "COMP", {true, false, false, false}},
                         }),
                         vxtest::ParamName());

TEST_F(InteractForm, ARaiseWithOnlyADeadCompanionAnswersItsButton) {
    auto& companions = vx::Party().Member(0).Companions;
    for (auto& companion : companions)
        companion.MonsterType = -1;
    // The reset removes the -1 that the loop above has just written; otherwise the slot would
    // count as empty instead of dead.
    companions[2] = {};
    companions[2].Hits = 0;
    std::string text;
    bool okEnabled = true;
    EXPECT_EQ(Ask("SPELLRAISE",
                  [&](FrmInteract& d) {
                      text = d.cmbCharacter.Text();
                      okEnabled = d.imgCommand(FrmInteract::kOK).Enabled();
                      // The companion buttons work on their own: the list is empty and OK
                      // disabled, yet button 2 answers -10 - 2 = -12.
                      input::Click(d.imgCommand(2));
                  }),
              "-12");
    EXPECT_EQ(text, "No characters here to resurrect!");
    EXPECT_FALSE(okEnabled);
}

// COMP has no list, so its message stands in the answer field. Were Enter still accepted, the
// caller would receive the message as if the user had typed it.
TEST_F(InteractForm, CompWithoutABoundCompanionSaysSoAndDisablesTheAnswer) {
    for (auto& companion : vx::Party().Member(0).Companions)
        companion.MonsterType = -1;
    std::string text;
    bool boxEnabled = true, okEnabled = true;
    EXPECT_EQ(Ask("COMP",
                  [&](FrmInteract& d) {
                      text = d.txtQuestion.Text();
                      boxEnabled = d.txtQuestion.Enabled();
                      okEnabled = d.imgCommand(FrmInteract::kOK).Enabled();
                      input::PressKey(d, VK_RETURN);
                      EXPECT_TRUE(d.Visible()) << "the message is no answer";
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
    EXPECT_EQ(text, "No bound companions to select!");
    EXPECT_FALSE(boxEnabled);
    EXPECT_FALSE(okEnabled);
}

// SPELL lists Bob, Cid, Dee and Eve, so choosing Dee leaves index 2. RESCUE has only Cid and Dee,
// indexes 0 and 1, and falls back to the first. SPELLHEAL has four entries again and returns to
// Dee, so cancelling RESCUE must not have changed the remembered index.
TEST_F(KeywordTargets, ThePreviousListIndexIsPreselectedWhenTheListIsLongEnough) {
    Ask("SPELL", [](FrmInteract& d) {
        d.cmbCharacter.SetText("Dee");
        input::PressKey(d, VK_RETURN);
    });
    ASSERT_EQ(dialog.RememberedListIndex(), 2);
    std::string preselected;
    Ask("RESCUE", [&](FrmInteract& d) {
        preselected = d.cmbCharacter.Text();
        input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(preselected, "Cid") << "two entries: the first is selected";
    Ask("SPELLHEAL", [&](FrmInteract& d) {
        preselected = d.cmbCharacter.Text();
        input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(preselected, "Dee");
}

// Eve joins the list by her death alone, though she is far off and not in the game. The names must
// come out once each: filling the list without emptying it first would show Cid and Dee twice.
TEST_F(KeywordTargets, ADeathWhileTheDialogIsOpenRefillsIt) {
    std::vector<std::string> before, after;
    Ask("RESCUE", [&](FrmInteract& d) {
        for (int i = 0; i < d.cmbCharacter.ListCount(); ++i)
            before.push_back(d.cmbCharacter.List(i));
        vx::GameUsersData().users["5"].SetDead(1);
        d.Initialize();
        d.UpdateCharData("UPDATE");
        for (int i = 0; i < d.cmbCharacter.ListCount(); ++i)
            after.push_back(d.cmbCharacter.List(i));
        input::PressKey(d, VK_ESCAPE);
    });
    EXPECT_EQ(before, (std::vector<std::string>{"Cid", "Dee"}));
    EXPECT_EQ(after, (std::vector<std::string>{"Cid", "Dee", "Eve"}));
}

// ---- who may answer -------------------------------------------------------------------------

TEST_F(InteractForm, ADeadLeaderGetsNoAnswerButMayStillGiveAPassword) {
    // Member 0 is the active character and so the leader. The typed place is dropped and the
    // answer is "", not the "-1" of a cancel; PASSWORD is exempt and returns what was typed.
    vx::Party().Member(0).DeathState = 1;
    EXPECT_EQ(Ask("TELEPORT", [](FrmInteract& d) { Answer(d, "1,1,1"); }), "");
    EXPECT_EQ(Ask("PASSWORD", [](FrmInteract& d) { Answer(d, "secret"); }), "secret");
}

// The answer "3" is the caster's own UserKey. It is given only in play: with InGame off the same
// party gets the dialog, and Escape answers "-1".
TEST_F(InteractForm, ASpellWithOnlyTheCasterToChooseIsAnsweredWithoutTheDialog) {
    vx::Flags().InGame = true;
    vx::Party().Member(0).UserKey = 3;
    bool shown = false;
    EXPECT_EQ(Ask("SPELLHEAL",
                  [&](FrmInteract& d) {
                      shown = true;
                      // Hides the dialog should it appear after all, so that the test fails on its
                      // checks and does not wait forever.
                      d.Hide();
                  }),
              "3");
    EXPECT_FALSE(shown);
    // Outside play the same keyword is asked.
    vx::Flags().InGame = false;
    EXPECT_EQ(Ask("SPELLHEAL",
                  [&](FrmInteract& d) {
                      shown = true;
                      input::PressKey(d, VK_ESCAPE);
                  }),
              "-1");
    EXPECT_TRUE(shown);
}

// Showing another form takes the activation from the dialog, which counts as Cancel: the text
// already typed must not be returned.
TEST_F(InteractForm, AClickOutsideTheDialogCancelsIt) {
    forms::Form elsewhere("frmElsewhere");
    EXPECT_EQ(Ask("TELEPORT",
                  [&](FrmInteract& d) {
                      d.txtQuestion.SetText("5,5,5");
                      elsewhere.Show();
                  }),
              "-1");
    elsewhere.Unload();
}

// Checks only that a picture was saved, not what it looks like; the picture is there to be looked
// at.
TEST_F(InteractForm, TheDialogLooksLikeItself) {
    std::string shot;
    Ask("TELEPORT", [&](FrmInteract& d) {
        d.txtQuestion.SetText("12,3,40");
        shot = input::SaveScreenshot(d, "interact_dialog");
        input::PressKey(d, VK_RETURN);
    });
    EXPECT_FALSE(shot.empty());
}

} // namespace
