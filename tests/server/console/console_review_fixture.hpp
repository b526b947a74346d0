// The review windows' tests: the records' fixture (a game system folder of its own) with the
// shell's recorded services, the input boxes answered in turn from a queue, and helpers that
// lay down recorded transfers and chat lines and register users.
#pragma once

#include "server/records/board_records.hpp"
#include "server/records/user_registry.hpp"
#include "server/shell/frm_input_box.hpp"
#include "server/shell/frm_main.hpp"
#include "tests/server/records/records_fixture.hpp"
#include "tests/server/shell/server_fakes.hpp"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

class ReviewConsoleTest : public RecordsTest, protected RecordedServerServices {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // Each input box takes the next answer; none left cancels it.
        forms::SetModalPump([this] {
            for (forms::Form* form : forms::Forms()) {
                auto* box = dynamic_cast<vx::server::FrmInputBox*>(form);
                if (!box || !box->Visible()) continue;
                inputPrompts.push_back(box->lblPrompt.Caption());
                if (inputs.empty()) {
                    box->cmdAnswer[vx::server::FrmInputBox::kCancel].RaiseClick();
                    return;
                }
                box->txtInput.SetText(inputs.front());
                inputs.pop_front();
                box->cmdAnswer[vx::server::FrmInputBox::kOk].RaiseClick();
                return;
            }
            if (otherModal) otherModal();
        });
    }
    void TearDown() override {
        forms::SetModalPump(nullptr);
        vx::server::UnloadMainWindow();
        RecordsTest::TearDown();
    }

    static vx::server::clsTransaction Transfer(const std::string& from, const std::string& fromChar,
                                               const std::string& to, const std::string& toChar,
                                               const std::string& what) {
        vx::server::clsTransaction t;
        t.SourceName = from;
        t.SourceCharName = fromChar;
        t.SourceQVUID = from.empty() ? "" : "ID-" + from;
        t.DestName = to;
        t.DestCharName = toChar;
        t.DestQVUID = to == "STORE" ? "" : "ID-" + to;
        t.Description = what;
        t.Time = "3/14/2026 3:09:26 PM";
        return t;
    }
    static vx::clsBaseMessage ChatLine(const std::string& user, const std::string& character,
                                       const std::string& text) {
        vx::clsBaseMessage m;
        m.UserName = user;
        m.CharacterName = character;
        m.QVUID = "ID-" + user;
        m.Message = text;
        m.Time = "3/14/2026 3:10:00 PM";
        return m;
    }
    void WriteTransfers(const std::vector<vx::server::clsTransaction>& transfers) const {
        WriteBytes(vx::server::kTransactionsFileName, vx::server::EncodeTransactions(transfers));
    }
    void WriteChat(const std::vector<vx::clsBaseMessage>& lines) const {
        WriteBytes(vx::server::kMonitoredMessagesFileName, vx::server::EncodeMonitoredMessages(lines));
    }
    // A registered user whose installation id is "ID-" + name.
    static void Register(const std::string& name, const std::string& address = "10.0.0.9") {
        vx::server::RegisteredUser user;
        user.Name = name;
        user.QVUID = "ID-" + name;
        user.Address = address;
        user.CharName = name + "'s hero";
        vx::server::UserRecords().RegisteredUsers.Add(user, user.QVUID);
    }

    std::deque<std::string> inputs;
    std::vector<std::string> inputPrompts;
    // Answers a modal window that is not an input box.
    std::function<void()> otherModal;
};

} // namespace vxtest
