/*
 * Holds the one DataServices object that the data layer calls through Services(), and the recorder
 * that stands there until another is installed. The recorder appends arguments to its lists or
 * raises counters, and answers from members a test sets beforehand. Optional services of the base
 * class raise an error unless an implementation overrides them.
 */
#include "client/data/data_services.hpp"

#include <random>

#include "client/data/text_markup.hpp"

#include "client/data/world_records.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

// Built on first use, so a call during static start-up already finds a recorder. The pointer
// itself is returned by reference so that SetDataServices can exchange it.
std::unique_ptr<DataServices>& Current() {
    static std::unique_ptr<DataServices> services = std::make_unique<RecordingDataServices>();
    return services;
}

} // namespace

// Raises instead of ignoring the call, so a missing item library is noticed. The bounty defaults
// below do the same, and those with a result rely on Raise not returning.
void DataServices::RecordItemInLibrary(int, int, int, int, bool) {
    vb::Raise(vb::ErrObjectRequired, "The item library is not available");
}
std::vector<BountyRecord> DataServices::BountyTable() {
    vb::Raise(vb::ErrObjectRequired, "The bounty records are not available");
}
bool DataServices::CheckBountyIndex(int) {
    vb::Raise(vb::ErrObjectRequired, "The bounty records are not available");
}
void DataServices::WriteBountyIndex(int) {
    vb::Raise(vb::ErrObjectRequired, "The bounty records are not available");
}
void DataServices::CompleteBounty(std::int32_t, const std::string&) {
    vb::Raise(vb::ErrObjectRequired, "The bounty records are not available");
}
int DataServices::ExpandTextMarkup(int mode, std::string& text) {
    return TakeTextMarkup(mode, text);
}
void RecordingDataServices::RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                                                bool countFind) {
    libraryRecords.push_back({characterIndex, tableRow, idLevel, monster, countFind});
}

void RecordingDataServices::AdvanceLoading(int steps) {
    loadingSteps += steps;
}
void RecordingDataServices::UnloadLoadingWindow() {
    ++loadingWindowUnloads;
}
void RecordingDataServices::ShowLoadingLabel(const std::string& text) {
    loadingLabels.push_back(text);
}
void RecordingDataServices::AddMessage(const std::string& text) {
    messages.push_back(text);
}
int RecordingDataServices::MessageBox(const std::string& text, int flags, const std::string& title) {
    boxes.push_back({text, flags, title});
    return boxAnswer;
}
std::string RecordingDataServices::CheckLanguage(const std::string& text) {
    return text;
}
bool RecordingDataServices::Connected() {
    return connected;
}

GuidParts RecordingDataServices::NewGuid() {
    return RandomGuid();
}

// Random identifiers, as CoCreateGuid makes them: collisions are as unlikely as there.
GuidParts RandomGuid() {
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> word;
    auto next = [&] { return word(device); };
    GuidParts g;
    g.data1 = static_cast<std::int32_t>(next());
    // One draw serves both Integers: 0x12345678 gives data2 0x5678 and data3 0x1234.
    const auto middle = next();
    g.data2 = static_cast<std::int16_t>(middle & 0xFFFF);
    g.data3 = static_cast<std::int16_t>(middle >> 16);
    for (std::size_t i = 0; i < g.data4.size(); i += 4) {
        const auto w = next();
        for (std::size_t k = 0; k < 4; ++k)
            g.data4[i + k] = static_cast<std::uint8_t>(w >> (8 * k));
    }
    return g;
}

void RecordingDataServices::WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) {
    guildLog.push_back({characterIndex, guild, text});
}
void RecordingDataServices::WriteNewsEntry(const std::string& text) {
    news.push_back(text);
}
// Only counts the call; bountiesAdded keeps its entries, so a test sees additions from before and
// after a reset.
void RecordingDataServices::ResetBountyTable() {
    ++bountyResets;
}

// Serves `bountyTemplates` as the bounty data file would: a number beyond them reads
// nothing and still succeeds.
int RecordingDataServices::ReadBountyTemplate(int number, BountyTemplate& templ) {
    if (!bountyRecordsAvailable) return -1;
    // Beyond the list `templ` keeps what the caller passed in: with three templates, number 3
    // returns 0 and changes nothing. The sign is tested first because the cast would turn a
    // negative number into a huge one.
    if (number >= 0 && static_cast<std::size_t>(number) < bountyTemplates.size())
        templ = bountyTemplates[static_cast<std::size_t>(number)];
    return 0;
}
void RecordingDataServices::AddBountyFromTemplate(const BountyTemplate& templ) {
    bountiesAdded.push_back(templ);
}
int RecordingDataServices::WriteBountyFile() {
    // Counted before the answer is chosen, so failed writes show up as well.
    ++bountyFileWrites;
    return bountyRecordsAvailable ? 0 : -1;
}
int RecordingDataServices::InstallSystem(const std::string& packedFilePath) {
    installs.push_back(packedFilePath);
    return installResult;
}

// The reference holds only while this object is installed; fetch it anew after SetDataServices.
DataServices& Services() {
    return *Current();
}

// Ownership of the old object passes to the caller, who can put it back later or let it be
// destroyed. `services` must not be null, since Services() dereferences it unchecked.
std::unique_ptr<DataServices> SetDataServices(std::unique_ptr<DataServices> services) {
    auto previous = std::move(Current());
    Current() = std::move(services);
    return previous;
}

RecordingDataServices& UseRecordingServices() {
    auto recorder = std::make_unique<RecordingDataServices>();
    // Taken before the move, which hands over the pointer but leaves the object in place. The
    // previous services are destroyed here because the returned pointer is dropped.
    auto& ref = *recorder;
    SetDataServices(std::move(recorder));
    return ref;
}

} // namespace vx
