// The management hub's and the users window's tests: the transport's fixture (connections
// through a socket stand-in), the record writers recorded, the game system's folder in the
// temporary folder, the console behind "&Manage", the main window open, and the reason box
// answered by the modal pump.
#pragma once

#include "server/console/console_lists.hpp"
#include "server/console/frm_anti_cheat.hpp"
#include "server/console/frm_management.hpp"
#include "server/net/server_connections.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/frm_input_box.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/server_saving.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/server/shell/server_fakes.hpp"

#include "client/foundation/settings.hpp"
#include "platform/forms/form.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

class FixedBackupSpace : public vx::server::BackupSpace {
  public:
    std::optional<std::int64_t> FreeBytes(const std::string&) override { return 1'000'000'000; }
};

class ConsoleTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vx::Folders() = vx::DataFolders{(dir / "System").string() + "/", "Vexmor/"};
        std::filesystem::create_directories(Live());
        forms::SetModalPump([this] { Pump(); });
        vx::server::ShowMainWindow();
        boxes.asked.clear();
        calls.calls.clear();
    }
    void TearDown() override {
        forms::SetModalPump(nullptr);
        vx::server::UnloadMainWindow();
        NetTest::TearDown();
    }
    std::filesystem::path Live() const { return dir / "System" / "Vexmor"; }
    std::filesystem::path Saved() const { return Live() / "Backup"; }

    // A connection from 127.0.0.1, logged in as `name` from installation `qvuid`.
    void Join(int id, const std::string& name, const std::string& qvuid) {
        Connect(id);
        LogIn(id, name);
        vx::server::ServerUser(id)->QVUID = qvuid;
    }
    static std::vector<std::string> Lines(const forms::ListBox& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.ListCount(); ++i)
            lines.push_back(list.List(i));
        return lines;
    }
    static std::vector<std::int32_t> Ids(const forms::ListBox& list) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < list.ListCount(); ++i)
            ids.push_back(list.ItemData(i));
        return ids;
    }
    // The line showing `text`, selected; false when none shows it.
    static bool Select(forms::ListBox& list, const std::string& text) {
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i) == text) {
                list.SetListIndex(i);
                return true;
            }
        return false;
    }

    // The modal pump: the reason box is answered with `reason` (Cancel when none); the
    // anti-cheat dialog is shown to `antiCheatSeen` and closed.
    void Pump() {
        for (forms::Form* form : forms::Forms()) {
            if (!form->Visible()) continue;
            if (auto* box = dynamic_cast<vx::server::FrmInputBox*>(form)) {
                reasonAsked.push_back(box->Caption() + "|" + box->lblPrompt.Caption() + "|" +
                                      box->txtInput.Text());
                box->txtInput.SetText(reason.value_or(""));
                box->cmdAnswer[reason ? vx::server::FrmInputBox::kOk : vx::server::FrmInputBox::kCancel]
                    .RaiseClick();
                return;
            }
            if (auto* dialog = dynamic_cast<vx::server::FrmAntiCheat*>(form)) {
                antiCheatSeen(*dialog);
                dialog->Hide();
                return;
            }
        }
    }

    std::optional<std::string> reason = "cheating";
    std::vector<std::string> reasonAsked;
    std::function<void(vx::server::FrmAntiCheat&)> antiCheatSeen = [](vx::server::FrmAntiCheat&) {};

    ServerCalls calls;
    RecordingRecords records{calls};
    ScopedRecords recordsSlot{records};
    FixedBackupSpace space;
    vx::ScopedService<vx::server::BackupSpace> spaceSlot{space};
    vx::server::ConsoleManagement console;
    vx::ScopedService<vx::server::ManagementConsole> consoleSlot{console};
};

} // namespace vxtest
