// What the data layer asks of other parts of the program: the loading window, the
// welcome label, the message log and box, the language filter, the connection flag,
// identifiers, guild log, news and bounty records, and the installer. Those parts install their own
// implementation at start-up; until then the recording default keeps every call so tests can see what was
// asked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

// The 128-bit identifier of CoCreateGuid: a Long, two Integers and eight bytes.
struct GuidParts {
    std::int32_t data1 = 0;
    std::int16_t data2 = 0;
    std::int16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
};

class DataServices {
  public:
    virtual ~DataServices() = default;

    // frmLoading.SetValue(-1), `steps` times.
    virtual void AdvanceLoading(int steps) = 0;
    // Unload frmLoading.
    virtual void UnloadLoadingWindow() = 0;
    // frmWelcome.lblLoading, shown only while the welcome screen is loaded.
    virtual void ShowLoadingLabel(const std::string& text) = 0;
    // qvcharMessage with the default colour.
    virtual void AddMessage(const std::string& text) = 0;
    // qvMessageBox(text, flags, title); returns the answer code.
    virtual int MessageBox(const std::string& text, int flags, const std::string& title) = 0;
    // modCheckLanguage: the text with the filter's words masked while NoLanguage is on.
    virtual std::string CheckLanguage(const std::string& text) = 0;
    // The `Connected` flag of the multiplayer client.
    virtual bool Connected() = 0;
    // CoCreateGuid.
    virtual GuidParts NewGuid() = 0;
    // qvcharWriteGuildLogEntry(character index, guild, text).
    virtual void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) = 0;
    // qvWriteNewsEntry(text).
    virtual void WriteNewsEntry(const std::string& text) = 0;
    // The bounty records: the table made the empty marker; qvReadBountyEntry (0, -2, -3);
    // BountyFromTemplate then qvAddBountyEntry; qvWriteBountyFile (0, -3).
    virtual void ResetBountyTable() = 0;
    virtual int ReadBountyTemplate(int number, BountyTemplate& templ) = 0;
    virtual void AddBountyFromTemplate(const BountyTemplate& templ) = 0;
    virtual int WriteBountyFile() = 0;
    // sysInstallSystem(path of a packed system file): 0 installed.
    virtual int InstallSystem(const std::string& packedFilePath) = 0;
    // qvhalRecordItemInLibrary(character, item table row, identification level, source
    // monster, count a find). Not available until the records owner installs it.
    virtual void RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                                     bool countFind);
    // The bounty records kept by the records owner, not available until it installs them:
    // BountyTable (newest first; one entry of Kind -1 when none is posted), whether a
    // bounty template was used (qvCheckBountyIndex) and listing one as used
    // (qvWriteBountyIndex).
    virtual std::vector<BountyRecord> BountyTable();
    virtual bool CheckBountyIndex(int number);
    virtual void WriteBountyIndex(int number);
    // Writes `killedBy` as the completer of the first bounty with that number (in memory;
    // WriteBountyFile saves it). Not available until the records owner installs it.
    virtual void CompleteBounty(std::int32_t number, const std::string& killedBy);
    // ExpandTextMarkup: cuts one markup of `mode` out of `text` (TakeTextMarkup unless the
    // records replace it): the bracketed number for
    // modes 0, 1 and 5 (-1 none), whether a mark was there for modes 2 to 8 (-1 or 0).
    virtual int ExpandTextMarkup(int mode, std::string& text);
    // qvhalRecordMonsterInLibrary(sub-group, killed, flag, third, character): the library
    // records the sub-group's kind as seen (killed 0) or killed by the character. The
    // sub-group travels as its 44-byte memory image. Until the records owner installs it
    // nothing is recorded: a sighting is kept for the player, and no caller reads it back.
    virtual void RecordMonsterInLibrary(const std::vector<std::uint8_t>& /*subGroupImage*/, int /*killed*/,
                                        int /*flag*/, int /*third*/, int /*character*/) {}
};

// Keeps every call. Results a caller looks at come from the members below; the
// installer and the bounty records answer "not available" (-1) until set otherwise.
class RecordingDataServices : public DataServices {
  public:
    struct Box {
        std::string text;
        int flags = 0;
        std::string title;
    };
    struct GuildLogEntry {
        int characterIndex = 0;
        int guild = 0;
        std::string text;
    };

    int loadingSteps = 0;
    int loadingWindowUnloads = 0;
    std::vector<std::string> loadingLabels;
    std::vector<std::string> messages;
    std::vector<Box> boxes;
    int boxAnswer = 1; // OK
    bool connected = false;
    std::vector<GuildLogEntry> guildLog;
    std::vector<std::string> news;
    int bountyResets = 0;
    std::vector<BountyTemplate> bountyTemplates; // what ReadBountyTemplate serves
    bool bountyRecordsAvailable = false;
    std::vector<BountyTemplate> bountiesAdded;
    int bountyFileWrites = 0;
    std::vector<std::string> installs;
    int installResult = -1;
    struct LibraryRecord {
        int characterIndex = 0, tableRow = 0, idLevel = 0, monster = 0;
        bool countFind = false;
        bool operator==(const LibraryRecord&) const = default;
    };
    std::vector<LibraryRecord> libraryRecords;
    struct MonsterLibraryRecord {
        std::vector<std::uint8_t> subGroupImage;
        int killed = 0, flag = 0, third = 0, character = 0;
        bool operator==(const MonsterLibraryRecord&) const = default;
    };
    std::vector<MonsterLibraryRecord> monsterLibraryRecords;

    void AdvanceLoading(int steps) override;
    void UnloadLoadingWindow() override;
    void ShowLoadingLabel(const std::string& text) override;
    void AddMessage(const std::string& text) override;
    int MessageBox(const std::string& text, int flags, const std::string& title) override;
    std::string CheckLanguage(const std::string& text) override;
    bool Connected() override;
    GuidParts NewGuid() override;
    void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) override;
    void WriteNewsEntry(const std::string& text) override;
    void ResetBountyTable() override;
    int ReadBountyTemplate(int number, BountyTemplate& templ) override;
    void AddBountyFromTemplate(const BountyTemplate& templ) override;
    int WriteBountyFile() override;
    int InstallSystem(const std::string& packedFilePath) override;
    void RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                             bool countFind) override;
    void RecordMonsterInLibrary(const std::vector<std::uint8_t>& subGroupImage, int killed, int flag,
                                int third, int character) override {
        monsterLibraryRecords.push_back({subGroupImage, killed, flag, third, character});
    }
};

// A new random identifier, as CoCreateGuid makes one.
GuidParts RandomGuid();

DataServices& Services();
// Installs the program's implementation; returns the previous one.
std::unique_ptr<DataServices> SetDataServices(std::unique_ptr<DataServices> services);
// Installs a fresh recorder and returns it (tests).
RecordingDataServices& UseRecordingServices();

} // namespace vx
