// Screen tests of the game's own dialogs: the real forms, driven headless through the forms
// layer while the game waits for them; `onTurn` acts as the user on each turn of the pump.
#pragma once

#include "client/foundation/clipboard_hooks.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/screens/dialogs/frm_message_box.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace vxtest {

class ClipboardLog : public vx::ClipboardHooks {
  public:
    std::vector<std::string> texts;
    bool SetText(const std::string& text) override {
        texts.push_back(text);
        return true;
    }
};

class DialogTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::InstallService<vx::ClipboardHooks>(&clipboard);
        vx::InstallService<vx::MessageBoxes>(&dialogs);
        pump.onPump = [this] {
            if (!onTurn) return;
            auto action = std::move(onTurn);
            onTurn = nullptr;
            action();
        };
    }
    // The newest message box (valid while its question is open).
    vx::screens::FrmMessageBox& Box() { return *made.back(); }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    ClipboardLog clipboard;
    std::vector<vx::screens::FrmMessageBox*> made;
    vx::DialogMessageBoxes dialogs{[this] {
        auto box = std::make_unique<vx::screens::FrmMessageBox>();
        made.push_back(box.get());
        return box;
    }};
    // Runs once, on the next turn of the pump.
    std::function<void()> onTurn;
};

} // namespace vxtest
