// The client program's start-up wiring: every service the parts ask of each other is
// installed here, in one place, before anything else runs.
#pragma once

namespace vx {

void WireClient();
// The game rules' hooks (RuleHooks, the users link of a client without a connection) and
// the maze data rules; part of WireClient.
void InstallPartyRules();

} // namespace vx
