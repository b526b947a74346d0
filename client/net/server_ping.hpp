// The ping of a game server: one ICMP echo through the connection's echo control, timed by
// the connection's reply handler from what is recorded here (the connection state's ping). A system that
// refuses the unprivileged echo socket turns pinging off for the run, said once.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

// The host of an address: the text before its first ":", else the whole text.
std::string PingHost(const std::string& address);

// PingServer: an echo of 32 "*" to the address's host, for address-book row `entry` (-1: the
// connected server). -1 when it went out; 0 once pinging is off or after the first failure,
// which is reported and turns pinging off.
int PingServer(const std::string& address, int entry = -1);
bool PingingOff();
// The ping reply (ms) and its date into address book row `index`; false when there is no
// such row.
bool SetAddressPing(int index, std::int32_t milliseconds, double date);
void ResetServerPing();

} // namespace vx
