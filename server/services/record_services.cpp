/*
 * Gives the record handlers one common treatment of errors and enters the four of them in the
 * dispatch table.
 */
#include "server/services/record_services.hpp"

#include "server/shell/server_logs.hpp"

#include "client/foundation/error_report.hpp"

namespace vx::server {

void RunRecordService(const char* place, const std::function<void()>& step) {
    // The two rethrowing clauses stand before the general one, so that neither a message error nor
    // a refusal can end as a reported server error.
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
    InstallMessageHandler(MessageCode::StoryAndNews, ProcessStoryChatMessage);
    InstallMessageHandler(MessageCode::GuildSpells, ProcessGuildSpellMessage);
    InstallMessageHandler(MessageCode::HallOfRecords, ProcessHallMessage);
    InstallMessageHandler(MessageCode::Library, ProcessLibraryRequest);
}

} // namespace vx::server
