#include "server/services/record_services.hpp"

#include "server/shell/server_logs.hpp"

#include "client/foundation/error_report.hpp"

namespace vx::server {

void RunRecordService(const char* place, const std::function<void()>& step) {
    try {
        step();
    } catch (const MessageError&) {
        throw;
    } catch (const MessageRefused&) {
        throw;
    } catch (const std::exception& error) {
        ReportServerError(ServerErrorText(AsRuntimeError(error), place));
    }
}

void InstallRecordServiceHandlers() {
    InstallMessageHandler(38, ProcessStoryChatMessage);
    InstallMessageHandler(41, ProcessGuildSpellMessage);
    InstallMessageHandler(42, ProcessHallMessage);
    InstallMessageHandler(44, ProcessLibraryRequest);
}

} // namespace vx::server
