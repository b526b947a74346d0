#include "client/app/foundation_services.hpp"

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/language_filter.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/systems/system_install.hpp"
#include "platform/forms/form.hpp"

namespace vx {

FoundationDataServices::FoundationDataServices(std::unique_ptr<DataServices> others)
    : others_(std::move(others)) {}

void FoundationDataServices::AdvanceLoading(int steps) {
    for (int i = 0; i < steps; ++i)
        LoadingWindow().AdvanceStep();
}

void FoundationDataServices::UnloadLoadingWindow() {
    if (auto* window = LoadingWindow().Form(); window && forms::IsFormLoaded(*window)) window->Unload();
}

void FoundationDataServices::ShowLoadingLabel(const std::string& text) {
    FrontEnd().ShowLoadingLabel(text);
}

void FoundationDataServices::AddMessage(const std::string& text) {
    MessageLog().qvcharMessage(text, -1);
}

int FoundationDataServices::MessageBox(const std::string& text, int flags, const std::string& title) {
    return vx::qvMessageBox(text, flags, title);
}

std::string FoundationDataServices::CheckLanguage(const std::string& text) {
    return modCheckLanguage(text);
}

bool FoundationDataServices::Connected() {
    return Flags().Connected;
}

GuidParts FoundationDataServices::NewGuid() {
    return others_ ? others_->NewGuid() : RandomGuid();
}
void FoundationDataServices::WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) {
    if (others_) others_->WriteGuildLogEntry(characterIndex, guild, text);
}
void FoundationDataServices::WriteNewsEntry(const std::string& text) {
    if (others_) others_->WriteNewsEntry(text);
}
void FoundationDataServices::ResetBountyTable() {
    if (others_) others_->ResetBountyTable();
}
int FoundationDataServices::ReadBountyTemplate(int number, BountyTemplate& templ) {
    return others_ ? others_->ReadBountyTemplate(number, templ) : -1;
}
void FoundationDataServices::AddBountyFromTemplate(const BountyTemplate& templ) {
    if (others_) others_->AddBountyFromTemplate(templ);
}
int FoundationDataServices::WriteBountyFile() {
    return others_ ? others_->WriteBountyFile() : -1;
}
int FoundationDataServices::InstallSystem(const std::string& packedFilePath) {
    return sysInstallSystem(packedFilePath);
}

void FoundationDataServices::RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                                                 bool countFind) {
    // Finding an item must not fail for want of the library: nothing is recorded then.
    if (others_) others_->RecordItemInLibrary(characterIndex, tableRow, idLevel, monster, countFind);
}

void InstallClientFoundation() {
    SetProgramRole(ProgramRole::Client);
    static ClientErrorReporter reporter;
    InstallService<ErrorReporter>(&reporter);
    SetDataServices(std::make_unique<FoundationDataServices>(SetDataServices(nullptr)));
    forms::SetModalPump(PumpWhileWaiting);
    // An error that escapes an event handler is a handler's fault; it is reported like any other.
    forms::SetUnhandledErrorHandler(
        [](const std::string& what) { ReportError(ErrorReportText(what, "Forms", "EventHandler")); });
}

} // namespace vx
