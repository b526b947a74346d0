// frmMain's load: an error there may leave the window unusable, so the player decides
// whether to go on or to end the program.
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/startup/end_program.hpp"

namespace vx::screens {
namespace {

// Yes and No, with the exclamation mark.
constexpr std::int32_t kYesNoWarning = 4 + 48;

} // namespace

bool FrmMain::RunLoadStep(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        const vb::RuntimeError err = AsRuntimeError(error);
        // The routine's name goes to the error log; the player reads the error as a sentence.
        const std::string report = ErrorReportText(err.description(), "frmMain", "MDIForm_Load");
        LogNotice(report);
        const std::string question =
            PlayerErrorText(report, ProgramTitle()) + "  This could be a fatal error.  Continue?";
        if (qvMessageBox(question, kYesNoWarning, "Error!") == kYes) return true;
        qvEndProgram();
        Unload();
        return false;
    }
}

} // namespace vx::screens
