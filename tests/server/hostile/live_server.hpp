// The real server program on a home of its own for a whole test suite, and the log-in steps of
// the protocol as a client takes them. Limits are lowered where a row must reach one quickly.
#pragma once

#include "tests/support/protocol_client/hostile_peer.hpp"
#include "tests/support/protocol_client/protocol_client.hpp"
#include "tests/support/protocol_client/protocol_messages.hpp"
#include "tests/support/protocol_client/soak_driver.hpp"
#include "tests/support/server_process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace vxtest {

using namespace std::chrono_literals;
using vxproto::Message;
using vxproto::Millis;
using vxproto::ProtocolClient;

struct LiveServer {
    std::unique_ptr<ServerHome> home;
    ServerProcess process;
    ServerOptions options;
    // The loaded system's code, version and name, as the server tells a client it refuses.
    std::string systemCode, systemVersion, systemName;
    std::string startError;

    bool Start(const ServerOptions& o) {
        options = o;
        home = std::make_unique<ServerHome>(VEXMOR_PACKED_SYSTEM);
        if (!home->Error().empty()) return Fail("home: " + home->Error());
        if (!home->Configure(options)) return Fail("settings not written");
        if (!process.Start(VEXMOR_SERVER_PROGRAM)) return Fail("no port told:\n" + process.Output());
        // A version the server refuses tells its own.
        ProtocolClient probe;
        if (!probe.Connect("127.0.0.1", process.Port())) return Fail("no connection");
        probe.Send(vxproto::send::Version("", "", ""));
        const auto answer = probe.ReadCode(2);
        const auto version = answer ? vxproto::read::Version(*answer) : std::nullopt;
        if (!version || version->accepted) return Fail("no refusal of a wrong version");
        systemCode = version->code;
        systemVersion = version->version;
        systemName = version->name;
        return true;
    }
    bool Fail(const std::string& why) {
        startError = why;
        return false;
    }

    vxproto::Credentials Credentials() const {
        return {systemCode, systemVersion, systemName, options.serverPassword};
    }

    // Connects (from `source` when given) and passes the ban and version checks; false when a
    // step was refused or nothing came.
    bool Greet(ProtocolClient& c, const std::string& installation, const std::string& source = {}) const {
        if (!source.empty()) c.SetSourceAddress(source);
        if (!c.Connect("127.0.0.1", process.Port())) return false;
        c.Send(vxproto::send::BanCheck(installation));
        const auto ban = c.ReadCode(21);
        if (!ban || vxproto::read::BanAnswer(*ban) != 1) return false;
        c.Send(vxproto::send::Version(systemCode, systemVersion, systemName));
        const auto version = c.ReadCode(2);
        const auto v = version ? vxproto::read::Version(*version) : std::nullopt;
        return v && v->accepted;
    }

    // Connects and logs in: the connection id the server gave, or the refusal's result negated.
    int LogIn(ProtocolClient& c, const std::string& name, const std::string& installation,
              const std::string& password, const std::string& source = {}) const {
        if (!source.empty()) c.SetSourceAddress(source);
        if (!c.Connect("127.0.0.1", process.Port())) return 0;
        return vxproto::LogInSteps(c, Credentials(), name, installation, password);
    }

    // Whether the connection still answers an echo within the deadline.
    static bool Answers(ProtocolClient& c, Millis within = 5000ms) {
        if (!c.Send(vxproto::send::Echo())) return false;
        return c.ReadCode(45, within).has_value();
    }
};

} // namespace vxtest

namespace vxtest {

// The limits the hostile rows reach quickly; every other limit keeps its default.
inline ServerOptions HostileOptions() {
    ServerOptions o;
    o.serverPassword = "srv-Pa55-word";
    o.settings = {{"ServerMaxMessageBytes", "24000"}, {"ServerFloodMessages", "100"},
                  {"ServerFloodBytes", "262144"},     {"ServerPendingPerAddress", "4"},
                  {"ServerPendingConnections", "40"}, {"ServerMaxUnsentBytes", "65536"},
                  {"ServerLoginAttempts", "10"}};
    return o;
}

// One server for the whole program (starting it costs more than the cases), with two
// well-behaved players whose relays each case checks.
struct SharedServer {
    LiveServer server;
    ProtocolClient alice, bob;
    int aliceId = 0, bobId = 0;
    long baselineKb = 0;
    std::string error;
    static constexpr const char* kAlicePassword = "alice-S3cret-pw";
    static constexpr const char* kBobPassword = "bob-S3cret-pw";

    static SharedServer& Get() {
        static SharedServer shared;
        return shared;
    }

  private:
    SharedServer() {
        if (!server.Start(HostileOptions())) {
            error = server.startError;
            return;
        }
        aliceId = server.LogIn(alice, "Alice", vxproto::InstallationId(1), kAlicePassword);
        bobId = server.LogIn(bob, "Bob", vxproto::InstallationId(2), kBobPassword);
        if (aliceId <= 0 || bobId <= 0) error = "the well-behaved pair did not log in";
        baselineKb = server.process.ResidentKb();
    }
};

} // namespace vxtest
