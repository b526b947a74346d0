// The configuration dialog driven headless: what its boxes show, what each input is stored as,
// the password placeholder, the switches written back to the registry, and Save against Close.
#include "server/shell/frm_configure.hpp"
#include "server/shell/server_control.hpp"

#include "platform/forms/input.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <map>

namespace {

using namespace vx::server;
using Dialog = FrmConfigure;

// Brings an expected text to a field's fixed width through the same AssignFixed that the settings
// use, so that padding and cutting agree. In a field of 5, "m" becomes "m" and four blanks, and
// "1234567" becomes "12345".
std::string Fixed(const std::string& text, std::size_t width) {
    std::string field;
    AssignFixed(field, text, width);
    return field;
}

// Lets a test say whether the server is listening and counts the caption updates, which tell a
// Save from a Close.
class Control : public ServerControl {
  public:
    bool listening = false;
    int captions = 0;
    bool Listening() override { return listening; }
    void UpdateCaption() override { ++captions; }
};

class Addresses : public ServerAddresses {
  public:
    // Without a value the look-up has failed, which differs from a look-up that finds no
    // addresses.
    std::optional<std::vector<std::string>> list = std::vector<std::string>{"192.168.1.5", "10.0.0.2"};
    std::string DefaultAddress() override { return "192.168.1.5"; }
    std::optional<std::vector<std::string>> LocalAddresses() override { return list; }
};

class ConfigureDialog : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        ASSERT_TRUE(ReadServerDataFile()); // no file: the defaults
    }
    void TearDown() override {
        // Tests that end without Save or Close leave the dialog loaded. It has to be unloaded
        // while the fixture's services are still in place, before the base class takes them down.
        if (forms::IsFormLoaded(dialog)) dialog.Unload();
        ServerShellTest::TearDown();
    }
    void Open() { dialog.Show(); }
    void Save() { forms::input::Click(dialog.cmdCommand[Dialog::kSave]); }
    void Close() { forms::input::Click(dialog.cmdCommand[Dialog::kClose]); }
    std::string Password() const { return Info().ServerPassword; }

    Control control;
    vx::ScopedService<ServerControl> controlSlot{control};
    Addresses addresses;
    vx::ScopedService<ServerAddresses> addressSlot{addresses};
    Dialog dialog;
};

TEST_F(ConfigureDialog, ShowsTheSettingsWithTheConnectAddressMadeUp) {
    Open();
    EXPECT_EQ(dialog.Caption(), "Server Configuration");
    EXPECT_EQ(dialog.txtData[Dialog::kName].Text(), "UNNAMED SERVER");
    EXPECT_EQ(dialog.txtData[Dialog::kPort].Text(), "26000");
    EXPECT_EQ(dialog.txtData[Dialog::kPlayers].Text(), "16");
    EXPECT_EQ(dialog.cmbData.Text(), "192.168.1.5");
    EXPECT_EQ(dialog.cmbData.ListCount(), 2);
    EXPECT_EQ(dialog.txtData[Dialog::kMaster].Text(), "");
    EXPECT_EQ(dialog.txtData[Dialog::kPassword].Text(), "");
    EXPECT_EQ(dialog.txtData[Dialog::kPassword].PasswordChar(), "X");
    EXPECT_EQ(dialog.lblVersion.Caption(), "1.00v3");
    EXPECT_EQ(dialog.txtWelcome.Text(), "Welcome to the VEXMOR Server!");
    EXPECT_EQ(dialog.txtData[Dialog::kConnect].Text(), "192.168.1.5:26000");
    // Nobody has pressed Save at this point. Filling the box is enough to store the connect
    // address, padded to 128 characters.
    EXPECT_EQ(Info().ConnectAddress, Fixed("192.168.1.5:26000", 128)) << "stored as soon as it is filled";
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(ConfigureDialog, AFailedAddressLookUpSaysSoAndLeavesTheListEmpty) {
    addresses.list.reset();
    Open();
    EXPECT_EQ(boxes.Prompts(), std::vector<std::string>{"IPPort.dll is not responding."});
    EXPECT_EQ(dialog.cmbData.ListCount(), 0);
    // The box's text does not depend on the list, so the address in use is still shown when the
    // look-up fails.
    EXPECT_EQ(dialog.cmbData.Text(), "192.168.1.5");
}

// What is put in the boxes and what must be stored after Save. Boxes that are not named keep the
// text they had on opening, so the other expected values are the defaults.
struct InputCase {
    std::string name;
    std::map<int, std::string> boxes; // txtData index -> text
    std::string address;              // the bound-address box; "" leaves it
    // Expected.
    std::string serverName;
    std::int16_t maxPlayers;
    std::string port;
    std::string masterAddress;
    // Compared without Fixed, so it is written at its full width of five characters, blanks
    // included.
    std::string masterPort;
};

// The player count is read as a leading number and kept within 1 to 16: "7x" gives 7, "ab" gives
// 1, and "99999999999" gives 16 without overflowing. A half rounds to the even number, so "2.5"
// gives 2. The master box is split at the colon: "m:1234567" gives the address "m" and the port
// "12345". Without a colon the address is trimmed and the port is 25537; with one, the blanks
// before the colon are kept. An empty box leaves the port blank.
const std::vector<InputCase> kInputs = {
    {"PlayersZeroIsOne", {{Dialog::kPlayers, "0"}}, "", "UNNAMED SERVER", 1, "26000", "", "     "},
    {"PlayersNegativeIsOne", {{Dialog::kPlayers, "-5"}}, "", "UNNAMED SERVER", 1, "26000", "", "     "},
    {"PlayersEmptyIsOne", {{Dialog::kPlayers, ""}}, "", "UNNAMED SERVER", 1, "26000", "", "     "},
    {"PlayersLettersIsOne", {{Dialog::kPlayers, "ab"}}, "", "UNNAMED SERVER", 1, "26000", "", "     "},
    {"PlayersSeventeenIsSixteen", {{Dialog::kPlayers, "17"}}, "", "UNNAMED SERVER", 16, "26000", "", "     "},
    {"PlayersNinetyNineIsSixteen",
     {{Dialog::kPlayers, "99"}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     "",
     "     "},
    {"PlayersHugeIsSixteen",
     {{Dialog::kPlayers, "99999999999"}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     "",
     "     "},
    {"PlayersHalfGoesToEven", {{Dialog::kPlayers, "2.5"}}, "", "UNNAMED SERVER", 2, "26000", "", "     "},
    {"PlayersLeadingNumber", {{Dialog::kPlayers, "7x"}}, "", "UNNAMED SERVER", 7, "26000", "", "     "},
    {"EmptyNameIsUnnamed", {{Dialog::kName, ""}}, "", "[Unnamed]", 16, "26000", "", "     "},
    {"NameKeptAsTyped", {{Dialog::kName, " Deep "}}, "", " Deep ", 16, "26000", "", "     "},
    {"PortAsTyped", {{Dialog::kPort, "80a"}}, "", "UNNAMED SERVER", 16, "80a", "", "     "},
    {"BoundAddressAsTyped", {}, "10.0.0.2", "UNNAMED SERVER", 16, "26000", "", "     "},
    {"MasterHostAndPort",
     {{Dialog::kMaster, "master.example:1234"}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     "master.example",
     "1234 "},
    {"MasterHostAloneTakesTheDefaultPort",
     {{Dialog::kMaster, " master.example "}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     "master.example",
     "25537"},
    {"MasterLongPortIsCut",
     {{Dialog::kMaster, "m:1234567"}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     "m",
     "12345"},
    {"MasterAddressBeforeTheColonUntrimmed",
     {{Dialog::kMaster, " m :1"}},
     "",
     "UNNAMED SERVER",
     16,
     "26000",
     " m ",
     "1    "},
    {"EmptyMasterIsBlank", {{Dialog::kMaster, ""}}, "", "UNNAMED SERVER", 16, "26000", "", "     "},
};

class DialogInputs : public ConfigureDialog, public testing::WithParamInterface<InputCase> {};

TEST_P(DialogInputs, AreStoredAndWritten) {
    const InputCase& c = GetParam();
    // The master box starts empty unless the case fills it, so its blank is what empty stores.
    Open();
    // Texts are set directly, not typed, so the cases test what Save makes of a text and not the
    // typing limits.
    for (const auto& [index, text] : c.boxes)
        dialog.txtData[index].SetText(text);
    if (!c.address.empty()) dialog.cmbData.SetText(c.address);
    Save();
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    EXPECT_EQ(Info().ServerName, Fixed(c.serverName, 64));
    EXPECT_EQ(Info().MaxPlayers, c.maxPlayers);
    EXPECT_EQ(Info().Port, Fixed(c.port, 5));
    EXPECT_EQ(Info().Address, Fixed(c.address.empty() ? "192.168.1.5" : c.address, 128));
    EXPECT_EQ(Settings().MasterServerInfo.Address, Fixed(c.masterAddress, 128));
    EXPECT_EQ(Settings().MasterServerInfo.Port, c.masterPort);
    EXPECT_EQ(control.captions, 1);
    // And the file holds the same.
    const ServerSettings stored = Settings();
    // Back to defaults first, so that the values compared below can only have come from the file.
    ResetServerSettings();
    ASSERT_TRUE(ReadServerDataFile());
    EXPECT_EQ(Settings().Info.ServerName, stored.Info.ServerName);
    EXPECT_EQ(Settings().Info.MaxPlayers, stored.Info.MaxPlayers);
    EXPECT_EQ(Settings().MasterServerInfo, stored.MasterServerInfo);
}

INSTANTIATE_TEST_SUITE_P(Server, DialogInputs, testing::ValuesIn(kInputs), vxtest::ParamName());

// The box shows the address without its port. On the second Save it therefore holds "m" with no
// colon, which stands for the default port, and 1234 is replaced by 25537.
TEST_F(ConfigureDialog, ReopeningResetsACustomMasterPort) {
    Open();
    dialog.txtData[Dialog::kMaster].SetText("m:1234");
    Save();
    Open();
    EXPECT_EQ(dialog.txtData[Dialog::kMaster].Text(), "m");
    Save();
    EXPECT_EQ(Settings().MasterServerInfo.Port, "25537");
}

TEST_F(ConfigureDialog, TypingStopsAtEachBoxsLimit) {
    Open();
    auto& name = dialog.txtData[Dialog::kName];
    // The box opens with the server's name in it, and typing adds to what is there. It is emptied
    // so that the limit is counted from zero.
    name.SetText("");
    forms::input::TypeText(name, std::string(40, 'n'));
    // The limit of 30 is the box's own; the stored field is wider, with 64 characters.
    EXPECT_EQ(name.Text(), std::string(30, 'n'));
    auto& players = dialog.txtData[Dialog::kPlayers];
    players.SetText("");
    forms::input::TypeText(players, "123");
    EXPECT_EQ(players.Text(), "12");
}

// A password field before, what is done to the box, and the field afterwards. A set password is
// shown as eight asterisks, never as its stored text, so an untouched box has to be told apart
// from a newly typed one.
struct PasswordCase {
    std::string name;
    std::string stored;               // the field before ("" never set)
    std::optional<std::string> typed; // the box's new text; none: left alone
    std::string shown;                // what the box showed
    std::string expected;             // the field after, trimmed
    bool reminder;
};

// The fixture's hasher moves each character up by one, and the stored text starts with "#h:", so
// "new" becomes "#h:ofx". Asterisks typed by hand count as a new password and become plus signs.
// In the long case the first 32 characters are hashed, and "#h:" with 32 letters b is then cut to
// the field's 32 characters, which leaves 29 of them.
const std::vector<PasswordCase> kPasswords = {
    {"SetAndLeftAloneIsKept", "#h:dlo", std::nullopt, "********", "#h:dlo", true},
    {"SetAndEmptiedIsRemoved", "#h:dlo", "", "********", "", false},
    {"SetAndReplacedIsTheNewHash", "#h:dlo", "new", "********", "#h:ofx", true},
    {"PlaceholderTypedAgainIsANewPassword", "#h:dlo", "********", "********", "#h:++++++++", true},
    {"NoneAndLeftAloneStaysNone", "", std::nullopt, "", "", false},
    {"NoneAndTypedIsHashed", "", "pw", "", "#h:qx", true},
    {"LongPasswordKeepsItsFirst32", "", std::string(32, 'a') + "cccccccc", "", "#h:" + std::string(29, 'b'),
     true},
};

class DialogPasswords : public ConfigureDialog, public testing::WithParamInterface<PasswordCase> {};

TEST_P(DialogPasswords, FollowThePlaceholderRules) {
    const PasswordCase& c = GetParam();
    // Has to come before Open, because the dialog decides on opening whether to show the
    // placeholder.
    if (!c.stored.empty()) AssignFixed(Info().ServerPassword, c.stored, 32);
    Open();
    EXPECT_EQ(dialog.txtData[Dialog::kPassword].Text(), c.shown);
    if (c.typed) {
        // As the administrator does it: clear the box, then type.
        auto& box = dialog.txtData[Dialog::kPassword];
        box.SetText("");
        forms::input::TypeText(box, *c.typed);
    }
    Save();
    // The field may be filled up with null characters or with blanks. The text is cut at the first
    // null, if there is one, and then trimmed, so that both compare as the bare password.
    EXPECT_EQ(vb::Trim(Password().substr(0, Password().find('\0'))), c.expected);
    const auto prompts = boxes.Prompts();
    const bool reminded = std::find(prompts.begin(), prompts.end(),
                                    "Just a reminder that you have set a required password to log into your "
                                    "server!") != prompts.end();
    EXPECT_EQ(reminded, c.reminder);
    // An emptied box is not hashed. It has to be left out of the file check as well, since a
    // search for an empty text always succeeds.
    if (c.typed && !c.typed->empty()) {
        // Exactly one hash, made of at most the first 32 characters typed.
        EXPECT_EQ(hasher.hashed, std::vector<std::string>{c.typed->substr(0, 32)})
            << "what the hash is made of";
        EXPECT_EQ(vxtest::ReadFile(dir / "program" / kServerDataFileName).find(*c.typed), std::string::npos)
            << "the typed password never reaches the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Server, DialogPasswords, testing::ValuesIn(kPasswords), vxtest::ParamName());

TEST_F(ConfigureDialog, APasswordThatCannotBeHashedKeepsTheDialogOpenAndTheSettings) {
    // The base class as it stands cannot hash. Its slot takes the place of the fixture's hasher
    // until the end of this test.
    PasswordHasher unavailable;
    vx::ScopedService<PasswordHasher> slot{unavailable};
    Open();
    // A second, valid change: it shows that a failed password keeps the other entries from being
    // stored too, not just the password.
    dialog.txtData[Dialog::kName].SetText("Changed");
    dialog.txtData[Dialog::kPassword].SetText("pw");
    Save();
    EXPECT_TRUE(forms::IsFormLoaded(dialog));
    EXPECT_EQ(Info().ServerName, Fixed("UNNAMED SERVER", 64));
    EXPECT_FALSE(std::filesystem::exists(dir / "program" / kServerDataFileName));
    EXPECT_NE(ErrorLogText().find("frmconfigure:VerifyData! (0)"), std::string::npos) << ErrorLogText();
}

// The connect address is stored as its box changes, so Close cannot take it back, while the name
// waits for Save and is lost. The address is kept in memory alone here, as no file is written.
TEST_F(ConfigureDialog, CloseDropsTheEntriesButKeepsTheConnectAddress) {
    Open();
    dialog.txtData[Dialog::kName].SetText("Dropped");
    dialog.txtData[Dialog::kConnect].SetText("play.example:1");
    Close();
    EXPECT_FALSE(forms::IsFormLoaded(dialog));
    EXPECT_EQ(Info().ServerName, Fixed("UNNAMED SERVER", 64));
    EXPECT_EQ(Info().ConnectAddress, Fixed("play.example:1", 128));
    EXPECT_FALSE(std::filesystem::exists(dir / "program" / kServerDataFileName));
    EXPECT_EQ(control.captions, 0);
}

TEST_F(ConfigureDialog, SavingWhileListeningSaysTheAddressWaitsForReactivation) {
    control.listening = true;
    Open();
    Save();
    // One box and no more: with no password set, the reminder about it must not appear beside the
    // note.
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked.front().title, "Note");
    EXPECT_EQ(
        boxes.asked.front().prompt,
        "You will have to deactivate and re-activate the server for any changes in address to take affect.");
}

// A check box, the registry value it is written to and the option it sets. The pointer to member
// lets one test body serve both switches.
struct SwitchCase {
    std::string name;
    int box;
    const char* value;
    std::int16_t ServerOptions::*field;
};

const std::vector<SwitchCase> kSwitches = {
    {"Logging", Dialog::kLogging, "ServerLogging", &ServerOptions::Logging},
    {"AutoStart", Dialog::kAutoStart, "ServerAutostart", &ServerOptions::AutoStart},
};

class DialogSwitches : public ConfigureDialog, public testing::WithParamInterface<SwitchCase> {};

TEST_P(DialogSwitches, AreStoredAndWrittenToTheRegistry) {
    const SwitchCase& c = GetParam();
    // The key is created before the dialog opens, so that the switches have a place in the
    // registry to be written to and read from.
    CreateClientKey();
    Open();
    EXPECT_EQ(dialog.chkOption[c.box].Value(), forms::vbUnchecked);
    EXPECT_EQ(vx::ReadSetting(c.value), "") << "an unchecked switch is not written on opening";
    dialog.chkOption[c.box].SetValue(forms::vbChecked);
    // Both the option and the registry follow the box at once, without Save. On is -1 in the
    // option and "True" in the registry; off is 0 and "False".
    EXPECT_EQ(Options().*c.field, -1);
    EXPECT_EQ(vx::ReadSetting(c.value), "True");
    dialog.chkOption[c.box].SetValue(forms::vbUnchecked);
    EXPECT_EQ(Options().*c.field, 0);
    EXPECT_EQ(vx::ReadSetting(c.value), "False");
}

// The counterpart of the unchecked case: showing an option that is already on is enough to write
// "True", though nobody has clicked the box.
TEST_P(DialogSwitches, AnOnSwitchIsWrittenAgainOnOpening) {
    const SwitchCase& c = GetParam();
    CreateClientKey();
    Options().*c.field = -1;
    Open();
    EXPECT_EQ(dialog.chkOption[c.box].Value(), forms::vbChecked);
    EXPECT_EQ(vx::ReadSetting(c.value), "True");
}

INSTANTIATE_TEST_SUITE_P(Server, DialogSwitches, testing::ValuesIn(kSwitches), vxtest::ParamName());

} // namespace
