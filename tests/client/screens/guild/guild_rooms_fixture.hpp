// The guild hall's rooms over the main window: the city packs with the rooms' pictures (each
// interface picture a solid square of its own number, the city background a colour of its
// number), a connection under the test's control whose messages are recorded, a clock that
// moves one second a pump, and a reply hook run on every pump of the game's events, as the
// server's answers would arrive.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/support/service_fakes.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vxtest {

class GuildRoomUsers : public vx::UsersLink {
  public:
    bool connected = false;
    bool internetParty = false;
    bool MultiplayerMode() override { return connected; }
    bool MultiplayerGame() override { return internetParty; }
    bool ClientConnected() override { return connected; }
};

class GuildRoomsTest : public CityPacksTest {
  public:
    // 2026-12-15, a day number of the clock the entries are dated by.
    static constexpr double kToday = 46371.0;

  protected:
    void SetUp() override {
        CityPacksTest::SetUp();
        // The log's timer fires only when a test ticks it.
        forms::input::HoldTimers(true);
        WriteRoomPacks();
        vx::ResetGraphicServers();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        vb::SetClock(kToday + 0.5);
        pump.onPump = [this] {
            if (boxes.autoAnswer) boxes.AnswerNewest();
            ++pumps;
            // Each turn is a second on the clock, so every wait ends.
            vb::AdvanceClock(1.0);
            if (onReply) onReply();
        };
        std::filesystem::create_directories(std::filesystem::path(vx::sysGetFileName("x")).parent_path());
    }
    void TearDown() override {
        onReply = nullptr;
        CityPacksTest::TearDown();
        forms::input::HoldTimers(false);
    }

    // Every message sent, as its text fields.
    std::vector<std::vector<std::string>> Sent() const {
        std::vector<std::vector<std::string>> messages;
        for (const auto& message : server.sent) {
            std::vector<std::string> texts;
            for (const auto& field : message)
                texts.push_back(field.text);
            messages.push_back(texts);
        }
        return messages;
    }

    GuildRoomUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    std::function<void()> onReply;
    int pumps = 0;

  private:
    void WriteRoomPacks() {
        const std::string folder = dir.folder() + "packs/";
        auto square = [](std::uint32_t colour) {
            return vxg::PackPicture{8, 8, std::vector<std::uint32_t>(64, colour)};
        };
        std::map<std::int32_t, vxg::PackPicture> ui;
        for (int n : {112, 1040, 1041, 1042, 1043, 1044, 1045, 2030, 2031, 2032, 2033, 2034})
            ui[n] = square(static_cast<std::uint32_t>(n));
        // The frames let the city picture show through their black pixels.
        for (int frame : {112, 2030})
            for (std::size_t i = 0; i < 32; ++i)
                ui[frame].pixels[i] = 0;
        std::map<std::int32_t, vxg::PackPicture> city;
        city[911] = square(0x503820);
        const std::map<std::string, const std::map<std::int32_t, vxg::PackPicture>*> packs{
            {"CityGraphics.VXG", &city}, {"UIGraphics.VXG", &ui}};
        for (const auto& [name, pictures] : packs) {
            const auto bytes = vxg::WritePicturePack(*pictures, {});
            std::ofstream(folder + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
};

} // namespace vxtest
