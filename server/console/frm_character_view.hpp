// frmCharacterView, "Character Viewer": a child window of the main window that shows the
// character a connected player plays. It asks that connection's client for its record (code
// 49) at once and every 10 seconds, and shows a record only when it came from that connection.
#pragma once

#include "server/console/console_windows.hpp"
#include "server/dungeon/player_state_service.hpp"

#include "client/rules/character_record.hpp"
#include "platform/forms/forms.hpp"

#include <cstdint>
#include <string>

namespace vx::server {

// The statistics and the items of a record, each line ending in CR LF.
struct CharacterViewTexts {
    std::string stats;
    std::string items;
};
// Writes both texts; a name index outside its table raises "Subscript out of range" and leaves
// in `texts` what was written before it.
void WriteCharacterViewTexts(const CharacterRecord& record, CharacterViewTexts& texts);

class FrmCharacterView : public forms::Form {
  public:
    FrmCharacterView();

    static constexpr int kRequestIntervalMs = 10000;

    // Views the connection: shows the window and asks its client now and at every tick. -1.
    std::int16_t Initialize(std::int32_t connectionId);
    // The title from the connection's user, the texts from the record it sent: -1 when both
    // texts were filled, 0 otherwise (a gone user, no character, no record of its own yet, or
    // a reported error).
    std::int16_t modUpdateCharacterData();
    // timUpdate's tick: asks the viewed client again; a connection that is gone shows so.
    void RequestTick();
    std::int32_t ViewedConnection() const { return connection_; }

    forms::Label lblName{*this, "lblName"};
    forms::ControlArray<forms::Label> lblLabel{*this, "lblLabel"};
    forms::TextBox txtStats{*this, "txtStats"};
    forms::TextBox txtItems{*this, "txtItems"};
    forms::CommandButton cmdExit{*this, "cmdExit", 0};
    forms::Timer timUpdate{*this, "timUpdate"};

  private:
    std::int32_t connection_ = 0;
};

// The one window; Exit unloads it and the next opening makes it afresh.
FrmCharacterView* CharacterViewForm();
bool CharacterViewLoaded();
void UnloadCharacterView();

// The viewer's slot: each record taken refreshes the window while it is loaded.
class ConsoleCharacterViewWindow : public CharacterViewWindow {
  public:
    void UpdateCharacterData() override;
};

} // namespace vx::server
