/*
 * Puts the administrator's message boxes around adding and lifting a ban. monBanUser turns away an
 * installation that is already banned or has no id before it asks anything, then takes a Yes and a
 * reason and calls BanUser. LiftUserBan removes without asking and shows a box when no ban was
 * found.
 */
#include "server/console/console_bans.hpp"

#include "server/net/login.hpp"
#include "server/shell/frm_input_box.hpp"
#include "server/shell/server_logs.hpp"

#include "client/foundation/ui_codes.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx::server {

bool monBanUser(const BannedUser& user) {
    return AnswerOrShowError("modMonitoring:monBanUser", false, [&] {
        if (IsBanned(user.QVUID)) {
            forms::MsgBox("User has already been banned!", kExclamation, "Ban User");
            return false;
        }
        // Not logged in: no installation id, so nothing a ban could refuse.
        if (vb::Trim(user.QVUID).empty()) {
            forms::MsgBox("This connection has not logged in: there is no installation to ban.", kExclamation,
                          "Ban User");
            return false;
        }
        if (forms::MsgBox("Ban \"" + user.UserName + "\" from the Server?", kYesNoQuestion, "Ban User") !=
            kYes)
            return false;
        // The caller's record is const, so the reason goes into a copy; an empty reason does not
        // stop the ban.
        BannedUser ban = user;
        ban.Reason = ServerInputBox("Ban User", "Enter Reason (if any)", "", false);
        // Any result other than Added gives false, with no box shown here.
        return BanUser(ban) == BanResult::Added;
    });
}

bool LiftUserBan(const BannedUser& ban) {
    return AnswerOrShowError("modMonitoring:monRemoveUserBan", false, [&] {
        if (!monRemoveUserBan(ban.QVUID)) {
            forms::MsgBox("User information for user " + ban.UserName + " not found!  Error!", kExclamation,
                          "Error!");
            return false;
        }
        return true;
    });
}

} // namespace vx::server
