// The city screens over the main window, with the picture packs they draw from
// (city_pictures.hpp).
#pragma once

#include "client/foundation/graphic_helpers.hpp"
#include "platform/forms/forms.hpp"
#include "tests/client/screens/city/city_pictures.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"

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

class CityPacksTest : public MainWindowTest, public CityPictures {
  protected:
    void SetUp() override {
        WritePacks(dir.folder() + "packs/", moreInterface, moreCity);
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        Forget();
    }

    // Pictures of the other windows a test shows, set before SetUp.
    std::vector<int> moreInterface, moreCity;
    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};
};

} // namespace vxtest
