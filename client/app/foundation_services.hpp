// The foundation's part of the program's wiring: the client's error reporter, the services
// the data layer asks of the foundation (the game's box, the message log, the language
// filter, the loading window, the connection flag), the event pump of the forms layer's
// modal waits and the report of errors that escape an event handler.
#pragma once

#include "client/data/data_services.hpp"

#include <memory>

namespace vx {

// The data layer's services: the foundation's own calls here, the rest handed to `others`
// (the parts that own them install theirs there). Without `others` the program has no
// records: nothing is kept (news, guild log, item library), the bounty records answer
// "not available" (-1) and the bounty table raises it.
class FoundationDataServices : public DataServices {
  public:
    explicit FoundationDataServices(std::unique_ptr<DataServices> others);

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
    std::vector<BountyRecord> BountyTable() override {
        return others_ ? others_->BountyTable() : DataServices::BountyTable();
    }
    bool CheckBountyIndex(int number) override {
        return others_ ? others_->CheckBountyIndex(number) : DataServices::CheckBountyIndex(number);
    }
    void WriteBountyIndex(int number) override {
        others_ ? others_->WriteBountyIndex(number) : DataServices::WriteBountyIndex(number);
    }
    void CompleteBounty(std::int32_t number, const std::string& killedBy) override {
        others_ ? others_->CompleteBounty(number, killedBy) : DataServices::CompleteBounty(number, killedBy);
    }
    int ExpandTextMarkup(int mode, std::string& text) override {
        return others_ ? others_->ExpandTextMarkup(mode, text) : DataServices::ExpandTextMarkup(mode, text);
    }
    void RecordMonsterInLibrary(const std::vector<std::uint8_t>& image, int killed, int flag, int third,
                                int character) override {
        if (others_) others_->RecordMonsterInLibrary(image, killed, flag, third, character);
    }

  private:
    std::unique_ptr<DataServices> others_;
};

// Installs all of the above for the client.
void InstallClientFoundation();

} // namespace vx
