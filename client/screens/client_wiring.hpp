// The client program's start-up wiring: every service the parts ask of each other is
// installed here, in one place, before anything else runs.
#pragma once

namespace vx {

void WireClient();

} // namespace vx
