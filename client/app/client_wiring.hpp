// The client program's start-up wiring: every service the parts ask of each other is
// installed here, in one place, before anything else runs.
#pragma once

namespace vx {

void WireClient();
// The game rules' hooks, the maze data rules and the builder of the game's users; part of
// WireClient.
void InstallPartyRules();

} // namespace vx
