// The console's windows as the management window's toolbar, the main window's menus and the
// status window open them. Each opener shows its window inside the main window, or brings it
// to the front when it is open already.
#pragma once

#include <cstdint>

namespace vx::server {

void OpenTransactionsWindow();
void OpenMessagesWindow();
void OpenUsersWindow();
void OpenBillboardWindow();
void OpenDataManagerWindow();
void OpenPartiesWindow();
void OpenCharacterViewWindow(std::int32_t connectionId);

} // namespace vx::server
