/*
 * Loads one game server with many clients from a single thread and measures what comes back.
 * Players log in one after another with blocking reads; after that one poll loop sends what is
 * due, waits on the sockets and passes each message to the handler for players or for extras.
 * Gifts go round a ring, each player to the next, with a running number as the amount. The
 * receiver checks that number and answers, and the answer clears the sender's entry in `sentAt`.
 * What is left there at the end is counted as missing.
 */
#include "tests/support/protocol_client/soak_driver.hpp"

#include "tests/support/protocol_client/protocol_messages.hpp"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace vxproto {

// Pads the number with zeros to 22 upper-case hex digits: 0x503 gives nineteen zeros and then 503.
// Different numbers therefore give different ids, which keeps the players (from 0x500) apart from
// the extras (from 0x9000) as long as there are not tens of thousands of players.
std::string InstallationId(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%022X", static_cast<unsigned>(n));
    return text;
}

// Each of the three reads has its own `within`, so a slow server can hold the caller for up to
// three times that long. A refusal with result 2 comes back as -2, so callers must treat every
// value of 0 or below as not logged in.
int LogInSteps(ProtocolClient& client, const Credentials& c, const std::string& name,
               const std::string& installation, const std::string& password, Millis within) {
    client.Send(send::BanCheck(installation));
    const auto ban = client.ReadCode(21, within);
    if (!ban || read::BanAnswer(*ban) != 1) return 0;
    client.Send(send::Version(c.systemCode, c.systemVersion, c.systemName));
    const auto version = client.ReadCode(2, within);
    const auto v = version ? read::Version(*version) : std::nullopt;
    if (!v || !v->accepted) return 0;
    // The server password is passed on only when there is one, so that a log-in without it uses
    // the shorter form of the call.
    client.Send(c.serverPassword.empty() ? send::Login(name, installation, password)
                                         : send::Login(name, installation, password, c.serverPassword));
    const auto answer = client.ReadCode(1, within);
    const auto login = answer ? read::Login(*answer) : std::nullopt;
    if (!login) return 0;
    return login->result == 1 ? login->ownId : -login->result;
}

// Takes the nearest rank without interpolating, so the answer is always one of the measured
// values, or 0 for an empty list. The list is taken by value because it is sorted here; the
// caller's order stays as it was.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The rank counts from 1: ten values and p = 0.95 give ceil(9.5) = 10, so index 9. A p of 0
    // gives rank 0, which is held at index 0, and a rank past the end is held at the last value.
    const auto at = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, at == 0 ? 0 : at - 1)];
}

namespace {

using Time = Clock::time_point;

Clock::duration Every(double perSecond) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(perSecond, 1e-3)));
}

struct Player {
    ProtocolClient client;
    int id = 0;
    int index = 0;
    // Numbers start at 1 because the two marks below start at 0 and the next number expected is
    // the mark plus one.
    long long nextSeq = 1;
    long long lastReceived = 0; // from the player before
    long long lastAnswered = 0; // answers to own gifts
    // Gifts still waiting for their answer, by number: filled on sending, erased when the answer
    // arrives.
    std::map<long long, Time> sentAt;
    Time nextGift, nextChat, nextMove;
};

// Connecting: the connection under way; the driver never waits for one, so that a connection
// the server's backlog holds back does not hold back the relays read meanwhile.
enum class Step { Idle, Connecting, Ban, Version, Info, Login };

// One extra client, used again for cycle after cycle. While `step` is Idle only `nextStart`
// matters; `connectBy` counts only while Connecting, and `pending` only during Info.
struct Extra {
    ProtocolClient client;
    int index = 0;
    Step step = Step::Idle;
    int pending = 0;
    Time nextStart;
    Time connectBy; // a connection under way is given up then
};

} // namespace

// A player that cannot connect or log in ends the run at once with `error` set and no traffic
// sent. Later errors leave the loop instead, so the counts gathered until then are still returned.
SoakResult RunSoak(const SoakOptions& o) {
    SoakResult result;
    std::vector<Player> players(static_cast<std::size_t>(o.players));
    for (int i = 0; i < o.players; ++i) {
        Player& p = players[static_cast<std::size_t>(i)];
        p.index = i;
        p.client.SetSourceAddress("127.0." + std::to_string(o.playerNet) + "." + std::to_string(i + 1));
        if (!p.client.Connect("127.0.0.1", o.port)) {
            result.error = "player " + std::to_string(i) + " cannot connect";
            return result;
        }
        p.id = LogInSteps(p.client, o.credentials, "Soaker" + std::to_string(i), InstallationId(0x500 + i),
                          "soak-pass-" + std::to_string(i));
        if (p.id <= 0) {
            result.error = "player " + std::to_string(i) + " not logged in (" + std::to_string(p.id) + ")";
            return result;
        }
    }
    std::vector<Extra> extras(static_cast<std::size_t>(o.extras));
    const Time start = Clock::now();
    const Time end = start + o.duration;
    const Time stop = end + o.drain;
    for (auto& p : players) {
        // Staggered so the players do not all speak in the same instant.
        const auto offset = Every(o.giftsPerSecond) * p.index / std::max(1, o.players);
        // With 16 players and 4 gifts per second, player 3 begins 250 ms * 3 / 16, about 47 ms,
        // after the start.
        p.nextGift = start + offset;
        p.nextChat = start + Every(o.chatsPerSecond) * p.index / std::max(1, o.players);
        p.nextMove = start + Every(o.movesPerSecond) * p.index / std::max(1, o.players);
    }
    for (int i = 0; i < o.extras; ++i) {
        extras[static_cast<std::size_t>(i)].index = i;
        // The extras spread their first connections over one second: four of them start at 0, 250,
        // 500 and 750 ms.
        extras[static_cast<std::size_t>(i)].nextStart = start + Millis(1000) * i / std::max(1, o.extras);
    }
    Time nextTick = start + Millis(500);
    // Relays name the sender by the connection id the server gave, so this leads from that id back
    // to the player's index.
    std::map<int, std::size_t> byId;
    for (std::size_t i = 0; i < players.size(); ++i)
        byId[players[i].id] = i;

    // Handles one message for a logged-in player. Only the first error is kept, and the main loop
    // stops on its next turn once one is set.
    const auto handlePlayer = [&](Player& p, const Message& m) {
        switch (m.Code()) {
        case 8:
            p.client.Send(send::Ping());
            break;
        case 10:
            if (result.error.empty())
                result.error = "player " + std::to_string(p.index) + " was disconnected";
            break;
        case 4:
            ++result.chatsReceived;
            break;
        case 5:
            if (read::Movement(m)) ++result.movesReceived;
            break;
        // A gift from the player before. One mark per receiver is enough because in the ring each
        // player gets gifts from a single sender.
        case 12: {
            const auto request = read::Request(m);
            const auto amount = FieldNumber(m, 2);
            if (!request || !amount) break;
            const auto from = byId.find(request->sender);
            if (from == byId.end()) break;
            Player& sender = players[from->second];
            const long long seq = *amount;
            // With the mark at 4, number 5 is in order, 4 or less is a duplicate, and 7 counts as
            // one break in the order and moves the mark to 7, so that 8 is in order again. A
            // duplicate is neither counted as received nor answered.
            if (seq == p.lastReceived + 1) {
                p.lastReceived = seq;
            } else if (seq <= p.lastReceived) {
                ++result.duplicates;
                break;
            } else {
                ++result.outOfOrder;
                p.lastReceived = seq;
            }
            ++result.giftsReceived;
            // Both times come from this process's own clock, so they can be subtracted directly.
            // Without an entry for the number no latency is recorded.
            if (const auto at = sender.sentAt.find(seq); at != sender.sentAt.end())
                result.latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - at->second).count());
            // The answer carries the number back, which lets the sender match it to its entry.
            p.client.Send(send::GiveGoldAnswer(sender.id, 1, seq));
            break;
        }
        // The answer to one of this player's own gifts, checked against `lastAnswered` by the same
        // rule as the gifts.
        case 13: {
            const auto answer = read::Answer(m);
            if (!answer || answer->values.size() < 2) break;
            Message amount;
            // The number arrives as text inside the answer's values; wrapping it as field 1 of a
            // small message lets `FieldNumber` parse it and reject what is no number.
            amount.fields = {u"13", answer->values[1]};
            const auto seq = FieldNumber(amount, 1);
            if (!seq) break;
            if (*seq == p.lastAnswered + 1) {
                p.lastAnswered = *seq;
            } else if (*seq <= p.lastAnswered) {
                ++result.duplicates;
                break;
            } else {
                ++result.outOfOrder;
                p.lastAnswered = *seq;
            }
            p.sentAt.erase(*seq);
            ++result.answersReceived;
            break;
        }
        default:
            break;
        }
    };

    // Begins a connection without waiting for it. If it fails at once the step stays Idle and the
    // next try is a second later; that counts as otherwise, but not as a cycle.
    const auto startExtra = [&](Extra& e) {
        e.client.Close();
        e.client.SetSourceAddress("127.0." + std::to_string(o.extraNet) + "." +
                                  std::to_string(e.index % 250 + 1));
        if (!e.client.Connect("127.0.0.1", o.port, Millis(0))) {
            ++result.extrasOtherwise;
            e.nextStart = Clock::now() + Millis(1000);
            return;
        }
        e.step = Step::Connecting;
        e.connectBy = Clock::now() + Millis(2000);
    };
    // Ends a cycle, whatever its outcome, and counts it once. Setting the step to Idle is also
    // what tells the read loop below to stop using the closed client.
    const auto endExtra = [&](Extra& e, bool refusedFull) {
        if (refusedFull)
            ++result.extrasRefusedFull;
        else
            ++result.extrasOtherwise;
        ++result.extraCycles;
        e.client.Close();
        e.step = Step::Idle;
        e.nextStart = Clock::now() + Millis(1000);
    };
    // Moves an extra on by one step for each message it was waiting for; messages with other codes
    // are ignored, so unrelated traffic does not disturb the sequence.
    const auto handleExtra = [&](Extra& e, const Message& m) {
        switch (e.step) {
        case Step::Ban:
            if (m.Code() != 21) return;
            e.client.Send(send::Version(o.credentials.systemCode, o.credentials.systemVersion,
                                        o.credentials.systemName));
            e.step = Step::Version;
            return;
        case Step::Version:
            if (m.Code() != 2) return;
            e.client.Send(send::ServerInfo());
            e.client.Send(send::UserCount());
            e.client.Send(send::Echo());
            // The three requests go out together and their answers may come in any order, so they
            // are only counted down; the log-in follows the third.
            e.pending = 3;
            e.step = Step::Info;
            return;
        case Step::Info:
            if (m.Code() != 0 && m.Code() != 3 && m.Code() != 45) return;
            if (--e.pending == 0) {
                e.client.Send(send::Login("Extra" + std::to_string(e.index), InstallationId(0x9000 + e.index),
                                          "extra-pass"));
                e.step = Step::Login;
            }
            return;
        case Step::Login:
            if (m.Code() != 1) return;
            // Only result 2 counts as refused because the server is full; any other result, or an
            // answer that cannot be read, counts as otherwise.
            endExtra(e, read::Login(m) && read::Login(m)->result == 2);
            return;
        case Step::Idle:
        case Step::Connecting:
            return;
        }
    };

    for (;;) {
        const Time now = Clock::now();
        const bool sending = now < end;
        if (now >= stop) break;
        // Once sending is over the run may end before `stop`, as soon as the gifts and the answers
        // are all accounted for. Otherwise it waits out the drain time for late relays.
        if (!sending && result.giftsReceived + result.duplicates >= result.giftsSent &&
            result.answersReceived >= result.giftsSent)
            break;
        if (!result.error.empty()) break;
        if (o.tick && now >= nextTick) {
            o.tick();
            nextTick = now + Millis(500);
        }
        Time due = std::min(stop, nextTick);
        if (sending) {
            for (auto& p : players) {
                Player& next = players[static_cast<std::size_t>((p.index + 1) % o.players)];
                // A lone player would be its own neighbour, so it sends no gifts.
                if (now >= p.nextGift && o.players > 1) {
                    const long long seq = p.nextSeq++;
                    p.sentAt[seq] = Clock::now();
                    p.client.Send(send::GiveGold(next.id, seq));
                    ++result.giftsSent;
                    // Adding the period to the planned time, not to `now`, keeps the average rate:
                    // a late turn is made up by sending again on the next turns, one gift each.
                    p.nextGift += Every(o.giftsPerSecond);
                }
                if (now >= p.nextChat) {
                    p.client.Send(send::Chat(0, 0, "soak line " + std::to_string(p.index)));
                    p.nextChat += Every(o.chatsPerSecond);
                }
                if (now >= p.nextMove) {
                    p.client.Send(
                        send::Movement(11, {static_cast<std::int16_t>(p.index), 1, 0}, 1 + p.index % 4));
                    p.nextMove += Every(o.movesPerSecond);
                }
                due = std::min({due, p.nextGift, p.nextChat, p.nextMove});
            }
            for (auto& e : extras) {
                // An attempt given up here becomes Idle with its next start a second away, so the
                // line below does not restart it in the same turn.
                if (e.step == Step::Connecting && now >= e.connectBy) endExtra(e, false);
                if (e.step == Step::Idle && now >= e.nextStart) startExtra(e);
                if (e.step == Step::Idle) due = std::min(due, e.nextStart);
            }
        }
        std::vector<pollfd> fds;
        // Entry k tells whose descriptor `fds[k]` is. Both lists are built anew each turn because
        // the extras keep opening and closing connections.
        std::vector<std::pair<bool, std::size_t>> owners; // player?, index
        for (std::size_t i = 0; i < players.size(); ++i) {
            fds.push_back({players[i].client.Fd(), POLLIN, 0});
            owners.emplace_back(true, i);
        }
        for (std::size_t i = 0; i < extras.size(); ++i) {
            if (extras[i].step == Step::Idle || !extras[i].client.Connected()) continue;
            // A connection under way reports its end by becoming writable; after that only
            // incoming data matters.
            const short events = extras[i].step == Step::Connecting ? POLLOUT : POLLIN;
            fds.push_back({extras[i].client.Fd(), events, 0});
            owners.emplace_back(false, i);
        }
        // The wait is held between 0 and 100 ms: a due time already past must not become a
        // negative, endless wait, and the upper bound lets times not included in `due`, such as
        // `connectBy`, be checked soon enough.
        const auto wait = std::chrono::duration_cast<Millis>(due - Clock::now()).count();
        ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 100)));
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            if (owners[k].first) {
                Player& p = players[owners[k].second];
                while (auto m = p.client.Read(Millis(0)))
                    handlePlayer(p, *m);
                // Checked after the reads, so that messages sent before the close are still
                // handled and a disconnect message sets its more exact error first.
                if (p.client.PeerClosed() && result.error.empty())
                    result.error = "player " + std::to_string(p.index) + " lost its connection";
            } else {
                Extra& e = extras[owners[k].second];
                if (e.step == Step::Connecting) {
                    // Negative means the connection failed, 0 that it is still under way, and
                    // positive that it is ready for the ban check.
                    const int state = e.client.ConnectState();
                    if (state < 0) endExtra(e, false);
                    if (state <= 0) continue;
                    e.client.Send(send::BanCheck(InstallationId(0x9000 + e.index)));
                    e.step = Step::Ban;
                    continue;
                }
                // The step is tested before each read because handling a message can end the cycle
                // and close the client.
                while (e.step != Step::Idle) {
                    auto m = e.client.Read(Millis(0));
                    if (!m) break;
                    handleExtra(e, *m);
                }
                // A cycle already ended by its log-in answer is Idle here and must not be counted
                // a second time.
                if (e.step != Step::Idle && e.client.PeerClosed()) endExtra(e, false);
            }
        }
    }
    for (auto& p : players) {
        // A gift counts as missing when its answer never came, whether the request or the answer
        // was lost.
        result.missing += static_cast<long long>(p.sentAt.size());
        p.client.Close();
    }
    return result;
}

} // namespace vxproto
