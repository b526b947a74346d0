// The listing at a stand-in master server on the loopback: one short connection per listing
// or removal carrying the description, closed by the server; the status texts; a port that is
// no port; no address; and the password field's mark, never the password or its hash.
#include "server/shell/frm_main.hpp"
#include "server/shell/master_listing.hpp"
#include "server/shell/server_settings.hpp"

#include "client/foundation/utilities.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/platform/tcp/loopback_peer.hpp"
#include "tests/server/shell/server_fakes.hpp"
#include "tests/server/shell/shell_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/protocol_client/stand_in_master.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

using namespace vx::server;

class MasterListing : public vxtest::ServerShellTest {
  protected:
    void SetUp() override {
        ServerShellTest::SetUp();
        ApplyServerDefaults(Settings());
        AssignFixed(Info().ServerName, "Loopback Hall", 64);
        AssignFixed(Info().Port, "26000", 5);
        Info().NumUsers = 2;
        ASSERT_TRUE(master.Listening());
        PointAtMaster("127.0.0.1", std::to_string(master.Port()));
    }
    // The port is passed as text, so that tests can also set one that is no number. Both fields
    // have fixed widths: 128 characters for the address, 5 for the port.
    static void PointAtMaster(const std::string& address, const std::string& port) {
        AssignFixed(Settings().MasterServerInfo.Address, address, 128);
        AssignFixed(Settings().MasterServerInfo.Port, port, 5);
    }
    // Lists or removes, and waits for the stand-in to see the connection end.
    vxproto::MasterVisit Visit(int mode) {
        // Counted before connecting, so the wait ends only on a new visit; a second call in the
        // same test would otherwise return the first visit again.
        const std::size_t before = master.VisitCount();
        listing.ConnectMasterServer(mode);
        EXPECT_TRUE(vxtest::PumpUntil([&] { return master.VisitCount() > before; }));
        const auto visits = master.Visits();
        // If the wait ran out and nobody ever came, an empty visit is returned, as back() must not
        // be called on an empty list.
        return visits.empty() ? vxproto::MasterVisit{} : visits.back();
    }

    // Declared before the listing, so it is destroyed after it and the listing never outlives the
    // port it talks to.
    vxproto::StandInMaster master;
    TcpMasterServerListing listing;
};

TEST_F(MasterListing, ListsWithTheDescriptionOnAConnectionItClosesAtOnce) {
    const vxproto::MasterVisit visit = Visit(0);
    EXPECT_TRUE(visit.closedByServer);
    EXPECT_EQ(visit.refused, 0u);
    ASSERT_EQ(visit.messages.size(), 1u) << "one message a connection";
    EXPECT_EQ(visit.Code(), 33);
    const auto info = visit.Info();
    ASSERT_TRUE(info);
    EXPECT_EQ(vxproto::Trimmed(info->serverName), "Loopback Hall");
    EXPECT_EQ(vxproto::Trimmed(info->port), "26000");
    EXPECT_EQ(info->numUsers, 2);
    EXPECT_TRUE(vxtest::PumpUntil([&] { return !listing.StatusText().empty(); }));
    EXPECT_EQ(listing.StatusText(), "Master Server ACTIVE\r\n127.0.0.1");
    // The last contact is negative until a first one has been made, so zero or more means that a
    // contact was noted.
    EXPECT_GE(listing.LastMasterContact(), 0.0f);
}

TEST_F(MasterListing, SilenceBeyondOneListingAndATenthShowsAsNotResponding) {
    Visit(0);
    // Puts this listing into the service slot, because PingTick belongs to the window and asks
    // whichever listing is registered there.
    vx::ScopedService<MasterServerListing> slot{listing};
    // Exactly at the limit the master still counts as responding; the one second added below is
    // what tips it over.
    vb::AdvanceClock(kMasterSilenceSeconds);
    EXPECT_TRUE(listing.MasterResponding());
    MainWindow().txtMasterServer.SetText("Master Server ACTIVE");
    MainWindow().PingTick();
    EXPECT_EQ(MainWindow().txtMasterServer.Text(), "Master Server ACTIVE") << "the listing's text stays";
    vb::AdvanceClock(1);
    EXPECT_FALSE(listing.MasterResponding());
    MainWindow().PingTick();
    EXPECT_EQ(MainWindow().txtMasterServer.Text(), kMasterNotRespondingText);
    Visit(0);
    EXPECT_TRUE(listing.MasterResponding()) << "every connected event counts as a contact";
}

// The mode picks the message code: -1 sends 34 and 0 sends 33. A removal leaves nothing behind
// that changes the next listing, and each goes over a connection of its own.
TEST_F(MasterListing, RemovalSendsCode34AndTheNextListing33Again) {
    EXPECT_EQ(Visit(-1).Code(), 34);
    EXPECT_EQ(Visit(0).Code(), 33);
    EXPECT_EQ(master.VisitCount(), 2u);
}

struct PasswordCase {
    std::string name;
    std::string field; // the settings' password field
    std::string sent;  // what the master server sees, trimmed
};

class PasswordMark : public MasterListing, public testing::WithParamInterface<PasswordCase> {};

// The master learns only whether a password is set: a stored hash is replaced by the mark, while a
// blank or never set field travels as 32 blanks. The mark is put into the message alone, so the
// settings must be unchanged afterwards.
TEST_P(PasswordMark, TheFieldCarriesTheMarkOrBlanksNeverThePassword) {
    Info().ServerPassword = GetParam().field;
    const vxproto::MasterVisit visit = Visit(0);
    const auto info = visit.Info();
    ASSERT_TRUE(info);
    EXPECT_EQ(vxproto::Trimmed(info->serverPassword), GetParam().sent);
    EXPECT_EQ(info->serverPassword.size(), 32u);
    EXPECT_EQ(info->serverPassword.find(u'\0'), std::u16string::npos) << "blank-padded, never NUL";
    // Neither the stored hash nor anything of it travels.
    const std::string stored = vxtest::MarkingPasswordHasher::Hash("secret");
    EXPECT_EQ(vxproto::Narrow(visit.messages.front().payload).find(stored), std::string::npos);
    // The settings keep what they had.
    EXPECT_EQ(Info().ServerPassword, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Fields, PasswordMark,
                         testing::ValuesIn(std::vector<PasswordCase>{
                             {"Hash",
                              [] {
                                  // Built in a function called on the spot, because resize returns
                                  // nothing and so cannot stand in the initialiser. It brings the
                                  // hash to the field's width of 32.
                                  std::string field = vxtest::MarkingPasswordHasher::Hash("secret");
                                  field.resize(32, ' ');
                                  return field;
                              }(),
                              kServerPasswordMark},
                             {"Blank", std::string(32, ' '), ""},
                             {"NeverSet", NeverSetText(32), ""},
                         }),
                         vxtest::ParamName());

TEST_F(MasterListing, AMasterThatDoesNotAnswerIsNotFound) {
    int closedPort = 0;
    {
        // Opened only to be given a free port, and closed at the end of this block, so the
        // connection below goes to a port where nobody listens.
        vxproto::Listener gone;
        closedPort = gone.Port();
    }
    PointAtMaster("127.0.0.1", std::to_string(closedPort));
    listing.ConnectMasterServer(0);
    ASSERT_TRUE(vxtest::PumpUntil([&] { return !listing.StatusText().empty(); }));
    // Only the text up to the bracket and after it is fixed; what stands between the brackets may
    // differ.
    EXPECT_EQ(listing.StatusText().rfind("Master Server NOT FOUND (", 0), 0u) << listing.StatusText();
    EXPECT_NE(listing.StatusText().find(")\r\n127.0.0.1"), std::string::npos);
    // A failed connection is noted as well, so this value tells when the master was last tried,
    // not that it answered.
    EXPECT_GE(listing.LastMasterContact(), 0.0f);
}

class BadPort : public MasterListing, public testing::WithParamInterface<std::string> {};

// The status is read without pumping first: a bad port has to be refused within the call itself,
// before any connection is begun.
TEST_P(BadPort, IsNotAvailableAtOnceAndContactsNoOne) {
    PointAtMaster("127.0.0.1", GetParam());
    listing.ConnectMasterServer(0);
    EXPECT_EQ(listing.StatusText(), kMasterNotAvailableText);
    EXPECT_FALSE(listing.Socket().Connected());
    EXPECT_LT(listing.LastMasterContact(), 0.0f) << "no connected event";
}

// One text that is no number, an empty one, and numbers outside 1 to 65535. Test names allow no
// minus sign, so cases are named by index: "26a0x" is P0 and "-1" is P4.
INSTANTIATE_TEST_SUITE_P(Ports, BadPort, testing::Values("26a0x", "", "0", "99999", "-1"),
                         [](const auto& port) {
                             return port.param.empty() ? std::string("Empty")
                                                       : "P" + std::to_string(port.index);
                         });

class NoAddress : public MasterListing, public testing::WithParamInterface<std::string> {};

// An address never set and one of blanks both mean "no master". Listing and removal then do
// nothing, and unlike with a bad port the status text stays empty.
TEST_P(NoAddress, ContactsNoOneAndLeavesTheStatus) {
    Settings().MasterServerInfo.Address = GetParam();
    listing.ConnectMasterServer(0);
    listing.ConnectMasterServer(-1);
    EXPECT_EQ(listing.StatusText(), "");
    EXPECT_FALSE(listing.Socket().Connected());
    // A listing sent now is the only one the stand-in sees: the two calls above sent nothing.
    PointAtMaster("127.0.0.1", std::to_string(master.Port()));
    Visit(0);
    EXPECT_EQ(master.VisitCount(), 1u);
}

// Tells the two values apart by their first character: a field never set starts with NUL, the
// other with a blank.
INSTANTIATE_TEST_SUITE_P(Addresses, NoAddress, testing::Values(NeverSetText(128), std::string(128, ' ')),
                         [](const auto& value) { return value.param[0] == '\0' ? "NeverSet" : "Blanks"; });

TEST_F(MasterListing, TheStatusShowsInTheMainWindowAndTheTimerListsEvery50Seconds) {
    vxtest::ServerCalls calls;
    vxtest::RecordingMaster recorder{calls};
    // The timer's tick goes to the recorder in this slot, so no connection is made; the fixture's
    // own listing is called directly further down.
    vx::ScopedService<MasterServerListing> slot{recorder};
    ShowMainWindow();
    ASSERT_TRUE(MainWindowLoaded());
    // The first tick comes one second after the window loads; that tick itself then stretches the
    // interval to the regular one.
    EXPECT_EQ(MainWindow().timMasterServer.Interval(), 1000);
    MasterServerTimerTick();
    EXPECT_EQ(MainWindow().timMasterServer.Interval(), kMasterListingIntervalMs);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"master 0"});

    // Loading the window read the settings file: the address is set again.
    PointAtMaster("127.0.0.1", "x");
    listing.ConnectMasterServer(0);
    EXPECT_EQ(MainWindow().txtMasterServer.Text(), kMasterNotAvailableText);
    // This fixture does not unload the main window in its own teardown, so the test does it while
    // the recorder is still in the slot.
    UnloadMainWindow();
}

// The question for an address never set: what the answer makes of the address and port, and
// whether the settings file keeps it.
struct AddressAnswerCase {
    std::string name;
    std::string answer;
    std::string address; // trimmed; "" when nothing was set
    std::string port;
    bool saved;
};

class AddressQuestion : public MasterListing, public testing::WithParamInterface<AddressAnswerCase> {
  protected:
    void SetUp() override {
        MasterListing::SetUp();
        Settings().MasterServerInfo = {};
        Settings().MasterServerInfo.NumUsers = 0;
    }
    vxtest::RecordingMessageBoxes boxes;
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
};

TEST_P(AddressQuestion, TheAnswerSetsAddressAndPortAndAnEmptyOneIsNeverAskedAgain) {
    const AddressAnswerCase& c = GetParam();
    boxes.inputs.push_back(c.answer);
    EXPECT_EQ(listing.ConfigureMasterServer(), c.saved);
    ASSERT_EQ(boxes.inputBoxes.size(), 1u);
    EXPECT_EQ(boxes.inputBoxes[0].title, "Master Server Address");
    const auto& entered = Settings().MasterServerInfo;
    EXPECT_EQ(std::filesystem::exists(dir / "program" / kServerDataFileName), c.saved);
    if (c.saved) {
        EXPECT_EQ(entered.Port, c.port) << "cut or filled with blanks to five";
        // Wiped before reading, so the address and port compared below can only have come from the
        // file.
        Settings() = {};
        ASSERT_TRUE(ReadServerDataFile());
        EXPECT_EQ(vb::Trim(vx::ExtractNullString(Settings().MasterServerInfo.Address)), c.address);
        EXPECT_EQ(Settings().MasterServerInfo.Port, c.port);
        return;
    }
    EXPECT_EQ(entered.NumUsers, -1);
    // The second call must return false on the strength of the -1 alone; the count of input boxes
    // staying at 1 proves that it did not ask.
    EXPECT_FALSE(listing.ConfigureMasterServer());
    EXPECT_EQ(boxes.inputBoxes.size(), 1u) << "declined once, never asked again";
}

// The answer is split at the colon and blanks around the address are dropped. The port is then
// brought to five characters: "260015" is cut to "26001" and "80" gets three blanks; without a
// colon it is 25537.
const AddressAnswerCase kAddressAnswers[] = {
    {"AddressAndPort", "10.0.0.5:26001", "10.0.0.5", "26001", true},
    {"NoPortTakesTheStandardOne", "  master.example  ", "master.example", "25537", true},
    {"LongPortCutAtFive", "10.0.0.5:260015", "10.0.0.5", "26001", true},
    {"ShortPortFilledWithBlanks", "10.0.0.5:80", "10.0.0.5", "80   ", true},
    {"EmptyOrCancelled", "", "", "", false},
};
INSTANTIATE_TEST_SUITE_P(Answers, AddressQuestion, testing::ValuesIn(kAddressAnswers), vxtest::ParamName());

} // namespace
