// The city screens over the main window, with the picture packs they draw from: every
// interface picture a solid square of its own number (the frame's top-left pixel black), and
// the city pictures a colour of their number.
#pragma once

#include "client/foundation/graphic_helpers.hpp"
#include "platform/forms/forms.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

// The play commands that take no key, each key recorded as "code shift".
class KeySeams : public RecordingSeams {
  public:
    bool qvcharProcessKey(int keyCode, int shift) override {
        keys.push_back(std::to_string(keyCode) + " " + std::to_string(shift));
        return false;
    }
    std::vector<std::string> keys;
};

class CityPacksTest : public MainWindowTest {
  protected:
    static constexpr std::uint32_t kFrameColour = 112;
    static constexpr std::uint32_t kCityBase = 0xA00000;
    static constexpr std::uint32_t kCityColour = kCityBase + 200;

    void SetUp() override {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        for (int n = 100; n <= 199; ++n)
            ui[n] = vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        ui[112].pixels[0] = 0;
        for (int n = 2100; n <= 2101; ++n)
            ui[n] = vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        std::map<std::int32_t, vxg::PackPicture> city;
        for (int n = 200; n <= 203; ++n)
            city[n] = vxg::PackPicture{
                2, 2, std::vector<std::uint32_t>(4, kCityBase + static_cast<std::uint32_t>(n))};
        const std::map<std::string, const std::map<std::int32_t, vxg::PackPicture>*> packs{
            {"GeneralGraphics.VXG", &none},
            {"CityGraphics.VXG", &city},
            {"GuildGraphics.VXG", &none},
            {"UIGraphics.VXG", &ui}};
        for (const auto& [name, pictures] : packs) {
            const auto bytes = vxg::WritePicturePack(*pictures, {});
            std::ofstream(folder + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    static std::uint32_t Shown(const forms::Image& button) {
        return button.GetPicture().IsNothing() ? 0 : button.GetPicture().Pixel(0, 0) & 0xFFFFFF;
    }

    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};

  private:
    const std::map<std::int32_t, vxg::PackPicture> none{};
};

} // namespace vxtest
