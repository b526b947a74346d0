// The roster's loose ends: the authoring key that opens the character editor behind its
// password, and the wizard's portrait position after its list is rebuilt.
#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/creation/frm_create_char.hpp"
#include "client/screens/dungeon/authoring_mode.hpp"
#include "client/screens/dungeon/frm_edit_char.hpp"
#include "platform/forms/input.hpp"
#include "platform/sec/password_hash.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/rules/creation_tables.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <filesystem>

namespace vxtest {
namespace roster_rest_test {

namespace keys = vx::screens::keys;
using vx::screens::kAuthoringPasswordSetting;

// Stands in for the link to the server in a single test: MultiplayerMode() answers true and
// everything else is inherited from UsersLink.
class ConnectedLink : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// The choice prompt: records title, question and keyword; answered on the next pump turn.
class ScriptedPrompt : public forms::Form, public vx::InteractDialog {
  public:
    ScriptedPrompt() : forms::Form("frmInteract") {}
    forms::Form& Window() override { return *this; }
    // Starts a new entry in asked. SetQuestion and Initialize append to the last entry, so the
    // caller has to set the title first; on an empty vector back() would be undefined.
    void SetTitle(const std::string& t) override { asked.push_back(t); }
    void SetQuestion(const std::string& q) override { asked.back() += " | " + q; }
    void SetAnswerText(const std::string&) override {}
    // At this moment the tag still holds the keyword of the question, so the finished entry reads
    // title, question, keyword, as in kPasswordPrompt. The pump later overwrites the same tag with
    // the reply.
    void Initialize() override { asked.back() += " | " + Tag(); }
    bool OnlyTarget() override { return false; }
    std::vector<std::string> asked;
    // Used up from the front, one reply for each time the pump finds the prompt visible.
    std::deque<std::string> replies;
};

const std::string kPasswordPrompt = "Authoring | Enter the authoring password: | PASSWORD";
const std::string kRefusal = "The character editor is not available while connected to a server.";

// Shared by both fixtures: the prompt installed and answered by the pump, the key made.
template <class Base> class AuthoringBase : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        Base::CreateClientKey();
        vx::InstallService<vx::InteractDialog>(&prompt);
        // One turn answers one window: the prompt goes first and returns, and message boxes are
        // answered only when no prompt is up. With no reply queued the prompt is answered "-1",
        // the same reply as the Cancelled case, so an unexpected prompt cannot hang the test.
        this->pump.onPump = [this] {
            if (prompt.Visible()) {
                prompt.SetTag(prompt.replies.empty() ? "-1" : prompt.replies.front());
                if (!prompt.replies.empty()) prompt.replies.pop_front();
                prompt.Hide();
                return;
            }
            this->boxes.AnswerNewest();
        };
    }
    void TearDown() override {
        // The editor is reached through a function and does not belong to the fixture. Left
        // loaded, it would make EditorOpen() true at the start of a later test in the same
        // process.
        auto& editor = vx::screens::CharacterEditor();
        if (forms::IsFormLoaded(editor)) editor.Unload();
        if (forms::IsFormLoaded(prompt)) prompt.Unload();
        Base::TearDown();
    }
    static bool EditorOpen() { return forms::IsFormLoaded(vx::screens::CharacterEditor()); }
    std::vector<std::string> BoxPrompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : this->boxes.asked)
            prompts.push_back(box.prompt);
        return prompts;
    }
    ScriptedPrompt prompt;
};

class Authoring : public AuthoringBase<FoundationTest> {
  protected:
    GameLogLines log;
};

// No setting is written here, so OpenAuthoringEditor() has to return without a prompt, an editor
// or a message box.
TEST_F(Authoring, WithoutThePasswordSettingTheModeIsOffAndNothingIsAsked) {
    EXPECT_FALSE(vx::screens::AuthoringModeOn());
    vx::screens::OpenAuthoringEditor();
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(EditorOpen());
    EXPECT_TRUE(boxes.asked.empty());
}

// One reply to the prompt with its outcome: whether the editor opens, and the exact lines the game
// log holds afterwards.
struct PasswordCase {
    std::string name;
    std::string reply;
    bool opens;
    std::vector<std::string> logLines;
};

class AuthoringPassword : public Authoring, public testing::WithParamInterface<PasswordCase> {};

TEST_P(AuthoringPassword, OpensTheEditorOnlyForTheRightOneAndNeverKeepsItInTheClear) {
    // Written as plain text on purpose: the checks below expect a hash in its place after one
    // call, whatever the reply was, including a cancelled one.
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, "quill"));
    vx::Flags().InGame = true; // the editor opens in play, where the log takes lines
    prompt.replies = {GetParam().reply};
    vx::screens::OpenAuthoringEditor();
    EXPECT_EQ(prompt.asked, std::vector<std::string>{kPasswordPrompt});
    EXPECT_EQ(EditorOpen(), GetParam().opens);
    EXPECT_EQ(log.Texts(), GetParam().logLines);
    const std::string stored = vx::ReadSetting(kAuthoringPasswordSetting);
    EXPECT_TRUE(sec::IsPasswordHash(stored)) << stored;
    // Checked by verifying the password against the stored value, so the test depends on no
    // particular hash text.
    EXPECT_TRUE(sec::VerifyPassword("quill", stored));
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// A wrong reply and one differing only in case are both logged as wrong, while "-1" and an empty
// reply close the prompt without a log line.
INSTANTIATE_TEST_SUITE_P(Replies, AuthoringPassword,
                         testing::ValuesIn(std::vector<PasswordCase>{
                             {"Right", "quill", true, {}},
                             {"Wrong", "quil", false, {"Wrong authoring password!"}},
                             {"OtherCase", "QUILL", false, {"Wrong authoring password!"}},
                             {"Cancelled", "-1", false, {}},
                             {"Empty", "", false, {}},
                         }),
                         vxtest::ParamName());

TEST_F(Authoring, AHashedPasswordIsCheckedAndAskedOnlyUntilTypedRight) {
    // The setting starts out hashed, and the last check compares it with this same text: a value
    // that is already a hash must be left exactly as it was, not hashed again.
    const std::string hash = sec::HashPassword("quill", 1000);
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, hash));
    prompt.replies = {"wrong", "quill"};
    vx::screens::OpenAuthoringEditor();
    EXPECT_FALSE(EditorOpen());
    vx::screens::OpenAuthoringEditor();
    EXPECT_TRUE(EditorOpen());
    // Unloaded so that the next EditorOpen() proves a fresh opening. The count of two prompts then
    // covers the wrong and the right reply, with none for the third call.
    vx::screens::CharacterEditor().Unload();
    // Once typed right in this run, the key opens the editor at once.
    vx::screens::OpenAuthoringEditor();
    EXPECT_TRUE(EditorOpen());
    EXPECT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(vx::ReadSetting(kAuthoringPasswordSetting), hash);
}

TEST_F(Authoring, WhileConnectedTheEditorRefusesBeforeAnyPasswordIsAsked) {
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, "quill"));
    ConnectedLink connected;
    // Declared after the link it installs, so the slot is released before the link is destroyed.
    vx::ScopedService<vx::UsersLink> link{connected};
    vx::screens::OpenAuthoringEditor();
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(EditorOpen());
    EXPECT_EQ(BoxPrompts(), std::vector<std::string>{kRefusal});
    // Nothing typed, so nothing stored differently.
    EXPECT_EQ(vx::ReadSetting(kAuthoringPasswordSetting), "quill");
}

// ---- the key ----------------------------------------------------------------------------

class AuthoringKey : public AuthoringBase<PlayKeysTest> {};

TEST_F(AuthoringKey, CtrlShiftAltSlashOpensTheEditorAndIsTaken) {
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, "quill"));
    prompt.replies = {"quill"};
    // Press() returning true means the key was taken. The prompt and the editor then show that it
    // reached the same path as OpenAuthoringEditor().
    EXPECT_TRUE(Press(keys::kSlash, keys::kCtrlShiftAlt));
    EXPECT_EQ(prompt.asked, std::vector<std::string>{kPasswordPrompt});
    EXPECT_TRUE(EditorOpen());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(AuthoringKey, OtherShiftStatesOfTheSlashNeverAskForThePassword) {
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, "quill"));
    // In the Visual Basic shift mask 2 is Ctrl and 6 is Ctrl with Alt, so the list runs through no
    // modifier, each of the three alone, and Ctrl with Alt lacking Shift.
    for (const int shift : {keys::kNone, keys::kShift, 2, keys::kAlt, 6})
        Press(keys::kSlash, shift);
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_FALSE(EditorOpen());
}

TEST_F(AuthoringKey, BeforePlayTheKeyIsRefused) {
    ASSERT_TRUE(vx::WriteSetting(kAuthoringPasswordSetting, "quill"));
    // The password is set and the combination is the right one, so the cleared InGame flag is the
    // reason left for the refusal. The key is reported as not taken.
    vx::Flags().InGame = false;
    EXPECT_FALSE(Press(keys::kSlash, keys::kCtrlShiftAlt));
    EXPECT_TRUE(prompt.asked.empty());
}

// ---- the wizard's portrait position -----------------------------------------------------

class WizardSketches : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        CreateClientKey();
        vx::WriteSetting("Character", "");
        LoadCreationTables();
        // The same value is passed to QVEncryptFile below; the two must stay equal for the
        // character file to match its owner.
        vx::System().SystemOwnerValue = 77;
        // The folder has to exist before the character file is opened, since opening a file does
        // not create its directories.
        std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, vx::sysGetFileName(vx::kCharacterFileName));
        vb::UseMemoryImage(fn, vx::CharacterFileImage::Empty().bytes());
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 77));
        vb::CloseFile(fn);
        // race, sex of entries 0 to 6: three of race 0 and sex 0, one of race 0 and sex 1.
        const std::vector<std::pair<int, int>> entries = {{1, 1}, {0, 0}, {0, 0}, {0, 1},
                                                          {0, 0}, {1, 0}, {1, 0}};
        // Cleared first so that a record's index equals its place in entries; the sketch numbers
        // expected by the test are these indices.
        auto& table = vx::Tables().DefaultSketchTable;
        table.clear();
        for (const auto& [race, sex] : entries) {
            vx::DefaultSketchRecord r;
            r.Race = static_cast<std::int16_t>(race);
            r.Sex = static_cast<std::int16_t>(sex);
            table.push_back(r);
        }
    }
    void TearDown() override {
        if (forms::IsFormLoaded(wizard)) wizard.Unload();
        vb::CloseAllFiles();
        FoundationTest::TearDown();
    }
    // Presses and releases the left button on one of the two arrows: 0 steps back through the
    // list, 1 steps forward.
    void Step(int direction) {
        forms::input::MouseDown(wizard.imgSketchSel(direction), 1, 0, 0, 0);
        forms::input::MouseUp(wizard.imgSketchSel(direction), 1, 0, 0, 0);
    }
    // The character being made is party member 0, and its Sketch field receives the table index
    // chosen in the wizard.
    static vx::CharacterRecord& Made() { return vx::Party().Member(0); }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    rulestest::FakeServices rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    // Declared last, so it is destroyed first, while the sound and rule services are still
    // installed.
    vx::screens::FrmCreateChar wizard;
};

TEST_F(WizardSketches, ThePositionStaysInsideTheListRebuiltForAnotherSex) {
    wizard.Show();
    forms::input::TypeText(wizard.txtName, "Ysolde");
    forms::input::KeyDown(wizard.txtName, 13);
    forms::input::Click(wizard.lblRace(0));
    forms::input::Click(wizard.lblSex(0));
    wizard.ShowPanel(6);
    // Race 0 with sex 0 matches entries 1, 2 and 4. The list holds table indices, not positions.
    EXPECT_EQ(wizard.SketchList(), (std::vector<std::int16_t>{1, 2, 4}));
    // Three steps over three entries: the position goes from 0 to 1 to 2 and then stays at 2,
    // where the list holds sketch 4.
    Step(1);
    Step(1);
    Step(1);
    EXPECT_EQ(wizard.SketchListPos(), 2);
    EXPECT_EQ(Made().Sketch, 4);

    wizard.ShowPanel(2);
    // Only entry 3 has race 0 and sex 1, so the list shrinks to one entry. The old position 2
    // would now lie past its end, and must have been put back to 0.
    forms::input::Click(wizard.lblSex(1));
    EXPECT_EQ(wizard.SketchList(), (std::vector<std::int16_t>{3}));
    EXPECT_EQ(wizard.SketchListPos(), 0);
    wizard.ShowPanel(6);
    // With a single entry both arrows leave the position at 0 and the sketch at 3.
    Step(0);
    EXPECT_EQ(wizard.SketchListPos(), 0);
    EXPECT_EQ(Made().Sketch, 3);
    Step(1);
    EXPECT_EQ(Made().Sketch, 3);

    // A race of no sketch leaves the list holding default sketch 0 alone.
    wizard.ShowPanel(1);
    // No entry has race 2. Sketch 0 is used although its own record has race 1 and sex 1, so the
    // list is not empty and position 0 stays valid.
    forms::input::Click(wizard.lblRace(2));
    EXPECT_EQ(wizard.SketchList(), (std::vector<std::int16_t>{0}));
    EXPECT_EQ(wizard.SketchListPos(), 0);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace roster_rest_test
} // namespace vxtest
