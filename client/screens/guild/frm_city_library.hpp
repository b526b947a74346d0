// frmCityLibrary: the guild hall's library of recorded item and monster kinds. The entries
// on the left, the chosen entry's text on the right and its picture above the list; alone
// the list comes from the local library, while connected from the game server's answer.
#pragma once

#include "client/data/world_records.hpp"
#include "client/screens/city/city_screen_base.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::screens {

// How long the library waits for the server's list, in seconds.
inline constexpr double kLibraryReplyTimeout = 10.0;
inline constexpr int kLibraryItemMode = 1;
inline constexpr int kLibraryMonsterMode = 2;

class FrmCityLibrary : public CityScreenBase {
  public:
    FrmCityLibrary();

    forms::RTVListText RTVListTextList{*this, "RTVListTextList"};
    forms::RTVListText RTVListTextInfo{*this, "RTVListTextInfo"};
    forms::Image imgGraphic{*this, "imgGraphic"};
    forms::Label lblEntries{*this, "lblEntries"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};

    // Fills the list for the mode; true when it ran to its end. A second request while one
    // waits for the server is refused (false), so two waits never share one answer.
    bool modLoadList();
    // The name under which an item's library entry is listed; "" (reported) when the item
    // is in no table.
    static std::string modGetItemName(const LibraryRecord& record);

    int Mode() const { return mode_; }
    // The item number or monster ID of each line, in the list's order.
    const std::vector<std::int16_t>& EntryIds() const { return entryIds_; }
    bool Waiting() const { return waiting_; }

  private:
    void FormLoad();
    void CommandClick(int index);
    void ListClick();
    void ShowItemPicture(std::int16_t itemNumber);
    void ListLocal(int kind);
    // False when the form was closed or opened anew while the request waited.
    bool ListFromServer(int kind);

    int mode_ = kLibraryItemMode;
    std::vector<std::int16_t> entryIds_;
    bool fromServer_ = false; // the lines are positions in the server's answer
    bool waiting_ = false;
    unsigned loads_ = 0; // counts loads, so a wait outliving its form's load drops its answer
};

// An item picture's file name is only a name: one holding a path or drive part is refused.
bool IsPlainPictureName(const std::string& name);

} // namespace vx::screens
