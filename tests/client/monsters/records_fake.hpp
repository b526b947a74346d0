// The records the monster groups read and write, kept in memory: the posted bounties, the
// used bounty templates, and the text markup of the records' texts.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/support/data_fakes.hpp"

namespace monstertest {

// The single entry of an empty bounty table.
inline vx::BountyRecord NoBounty() {
    vx::BountyRecord none;
    none.WantedKind = -1;
    return none;
}

class RecordsFake : public vxtest::RecordingWorldRecords {
  public:
    std::vector<vx::BountyRecord> bounties{NoBounty()};
    std::set<int> usedTemplates;
    std::vector<std::string> steps; // bounty steps in order
    int tableReads = 0, templateChecks = 0;
    bool tableAvailable = true; // false: the table and the used templates answer "not available"

    RecordsFake() { bountyRecordsAvailable = true; }

    std::vector<vx::BountyRecord> BountyTable() override {
        ++tableReads;
        if (!tableAvailable) return vx::WorldRecordsLink::BountyTable();
        return bounties;
    }
    bool CheckBountyIndex(int number) override {
        ++templateChecks;
        if (!tableAvailable) return vx::WorldRecordsLink::CheckBountyIndex(number);
        return usedTemplates.count(number) != 0;
    }
    void WriteBountyIndex(int number) override {
        steps.push_back("index " + std::to_string(number));
        usedTemplates.insert(number);
    }
    int ReadBountyTemplate(int number, vx::BountyTemplate& templ) override {
        steps.push_back("read " + std::to_string(number));
        return RecordingWorldRecords::ReadBountyTemplate(number, templ);
    }
    void AddBountyFromTemplate(const vx::BountyTemplate& templ) override {
        steps.push_back("add");
        RecordingWorldRecords::AddBountyFromTemplate(templ);
    }
    void CompleteBounty(std::int32_t number, const std::string& killedBy) override {
        steps.push_back("complete " + std::to_string(number) + " " + killedBy);
        for (auto& bounty : bounties)
            if (bounty.Number == number) {
                bounty.ClaimedBy = killedBy;
                break;
            }
    }
    // News that tells a connection's deed: the text as other news, the connection apart.
    std::vector<std::int32_t> newsReporters;
    void WriteReportedNewsEntry(const std::string& text, std::int32_t reporter) override {
        newsReporters.push_back(reporter);
        WriteNewsEntry(text);
    }
    int WriteBountyFile() override {
        steps.push_back("write");
        return RecordingWorldRecords::WriteBountyFile();
    }
};

} // namespace monstertest
