// The real server killed (SIGKILL, as a power cut or the out-of-memory killer stops it) while two
// players post bounties, billboard and personal messages, guild log lines, chat and gifts, at
// random moments and at moments inside its saves; after each restart it starts cleanly with no
// temporary file left, and in the end every record it confirmed is in its file, once. A record
// counts as confirmed when the answer that follows it arrived: the post's own answer, the
// gift's relay at its target, or an echo sent right after it.
//
// VEXMOR_KILL_TEST_KILLS sets the number of kills (default: one per moment of the table).
#include "server/records/billboard_records.hpp"
#include "server/records/board_records.hpp"

#include "tests/support/kill_at_random.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"
#include "tests/support/protocol_client/protocol_messages.hpp"
#include "tests/support/protocol_client/soak_driver.hpp"
#include "tests/support/server_process.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace vxtest {
namespace {

namespace fs = std::filesystem;
namespace send = vxproto::send;
using namespace std::chrono_literals;
using vxproto::ProtocolClient;

enum class Kind { Bounty, AdminMessage, PersonalMessage, GuildLog, Chat, Gift };
constexpr Kind kKinds[] = {Kind::Bounty,   Kind::AdminMessage, Kind::PersonalMessage,
                           Kind::GuildLog, Kind::Chat,         Kind::Gift};

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Bounty:
        return "bounty";
    case Kind::AdminMessage:
        return "billboard message";
    case Kind::PersonalMessage:
        return "personal message";
    case Kind::GuildLog:
        return "guild log line";
    case Kind::Chat:
        return "chat line";
    case Kind::Gift:
        return "gift";
    }
    return "";
}

// When the kill lands: after `confirmed` records were confirmed and a busy wait of up to
// `jitterUs`, or `afterSaveUs` after a save began (its first temporary file appeared).
struct Moment {
    const char* name;
    int confirmed = 0;
    int jitterUs = 0;
    int afterSaveUs = -1;
};

const Moment kMoments[] = {
    {"AfterAFewRecords", 3, 2000},       {"AfterSomeRecords", 40, 3000},
    {"AfterManyRecords", 150, 5000},     {"AtASaveStart", 0, 0, 0},
    {"JustInsideASave", 0, 0, 300},      {"OneMsIntoASave", 0, 0, 1000},
    {"ThreeMsIntoASave", 0, 0, 3000},    {"EightMsIntoASave", 0, 0, 8000},
    {"FifteenMsIntoASave", 0, 0, 15000}, {"TwentyFiveMsIntoASave", 0, 0, 25000},
    {"FortyMsIntoASave", 0, 0, 40000},   {"AfterARecordOrTwo", 1, 500},
    {"AfterEightyRecords", 80, 1000},    {"AfterTwoHundredRecords", 200, 2500},
};

constexpr const char* kAliceId = "A1ICE0000000000000000A";
constexpr const char* kBobId = "B0B000000000000000000B";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    const std::string text = ReadFile(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The names beginning with "." in the folder: temporary files of writes that did not finish.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    return names;
}

class ServerKills : public testing::Test {
  protected:
    void SetUp() override {
        home_ = std::make_unique<ServerHome>(VEXMOR_PACKED_SYSTEM);
        ASSERT_TRUE(home_->Error().empty()) << home_->Error();
        ServerOptions options;
        options.recordChatAndTransfers = true;
        options.postsPerDay = 32000;
        options.settings = {{"ServerSaveIntervalMs", "250"},
                            {"ServerFloodMessages", "100000"},
                            {"ServerFloodBytes", "100000000"},
                            {"ServerLoginAttempts", "100000"}};
        ASSERT_TRUE(home_->Configure(options));
    }

    fs::path SystemFolder() const { return fs::path(home_->Dir().folder()) / "System" / "Vexmor"; }
    fs::path ProgramFolder() const { return fs::path(home_->ServerFolder()); }

    // Starts the server; checks that it started cleanly and removed the temporary files the
    // last kill left; logs in the players.
    bool Start() {
        // Only these are leftovers: once started, the server fills temporary files of its own.
        std::vector<fs::path> killedWriters;
        for (const fs::path& folder : {SystemFolder(), ProgramFolder()})
            for (const std::string& name : TemporaryFiles(folder))
                killedWriters.push_back(folder / name);
        process_ = std::make_unique<ServerProcess>();
        if (!process_->Start(VEXMOR_SERVER_PROGRAM)) {
            ADD_FAILURE() << "the server did not start:\n" << process_->Output();
            return false;
        }
        for (const fs::path& left : killedWriters)
            EXPECT_FALSE(fs::exists(left)) << "left by the killed server: " << left;
        const std::string output = process_->Output();
        EXPECT_EQ(output.find("damaged"), std::string::npos) << output;
        ProtocolClient probe;
        if (!probe.Connect("127.0.0.1", process_->Port())) return false;
        probe.Send(send::Version("", "", ""));
        const auto refusal = probe.ReadCode(2);
        const auto version = refusal ? vxproto::read::Version(*refusal) : std::nullopt;
        if (!version) return false;
        credentials_ = {version->code, version->version, version->name, ""};
        alice_ = ProtocolClient();
        bob_ = ProtocolClient();
        if (!alice_.Connect("127.0.0.1", process_->Port()) || !bob_.Connect("127.0.0.1", process_->Port()))
            return false;
        aliceId_ = vxproto::LogInSteps(alice_, credentials_, "Alice", kAliceId, "alice-pw");
        bobId_ = vxproto::LogInSteps(bob_, credentials_, "Bob", kBobId, "bob-pw");
        if (aliceId_ <= 0 || bobId_ <= 0) {
            ADD_FAILURE() << "the players did not log in";
            return false;
        }
        vxproto::UserRecord hero;
        hero.name = "Alice";
        hero.charName = "Alina";
        alice_.Send(send::UserWhole(hero));
        alice_.Send(send::Echo());
        return alice_.ReadCode(45).has_value();
    }

    // Sends one record of `kind` marked `marker`; true once it is confirmed, false when the
    // server went before.
    bool Record(Kind kind, const std::string& marker, long long amount) {
        switch (kind) {
        case Kind::Bounty:
            alice_.Send(send::PostBounty(1, 100, 1, 50, marker, ""));
            return Answered(alice_, 27, "27~!:1");
        case Kind::AdminMessage:
            alice_.Send(send::AdminMessage(marker));
            return Answered(alice_, 27, "27~!:1");
        case Kind::PersonalMessage:
            alice_.SendFields({u"27", u"26", u"Bobby", u"Bob", Wide(kBobId), Wide(marker)});
            return Answered(alice_, 27, "27~!:26~!:1");
        case Kind::GuildLog:
            alice_.Send(send::GuildLogEntry("Alina", 0, marker));
            alice_.Send(send::Echo());
            return alice_.ReadCode(45).has_value();
        case Kind::Chat:
            alice_.Send(send::Chat(0, 0, marker));
            alice_.Send(send::Echo());
            return alice_.ReadCode(45).has_value();
        case Kind::Gift: {
            alice_.Send(send::GiveGold(bobId_, amount));
            // The target's client adds the gold as the relay arrives: from here it is confirmed.
            if (!bob_.ReadCode(12)) return false;
            bob_.Send(send::GiveGoldAnswer(aliceId_, 1, amount));
            confirmedNow_ = true;
            alice_.ReadCode(13);
            return true;
        }
        }
        return false;
    }

    static std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

    static bool Answered(ProtocolClient& c, int code, const std::string& payload) {
        for (;;) {
            const auto answer = c.ReadCode(code);
            if (!answer) return false;
            if (vxproto::Narrow(answer->payload) == payload) return true;
        }
    }

    // Runs the players' traffic until the server is killed at the moment; the records the
    // server confirmed join the ledger.
    void RunUntilKilled(const Moment& moment, int round, std::mt19937& random) {
        std::atomic<int> confirmed{0};
        std::atomic<bool> killed{false}, saveSeen{false}, trafficEnded{false};
        const pid_t pid = process_->Pid();
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ::inotify_add_watch(watch, SystemFolder().c_str(), IN_CREATE);
        const int jitter = moment.jitterUs > 0 ? static_cast<int>(random() % moment.jitterUs) : 0;
        std::thread killer([&] {
            if (moment.afterSaveUs >= 0) {
                // The save's first temporary file names the moment it began.
                bool began = false;
                while (!began) {
                    pollfd p{watch, POLLIN, 0};
                    if (::poll(&p, 1, 10000) <= 0) break;
                    alignas(inotify_event) char events[4096];
                    const ssize_t got = ::read(watch, events, sizeof events);
                    for (ssize_t at = 0; at < got;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                        if (event->len > 0 && event->name[0] == '.') began = true;
                        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    }
                }
                saveSeen = began;
                BusyWait(std::chrono::microseconds(moment.afterSaveUs));
            } else {
                while (confirmed.load() < moment.confirmed && !trafficEnded)
                    std::this_thread::yield();
                BusyWait(std::chrono::microseconds(jitter));
            }
            killed = true;
            ::kill(pid, SIGKILL);
        });
        for (int i = 0;; ++i) {
            const Kind kind =
                kKinds[(static_cast<std::size_t>(round) + static_cast<std::size_t>(i)) % std::size(kKinds)];
            const long long amount = 100000LL * (round + 1) + i;
            const std::string marker = "[rec-" + std::to_string(round) + "-" + std::to_string(i) + "]";
            confirmedNow_ = false;
            const bool done = Record(kind, marker, amount);
            if (done || confirmedNow_) {
                ledger_.push_back(
                    {kind, kind == Kind::Gift ? "Gave " + std::to_string(amount) + " Gold" : marker});
                ++confirmed;
            }
            if (!done) break;
            // A moment that never comes (no save began within its time) must not keep the test.
            if (i > 200000) break;
        }
        EXPECT_TRUE(killed.load()) << "the server went before it was killed";
        trafficEnded = true;
        killer.join();
        ::close(watch);
        if (moment.afterSaveUs >= 0) {
            EXPECT_TRUE(saveSeen.load()) << "no save began";
        }
        process_->Stop();
    }

    static void BusyWait(std::chrono::microseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
        }
    }

    // What the files hold after a clean stop, by kind: each record's marker and how often.
    std::map<Kind, std::map<std::string, int>> Kept() const {
        using namespace vx::server;
        std::map<Kind, std::map<std::string, int>> kept;
        const auto decode = [](const fs::path& path, const auto& into) {
            const auto bytes = FileBytes(path);
            vx::RecordReader reader(bytes, vx::RecordContext{path.filename().string(), "", 0});
            into(reader);
        };
        BountiesFile bounties;
        decode(ProgramFolder() / kBountiesFileName,
               [&](vx::RecordReader& r) { DecodeBountiesFile(r, bounties); });
        for (const auto& bounty : bounties.bounties)
            ++kept[Kind::Bounty][bounty.SourceMessage];
        BillboardMessagesFile messages;
        decode(ProgramFolder() / kBillboardMessagesFileName,
               [&](vx::RecordReader& r) { DecodeBillboardMessagesFile(r, messages); });
        for (const auto& message : messages.serverMessages)
            ++kept[Kind::AdminMessage][message.Message];
        for (const auto& personal : messages.personalMessages)
            ++kept[Kind::PersonalMessage][personal.Message.Message];
        GuildLogFile guildLog;
        decode(SystemFolder() / kGuildLogFileName,
               [&](vx::RecordReader& r) { DecodeGuildLogFile(r, guildLog); });
        for (const auto& entry : guildLog.entries)
            ++kept[Kind::GuildLog][entry.LogEntry];
        // A chat line is kept as the server composed it, the speaker's name before the text.
        for (const auto& line :
             DecodeMonitoredMessagesFile(FileBytes(SystemFolder() / kMonitoredMessagesFileName)).records) {
            const auto open = line.Message.find('['), close = line.Message.find(']');
            if (open != std::string::npos && close != std::string::npos && close > open)
                ++kept[Kind::Chat][line.Message.substr(open, close - open + 1)];
        }
        for (const auto& transfer :
             DecodeTransactionsFile(FileBytes(SystemFolder() / kTransactionsFileName)).records)
            ++kept[Kind::Gift][transfer.Description];
        return kept;
    }

    struct Entry {
        Kind kind;
        std::string marker;
    };
    std::unique_ptr<ServerHome> home_;
    std::unique_ptr<ServerProcess> process_;
    vxproto::Credentials credentials_;
    ProtocolClient alice_, bob_;
    int aliceId_ = 0, bobId_ = 0;
    std::vector<Entry> ledger_;
    bool confirmedNow_ = false;
};

TEST_F(ServerKills, EveryConfirmedRecordSurvivesKillsAtRandomAndInsideSaves) {
    const int kills = KillCount(static_cast<int>(std::size(kMoments)));
    std::mt19937 random(1011);
    for (int round = 0; round < kills; ++round) {
        const Moment& moment = kMoments[static_cast<std::size_t>(round) % std::size(kMoments)];
        SCOPED_TRACE(std::string("kill ") + std::to_string(round + 1) + ", " + moment.name);
        ASSERT_TRUE(Start());
        RunUntilKilled(moment, round, random);
        if (HasFatalFailure()) return;
    }
    // What a player sees after the last kill: the billboard lists every confirmed bounty.
    ASSERT_TRUE(Start());
    std::vector<vxproto::Message> listed;
    alice_.Send(send::Bounties());
    alice_.Send(send::Echo());
    ASSERT_TRUE(alice_.ReadCode(45, 5000ms, &listed));
    std::string board;
    for (const auto& m : listed)
        if (m.Code() == 27) board += vxproto::Narrow(m.payload) + "\n";
    for (const Entry& entry : ledger_) {
        if (entry.kind == Kind::Bounty) {
            EXPECT_NE(board.find(entry.marker), std::string::npos) << entry.marker << " is not listed";
        }
    }
    // A clean stop saves everything the last start read back.
    EXPECT_EQ(process_->Stop(), 0);
    for (const fs::path& folder : {SystemFolder(), ProgramFolder()})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".corrupt") << entry.path();
    std::map<Kind, std::map<std::string, int>> kept;
    try {
        kept = Kept();
    } catch (const std::exception& error) {
        FAIL() << "a record file cannot be read: " << error.what();
    }
    std::map<Kind, int> lost, confirmed;
    for (const Entry& entry : ledger_) {
        ++confirmed[entry.kind];
        const auto& ofKind = kept.count(entry.kind) ? kept.at(entry.kind) : std::map<std::string, int>{};
        const auto found = ofKind.find(entry.marker);
        if (found == ofKind.end())
            ++lost[entry.kind];
        else
            EXPECT_EQ(found->second, 1)
                << KindName(entry.kind) << " " << entry.marker << " kept more than once";
    }
    int lostInAll = 0;
    for (const Kind kind : kKinds) {
        std::printf("%s: %d confirmed, %d lost\n", KindName(kind), confirmed[kind], lost[kind]);
        lostInAll += lost[kind];
    }
    std::printf("over %d kills: %d of %zu confirmed records lost\n", kills, lostInAll, ledger_.size());
    EXPECT_EQ(lostInAll, 0);
    for (const Kind kind : kKinds)
        EXPECT_GT(confirmed[kind], 0) << "no " << KindName(kind) << " was confirmed";
}

} // namespace
} // namespace vxtest
