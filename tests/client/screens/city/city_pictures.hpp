// The picture packs the city screens draw from: every interface picture a solid square of its
// own number (the frame's top-left pixel black), and the city pictures a colour of their number.
#pragma once

#include "platform/forms/controls.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/main/picture_packs.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

// The picture packs the city screens draw from, written into a folder that becomes the pack
// folder, with `moreInterface` and `moreCity` pictures for the other windows a test shows;
// Forget leaves no pack folder behind.
class CityPictures {
  public:
    static constexpr std::uint32_t kFrameColour = 112;
    static constexpr std::uint32_t kCityBase = 0xA00000;
    static constexpr std::uint32_t kCityColour = kCityBase + 200;

    static void WritePacks(const std::string& folder, const std::vector<int>& moreInterface = {},
                           const std::vector<int>& moreCity = {}) {
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        for (int n = 100; n <= 199; ++n)
            ui[n] = vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        ui[112].pixels[0] = 0;
        std::vector<int> more{2100, 2101};
        more.insert(more.end(), moreInterface.begin(), moreInterface.end());
        for (const int n : more)
            ui[n] = vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, static_cast<std::uint32_t>(n))};
        std::map<std::int32_t, vxg::PackPicture> city;
        for (int n = 200; n <= 203; ++n)
            city[n] = vxg::PackPicture{
                2, 2, std::vector<std::uint32_t>(4, kCityBase + static_cast<std::uint32_t>(n))};
        for (const int n : moreCity)
            city[n] = vxg::PackPicture{
                2, 2, std::vector<std::uint32_t>(4, kCityBase + static_cast<std::uint32_t>(n))};
        WritePicturePacks(folder, {.city = city, .ui = ui});
    }
    static void Forget() {
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    static std::uint32_t Shown(const forms::Image& button) {
        return button.GetPicture().IsNothing() ? 0 : button.GetPicture().Pixel(0, 0) & 0xFFFFFF;
    }
};

} // namespace vxtest
