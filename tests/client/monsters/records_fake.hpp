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
    // Modes 0 "[n]" and 1 "<n>" give the number (-1 none); 3 "*W*" and 4 "*X*" whether
    // the mark was there (-1 or 0). The markup is cut out.
    int ExpandTextMarkup(int mode, std::string& text) override {
        if (mode == 0 || mode == 1) {
            const char open = mode == 0 ? '[' : '<', close = mode == 0 ? ']' : '>';
            const auto from = text.find(open);
            if (from == std::string::npos) return -1;
            const auto to = text.find(close, from);
            const int number = std::atoi(text.c_str() + from + 1);
            text.erase(from, to == std::string::npos ? std::string::npos : to - from + 1);
            return number;
        }
        const std::string mark = mode == 3 ? "*W*" : "*X*";
        const auto at = text.find(mark);
        if (at == std::string::npos) return 0;
        text.erase(at, mark.size());
        return -1;
    }
};

} // namespace monstertest
