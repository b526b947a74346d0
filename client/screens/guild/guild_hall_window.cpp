/*
 * Forwards a redraw request to the guild hall, looked up afresh on each call.
 */
#include "client/screens/guild/guild_hall_window.hpp"

#include "client/screens/guild/frm_city_guild.hpp"

namespace vx::screens {

void GuildHallWindow::RefreshGuildHall() {
    if (FrmCityGuild* hall = LoadedGuildHall()) hall->UpdateCharData();
}

} // namespace vx::screens
