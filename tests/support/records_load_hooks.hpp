// The system load's hooks as the client's wiring has them for the records (a new world's story
// index, the bounty board read whole when there is one, the records files judged), with the
// files of the subsystems a test does not run only checked: the language table, the monster
// groups and a board that no generator made.
#pragma once

#include "client/data/data_paths.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/story_news.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "platform/vbrt/files.hpp"

namespace vxtest {

class RecordsLoadHooks : public vx::SystemLoadHooks {
  public:
    int LoadLanguages() override { return vx::CheckLanguagesFile(); }
    int QVReadMonGroupFile() override { return vx::CheckMonsterGroupsFile(); }
    int qvWriteStoryIndex(std::int16_t index, bool current) override {
        return vx::qvWriteStoryIndex(index, current);
    }
    int qvReadBountyFile() override {
        if (!vb::FileExists(vx::sysGetFileName(vx::kGameBountiesFile))) return vx::CheckBountyBoardFile();
        return vx::qvReadBountyFile();
    }
    std::string RecordsFileProblem(const std::string& name) override { return vx::RecordsFileProblem(name); }
};

} // namespace vxtest
