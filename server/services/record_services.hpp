// The server's answers to the shared record requests: the story index and news (38), the
// guild spells (41), the hall of records (42) and the library (44). Each reads its fields and
// refuses a claim outside its range before anything changes; an unexpected error is reported
// under the handler's name and nothing is answered.
#pragma once

#include "server/net/client_dispatch.hpp"

#include <cstddef>
#include <functional>

namespace vx::server {

// The longest news text a client may send: far above what the game composes, well inside
// the news file's counted text.
inline constexpr std::size_t kNewsTextLimit = 1024;

void ProcessStoryChatMessage(ClientMessage& message);  // 38
void ProcessGuildSpellMessage(ClientMessage& message); // 41
void ProcessHallMessage(ClientMessage& message);       // 42
void ProcessLibraryRequest(ClientMessage& message);    // 44

// The four entries in the dispatch table.
void InstallRecordServiceHandlers();

// Runs a handler's step: a refusal goes on to the dispatcher, any other error is reported
// under `place` ("module:procedure") and ends the step.
void RunRecordService(const char* place, const std::function<void()>& step);

} // namespace vx::server
