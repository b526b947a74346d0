// Recording fakes of what the data layer asks of the parts above it: the world's records,
// the installer of packed systems and fixed identifiers, and DataLinkFakes, which installs
// one recorder for each service the data layer reaches for the life of a fixture.
#pragma once

#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/front_end_hooks.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "tests/support/service_fakes.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

// The world's records: every entry kept. The bounty records answer "not available" (-1)
// until `bountyRecordsAvailable`; then ReadBountyTemplate serves `bountyTemplates` as the
// bounty data file would (a number beyond them reads nothing and still succeeds). The
// bounty table and index keep the slot's answers. The item kinds in `foundBefore` were found
// before.
class RecordingWorldRecords : public vx::WorldRecordsLink {
  public:
    struct GuildLogEntry {
        int characterIndex = 0;
        int guild = 0;
        std::string text;
    };
    struct LibraryRecord {
        int characterIndex = 0, tableRow = 0, idLevel = 0, monster = 0;
        bool countFind = false;
        bool operator==(const LibraryRecord&) const = default;
    };
    struct MonsterLibraryRecord {
        std::vector<std::uint8_t> subGroupImage;
        int killed = 0, flag = 0, third = 0, character = 0;
        bool operator==(const MonsterLibraryRecord&) const = default;
    };

    std::vector<GuildLogEntry> guildLog;
    std::vector<std::string> news;
    int bountyResets = 0;
    std::vector<vx::BountyTemplate> bountyTemplates;
    bool bountyRecordsAvailable = false;
    std::vector<vx::BountyTemplate> bountiesAdded;
    int bountyFileWrites = 0;
    std::vector<LibraryRecord> libraryRecords;
    std::vector<MonsterLibraryRecord> monsterLibraryRecords;
    std::vector<std::int16_t> foundBefore;

    void WriteGuildLogEntry(int characterIndex, int guild, const std::string& text) override {
        guildLog.push_back({characterIndex, guild, text});
    }
    void WriteNewsEntry(const std::string& text) override { news.push_back(text); }
    void ResetBountyTable() override { ++bountyResets; }
    int ReadBountyTemplate(int number, vx::BountyTemplate& templ) override {
        if (!bountyRecordsAvailable) return -1;
        if (number >= 0 && static_cast<std::size_t>(number) < bountyTemplates.size())
            templ = bountyTemplates[static_cast<std::size_t>(number)];
        return 0;
    }
    void AddBountyFromTemplate(const vx::BountyTemplate& templ) override { bountiesAdded.push_back(templ); }
    int WriteBountyFile() override {
        ++bountyFileWrites;
        return bountyRecordsAvailable ? 0 : -1;
    }
    bool ItemFoundBefore(std::int16_t number) override {
        return std::find(foundBefore.begin(), foundBefore.end(), number) != foundBefore.end();
    }
    void RecordItemInLibrary(int characterIndex, int tableRow, int idLevel, int monster,
                             bool countFind) override {
        libraryRecords.push_back({characterIndex, tableRow, idLevel, monster, countFind});
    }
    void RecordMonsterInLibrary(std::vector<std::uint8_t>& subGroupImage, int killed, int flag, int third,
                                int character) override {
        monsterLibraryRecords.push_back({subGroupImage, killed, flag, third, character});
    }
};

// The installer of packed systems: every path kept, answered with `result` (-1 not installed).
class RecordingSystemInstaller : public vx::SystemInstaller {
  public:
    std::vector<std::string> installs;
    int result = -1;
    int InstallSystem(const std::string& packedFilePath) override {
        installs.push_back(packedFilePath);
        return result;
    }
};

// Identifiers set by the test.
class FixedIdentifiers : public vx::IdentifierSource {
  public:
    vx::GuidParts next;
    vx::GuidParts NewGuid() override { return next; }
};

// One recorder in each slot the data layer asks: the loading window, the welcome screen's
// label, the message log, the game's boxes, the world's records and the installer. A member
// of a fixture; each slot gets its previous service back when the fixture ends.
struct DataLinkFakes {
    RecordingLoadingWindow loading;
    RecordingLoadingLabel loadingLabel;
    RecordingMessageLog log;
    RecordingMessageBoxes messageBoxes;
    RecordingWorldRecords records;
    RecordingSystemInstaller installer;

  private:
    vx::ScopedService<vx::LoadingWindowHooks> loadingSlot_{loading};
    vx::ScopedService<vx::FrontEndHooks> loadingLabelSlot_{loadingLabel};
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log};
    vx::ScopedService<vx::MessageBoxes> messageBoxesSlot_{messageBoxes};
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{records};
    vx::ScopedService<vx::SystemInstaller> installerSlot_{installer};
};

} // namespace vxtest
