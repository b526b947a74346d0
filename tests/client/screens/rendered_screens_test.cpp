// Every window and pane of the layout check, read from what the screen shows of it: each
// caption drawn whole inside its button (a Qt-drawn one measured against the button's inner
// width, a picture button's picture shown whole and uncovered), a city place's sign not covered
// by a control, and a list or pane with content showing at least one row. A picture of each
// under the test-shots folder ("rendered-<screen>-<case>-<form>").
#include "tests/client/screens/screen_cases.hpp"
#include "tests/support/layout_check.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/rendered_check.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/place_scenes.hpp"

#include "platform/forms/input.hpp"

#include <fstream>
#include <sstream>

namespace {

using vxtest::ScreenLayout;

// The sign a scene carries: its caption in the picture table.
std::string SceneCaption(const vxtest::ScenePicture& scene) {
    static const auto pictures = [] {
        std::ifstream in(std::string(VEXMOR_CONTENT_DIR) + "/pictures/interface.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return vx::content::ReadPictureTable(text.str(), "interface.txt");
    }();
    for (const auto& picture : pictures)
        if (picture.server == scene.server && picture.number == scene.number) return picture.caption;
    return {};
}

class RenderedScreen : public ScreenLayout {};

TEST_P(RenderedScreen, ShowsItsWordsSignsAndRows) {
    const std::vector<forms::Form*> opened = OpenTheCase();
    std::ostringstream faults;
    for (forms::Form* form : opened) {
        forms::DoEvents();
        std::vector<std::string> found = vxtest::CaptionFaults(*form);
        for (auto& fault : vxtest::PictureFaults(*form))
            found.push_back(std::move(fault));
        for (auto& fault : vxtest::EmptyListFaults(*form))
            found.push_back(std::move(fault));
        for (const auto& fault : found)
            faults << "\n  " << fault;
        forms::input::SaveScreenPicture(*form, "rendered-" + vxtest::ScreenSize() + "-" + GetParam().name +
                                                   "-" + form->Name());
    }
    if (const auto& scene = GetParam().scene; !scene.server.empty()) {
        const std::string sign = SceneCaption(scene);
        ASSERT_FALSE(sign.empty()) << scene.server << " " << scene.number
                                   << " is no scene of the picture table";
        const forms::Picture backdrop = vx::GetGraphic(scene.server, scene.number);
        ASSERT_TRUE(backdrop) << sign;
        const auto plate = vx::content::NamePlatePlace(sign, backdrop.Width(), backdrop.Height());
        forms::Form* place = opened.back();
        for (const auto& fault :
             vxtest::SignFaults(*place, backdrop, {plate.left, plate.top, plate.right, plate.bottom}, sign))
            faults << "\n  " << fault;
    }
    EXPECT_EQ(faults.str(), "") << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(Windows, RenderedScreen, testing::ValuesIn(vxtest::Screens()), vxtest::ParamName());

} // namespace
