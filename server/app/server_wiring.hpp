// The server's wiring: the one place that installs the server's answers into the slots of the
// shared game code and of the shell.
#pragma once

#include "client/foundation/game_boxes.hpp"
#include "client/foundation/renderer_view_exports.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "server/shell/server_password.hpp"

namespace vx::server {

// The game's boxes in the server: the forms layer's own message box.
class ServerMessageBoxes : public MessageBoxes {
  public:
    int qvMessageBox(const std::string& prompt, std::int32_t buttons, const std::string& title) override;
    std::string qvInputBox(const std::string& title, const std::string& prompt,
                           const std::string& defaultText, const std::string& password) override;
};

// The platform's salted hash in its compact form, which fits the settings' password field.
class PlatformPasswordHasher : public PasswordHasher {
  public:
    std::string HashServerPassword(const std::string& password) override;
    bool CheckServerPassword(const std::string& password, const std::string& stored) override;
    bool IsPasswordHash(const std::string& stored) override;
};

// A home's first start, which the server makes where the client never ran: the renderer
// library's unpacker of packed system files, bound by name from the program's folder. The
// server draws no view; the rest answers as the renderer without one.
class SystemUnpacker : public RendererViewExports {
  public:
    int VXVUnpackVXI(const std::string& pathWithoutExtension) override;
};

// The system load as the server runs it (a home's first start, which loads as the client, and
// every start): the language table, the monster groups and the bounty board are checked, not
// kept (the server keeps its own); a new world's story index is written through the records.
class FirstStartLoadHooks : public SystemLoadHooks {
  public:
    int LoadLanguages() override;
    int QVReadMonGroupFile() override;
    int qvReadBountyFile() override;
    int qvWriteStoryIndex(std::int16_t index, bool current) override;
};

void WireServer();

// A box in a server without an administrator: the default button's answer, and the box's text
// in the process and daily logs.
int UnattendedBoxAnswer(const std::string& prompt, int buttons, const std::string& title);

} // namespace vx::server
