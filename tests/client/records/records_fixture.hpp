// A game system folder for the records with the connection under the test's control: the
// users link reports the connection and internet play as set, the link to the server
// records every message, and the message queue runs the test's handler on each pump.
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vxtest {

class SwitchableUsers : public vx::UsersLink {
  public:
    bool connected = false;
    bool internetParty = false;
    bool MultiplayerMode() override { return connected; }
    bool MultiplayerGame() override { return internetParty; }
};

// Each pump of the game's events runs `onPump` (as a reply handler would) and counts.
class PumpedQueue : public vx::MultiplayerHooks {
  public:
    std::function<void()> onPump;
    int pumps = 0;
    bool ProcessClientQueue() override {
        ++pumps;
        if (onPump) onPump();
        return false;
    }
};

class RecordsFixture : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        vx::Party().PartyCharacters[0].Name = "Ayla";
    }
    // Every message sent, as its text fields.
    std::vector<std::vector<std::string>> Sent() const {
        std::vector<std::vector<std::string>> messages;
        for (const auto& message : server_.sent) {
            std::vector<std::string> texts;
            for (const auto& field : message)
                texts.push_back(field.text);
            messages.push_back(texts);
        }
        return messages;
    }
    void WritePlain(const std::string& name, const Bytes& bytes) { WriteDisk(Path(name), bytes); }
    Bytes ReadPlain(const std::string& name) const { return ReadDisk(Path(name)); }

    SwitchableUsers users_;
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
    RecordingServerLink server_;
    vx::ScopedService<vx::ServerLink> serverSlot_{server_};
    PumpedQueue queue_;
    vx::ScopedService<vx::MultiplayerHooks> queueSlot_{queue_};
};

} // namespace vxtest
