// frmBillboard: the city's notice board. In single play it lists the bounties the game has
// posted (turned in, collected and deleted here) and the local news; for a party of internet
// play it lists the server's bounties and the player's personal messages, posts bounties and
// messages and deletes the player's own, and while connected it lists the server's news.
// The connected lists never wait: one request, then timers add what the replies have brought.
#pragma once

#include "client/screens/city/city_screen_base.hpp"
#include "client/screens/records/frm_billboard_message.hpp"
#include "client/screens/records/frm_billboard_post.hpp"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vx {
class clsBounty;
} // namespace vx

namespace vx::screens {

inline constexpr int kBillboardCityPicture = 907;
inline constexpr int kBillboardButtonPicture = 1130; // button i: 1130 + 2i up, the next down
inline constexpr int kNewsLineLength = 50;
// A news entry that does not come is asked again after 2 seconds, five times at most.
inline constexpr double kNewsRetrySeconds = 2.0;
inline constexpr int kNewsTries = 5;

enum class BillboardCommand : int {
    Exit = 0,
    DeleteBounty = 1,
    DeleteMessage = 2,
    SwitchToNews = 3,
    ShowPlayerBounties = 4,
    PostBounty = 5,
    ShowRandomBounties = 6,
    ReplyToBounty = 7,
    SendMessage = 8,
    MessageToAdmin = 9,
};

class FrmBillboard : public CityScreenBase {
  public:
    FrmBillboard();

    forms::ListBox RTVListBounties{*this, "RTVListBounties"};
    forms::ListBox RTVListMessages{*this, "RTVListMessages"};
    forms::TextBox RTVListTextInfo{*this, "RTVListTextInfo"};
    forms::Label lblBounties{*this, "lblBounties"};
    forms::Label lblLoading{*this, "lblLoading"};
    forms::Label lblNumMessages{*this, "lblNumMessages"};
    forms::ControlArray<forms::Image> imgCommand{*this, "imgCommand"};
    forms::Timer timLoadNews{*this, "timLoadNews"};
    forms::Timer timLoadBounties{*this, "timLoadBounties"};

    // The local bounty table into the upper list.
    void modLoadBounties();
    void modLoadNews();
    bool modTruncateNews() { return true; }
    bool modInitializeControls();
    bool modmpGetBounties();
    bool modmpGetMessages();
    std::string modmpGetBountyString(const clsBounty& bounty);
    void modSwitchMode(int mode);
    // Runs a command as its button's click does.
    void Command(BillboardCommand command);
    // What the window does each time it becomes the active one.
    void FormActivate();

    int BillboardMode() const { return billboardMode_; }
    int NumBounties() const { return numBounties_; }
    void SetNumBounties(int count) { numBounties_ = count; }
    int NumMessages() const { return numMessages_; }
    const std::vector<std::int32_t>& BountyKeys() const { return bountyKeys_; }
    const std::vector<std::int32_t>& MessageKeys() const { return messageKeys_; }

    FrmBillboardPost& PostWindow() { return post_; }
    FrmBillboardMessage& MessageWindow() { return message_; }
    // Shows a dialog window and waits until it is closed (the game's dialog run; tests
    // replace it).
    std::function<void(forms::Form&)> RunDialog;

  private:
    // Unloads the window and gives the city the focus.
    void Close();
    void FormLoad();
    void FormUnload();
    void BountiesTick();
    void NewsTick();
    void BountyLineClick();
    void MessageLineClick();
    void DeleteBountyCommand();
    void DeleteMessageCommand();
    void SendMessageCommand();
    void ReplyCommand();
    void ShowButton(int index, bool shown);
    void AskNewsEntry(int entry);

    int billboardMode_ = 0;
    int numBounties_ = 0;
    int numMessages_ = 0;
    int numNews_ = 0;
    int newsLoadEntry_ = 0;
    std::vector<std::int32_t> bountyKeys_;
    std::vector<std::int32_t> messageKeys_;
    // The server's entries shown so far; the lists only grow by entries not yet shown.
    std::set<std::string> shownBounties_;
    std::set<std::string> shownMessages_;
    std::vector<std::int16_t> newsKeys_;
    std::set<std::int16_t> shownNews_;
    // The news entry asked for last, when, and how often.
    int newsAsked_ = 0;
    double newsAskedAt_ = 0;
    int newsTries_ = 0;
    FrmBillboardPost post_;
    FrmBillboardMessage message_;
};

// Unloads and destroys the billboard the city opened (tests, and before the main window goes).
void ReleaseBillboard();

} // namespace vx::screens
