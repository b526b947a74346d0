/*
 * Runs the billboard window, which shows bounties (billboardMode_ 0) or news (1) in one list,
 * personal messages in a second and the chosen text at the side. In internet play a request goes
 * to the server, the answers gather in RecordReplies(), and two timers move new ones into the
 * lists; otherwise bounties come from the local table and news from the local news file. Loading
 * resets the state and activation fills the lists. Server lists keep a key vector beside them,
 * where position n belongs to line n, so lines and keys must be added and removed together.
 */
#include "client/screens/records/frm_billboard.hpp"
#include "client/foundation/text_rules.hpp"

#include "client/data/system_identity.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/bounty_generator.hpp"
#include "client/records/record_classes.hpp"
#include "client/records/record_replies.hpp"
#include "client/records/records_file_checks.hpp"
#include "client/records/reply_wait.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/records/billboard_rewards.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <charconv>
#include <map>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmBillboard";
// The low byte is red and the high byte blue: 0xC0 is the blue 192, and the two 0xFF bytes are
// green and red.
constexpr std::uint32_t kPaleYellow = 0xC0FFFF; // RGB 255, 255, 192

// One button's place, tool tip and first visibility. The constructor uses the place, while
// FormLoad applies the tool tip and visibility again on each load.
struct ButtonPlace {
    float left, top, width, height;
    const char* toolTip;
    bool shownAtStart;
};

// The row number is the button's index, which a click casts to BillboardCommand and FormLoad turns
// into a picture number. Moving a row therefore changes what the button does and shows; the
// numbers passed to ShowButton depend on this order too.
constexpr ButtonPlace kButtons[10] = {
    {7005, 4935, 1245, 870, "Exit Billboard", true},
    {1455, 1635, 1245, 870, "Delete Bounty", true},
    {2565, 4005, 1245, 885, "Delete Message", false},
    {2160, 4935, 1245, 855, "Switch to News", true},
    {3750, 4935, 1245, 885, "Show Player Bounties", false},
    {2700, 1635, 1260, 885, "Post a Bounty", false},
    {5385, 4950, 1245, 870, "Show Random Bounties", true},
    {195, 1635, 1245, 870, "Reply to Bounty", true},
    {150, 4005, 1275, 885, "Send Message", false},
    {585, 4935, 1245, 870, "Send Message to Server Admin", false},
};

// The party plays in internet play: the bounties are the server's.
bool InternetParty() {
    return Users().MultiplayerGame();
}

// Connected now: the news are the server's.
bool Connected() {
    return Users().MultiplayerMode();
}

std::string ItemKindName(std::int16_t number) {
    // A negative row means the number is unknown to the item table; the line then shows a
    // placeholder instead of failing.
    const int row = FindItemIndex(number);
    return row < 0 ? std::string("<!unavailable!>") : ItemKind(row).Name;
}

std::string MonsterKindName(std::int16_t id) {
    const int row = monGetTypeIndex(id);
    return row < 0 ? std::string("<!unavailable!>") : MonsterKind(row).Name;
}

// Builds the line from what is wanted, an optional level and what is offered. A companion wanted
// on level 2 for another companion plus gold reads "Return with Wolf on lev 2, offering one Bear
// and gold."
std::string LocalBountyLine(const BountyRecord& b) {
    std::string line;
    if (b.WantedKind == kWantedItem)
        line = "Seeking " + ItemKindName(b.WantedId);
    else if (b.WantedKind == kWantedKill)
        line = "Kill " + MonsterKindName(b.WantedId);
    else if (b.WantedKind == kWantedCompanion)
        line = "Return with " + MonsterKindName(b.WantedId);
    if (b.Level > 0) line += " on lev " + std::to_string(b.Level);
    line += ", ";
    if (b.OfferedKind == kOfferedItem)
        line += "offering " + WithArticle(ItemKindName(b.OfferedId));
    else if (b.OfferedKind == kOfferedCompanion)
        line += "offering one " + MonsterKindName(b.OfferedId);
    else if (b.OfferedKind == kOfferedGold)
        line += "offering Gold.";
    // When gold is the offered kind it has been named already, so the ending is left out. The
    // amount is not shown in either case.
    if (b.Gold > 0 && b.OfferedKind != kOfferedGold) line += " and gold.";
    return line;
}

std::string NewsLine(const std::string& text) {
    std::string line = vb::Left(text, kNewsLineLength);
    // A line that fills the limit gets three dots, so a list line is at most kNewsLineLength + 3
    // characters long.
    if (static_cast<int>(line.size()) == kNewsLineLength) line += "...";
    return line;
}

// The keys of a reply collection not shown yet, in the order of their numbers.
template <class Map>
std::vector<std::string> NewKeys(const Map& collection, const std::set<std::string>& shown) {
    // The keys are numbers held as text, and as text "10" sorts before "9". Pairing each key with
    // its number makes the sort numeric, with the text deciding between equal numbers.
    std::vector<std::pair<long long, std::string>> keys;
    for (const auto& [key, value] : collection) {
        if (shown.count(key) != 0) continue;
        // A key that does not start with a number leaves n at 0 and so sorts with the zeros; it is
        // still returned.
        long long n = 0;
        std::from_chars(key.data(), key.data() + key.size(), n);
        keys.emplace_back(n, key);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> ordered;
    for (auto& [n, key] : keys)
        ordered.push_back(std::move(key));
    return ordered;
}

std::string MessageLine(const clsBaseMessage& m) {
    return m.Time + " From " + m.CharacterName + " (" + m.UserName + ")";
}

} // namespace

// Sets up what lasts as long as the object: places, colours, timers and handlers. Contents and
// button visibility are set again in FormLoad. The handlers capture this, so the form must not be
// moved in memory.
FrmBillboard::FrmBillboard() : CityScreenBase("frmBillboard") {
    Move(0, 0, 8715, 5910);
    const auto listStyle = [](forms::Control& list) {
        list.SetForeColor(kYellow);
        list.SetBackColor(0);
        list.SetFontName("MS Sans Serif");
        list.SetFontSize(8.25F);
    };
    // The count sits below the list, not on its lines.
    RTVListBounties.Move(285, 285, 3615, 1020);
    listStyle(RTVListBounties);
    RTVListMessages.Move(285, 2595, 3615, 1260);
    listStyle(RTVListMessages);
    RTVListTextInfo.Move(4440, 300, 3915, 4425);
    listStyle(RTVListTextInfo);
    RTVListTextInfo.SetMultiLine(true);
    RTVListTextInfo.SetLocked(true);
    RTVListTextInfo.SetBorderStyle(0);
    lblBounties.Move(285, 1320, 3450, 195);
    lblBounties.SetForeColor(kPaleYellow);
    lblBounties.SetBackStyle(0);
    lblLoading.Move(315, 30, 3000, 270);
    lblLoading.SetCaption("Loading...");
    lblLoading.SetForeColor(kYellow);
    lblLoading.SetFontName("Arial");
    lblLoading.SetFontSize(8.25F);
    lblLoading.SetFontBold(true);
    lblLoading.SetBackStyle(0);
    lblLoading.SetVisible(false);
    lblNumMessages.Move(1320, 30, 4710, 255);
    lblNumMessages.SetForeColor(kWhite);
    lblNumMessages.SetFontName("Arial");
    lblNumMessages.SetFontSize(8.25F);
    lblNumMessages.SetFontBold(true);
    lblNumMessages.SetBackStyle(0);
    for (int i = 0; i < 10; ++i) {
        const auto& p = kButtons[i];
        auto& button = imgCommand.Add(i);
        button.Move(p.left, p.top, p.width, p.height);
        button.SetStretch(true);
        button.SetVisible(p.shownAtStart);
    }
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick,
                      [this](int index) { Command(static_cast<BillboardCommand>(index)); });
    timLoadNews.SetInterval(250);
    // Both timers start switched off. They run only once a server request or a longer local news
    // list needs them, and they add lines to the same list, which is why switching views stops one
    // or the other.
    timLoadNews.SetEnabled(false);
    timLoadBounties.SetInterval(2000);
    timLoadBounties.SetEnabled(false);
    timLoadNews.OnTimer = [this] { NewsTick(); };
    timLoadBounties.OnTimer = [this] { BountiesTick(); };
    RTVListBounties.OnClick = [this] { BountyLineClick(); };
    RTVListMessages.OnClick = [this] { MessageLineClick(); };
    OnKeyDown = [this](int& keyCode, int shift) {
        if (keyCode == keys::kEscape) {
            // Clearing the code marks Escape as used up. Returning at once keeps ScreenKeyDown
            // from acting on a screen that has just been unloaded.
            keyCode = 0;
            Close();
            return;
        }
        ScreenKeyDown(keyCode, shift);
    };
    OnLoad = [this] { FormLoad(); };
    OnUnload = [this](int&) { FormUnload(); };
    OnActivate = [this] { FormActivate(); };
    // Command opens the posting window through this member instead of calling RunGameDialog
    // itself.
    RunDialog = [](forms::Form& form) { RunGameDialog(form); };
    // After a bounty is sent the whole list is asked for again, so the new one appears under the
    // number the server's reply gives it.
    post_.OnBountySent = [this] {
        modmpGetBounties();
        timLoadBounties.SetEnabled(true);
    };
}

void FrmBillboard::Close() {
    Unload();
    // Hiding would load the form again; the city only takes the focus back.
    FocusCityView(this);
}

void FrmBillboard::FormLoad() {
    try {
        SetMousePointer(forms::vbHourglass);
        numBounties_ = 0;
        numMessages_ = 0;
        numNews_ = 0;
        // FormActivate passes this on to modSwitchMode, so a fresh load starts on the bounties.
        billboardMode_ = 0;
        bountyKeys_.clear();
        messageKeys_.clear();
        // The shown sets are emptied together with the lists. A key left behind would make
        // BountiesTick take its entry for one already listed and skip it.
        shownBounties_.clear();
        shownMessages_.clear();
        newsKeys_.clear();
        RTVListBounties.Clear();
        RTVListMessages.Clear();
        RTVListTextInfo.SetText("");
        RTVListBounties.SetEnabled(true);
        RTVListMessages.SetVisible(true);
        lblLoading.SetVisible(false);
        lblNumMessages.SetCaption("");
        ComposeBackground(kBillboardCityPicture);
        for (int i = 0; i < 10; ++i) {
            // Picture numbers go up in steps of two per button: button 0 starts at
            // kBillboardButtonPicture, button 3 at that number plus 6.
            ShowPictureButton(imgCommand(i), kBillboardButtonPicture + 2 * i, kButtons[i].toolTip);
            // modSwitchMode and modInitializeControls change the visibility, so it goes back to
            // the table's values here.
            imgCommand(i).SetVisible(kButtons[i].shownAtStart);
        }
        FitIntoMainWindow(true);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Load");
    }
    // Outside the try block, so the hourglass also goes away after an error.
    SetMousePointer(0);
}

void FrmBillboard::FormUnload() {
    try {
        // The posting and message windows belong to this form and may never have been opened, so
        // each is asked whether it is loaded first.
        if (post_.Loaded()) post_.Unload();
        if (message_.Loaded()) message_.Unload();
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Unload");
    }
}

void FrmBillboard::FormActivate() {
    try {
        // Runs before the mode switch so that claimed bounties are settled before the list is
        // built. Activation can happen again while the form is loaded; the current mode is kept
        // and its contents are loaded anew.
        modInitializeControls();
        qvcharUpdateTime();
        modSwitchMode(billboardMode_);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "Form_Activate");
    }
}

void FrmBillboard::ShowButton(int index, bool shown) {
    imgCommand(index).SetVisible(shown);
}

bool FrmBillboard::modInitializeControls() {
    try {
        if (InternetParty()) {
            lblLoading.SetVisible(true);
            timLoadBounties.SetEnabled(true);
            // These are Post a Bounty, Send Message to Server Admin, Delete Message and Send
            // Message, which the table hides at the start and which need a server.
            for (int b : {5, 9, 2, 8})
                ShowButton(b, true);
        } else {
            // Claims come first: paying or declining one removes it from the table, and the list
            // built next must match the table line for line.
            modCheckBounty();
            modLoadBounties();
            RTVListMessages.SetVisible(false);
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modInitializeControls");
    }
    // The result is true even after a reported error, so it does not tell a caller whether the
    // setup worked.
    return true;
}

// Stores the mode, shows the buttons that fit it and starts loading. Modes other than 0 and 1 are
// only stored. The mode is set first because clicks on the list read it to decide what a line
// stands for.
void FrmBillboard::modSwitchMode(int mode) {
    try {
        billboardMode_ = mode;
        if (mode == 0) {
            // NewsTick writes into the same list, so it must stop before bounties go in, or news
            // lines would appear among them.
            timLoadNews.SetEnabled(false);
            ShowButton(7, true);
            ShowButton(1, true);
            ShowButton(6, false);
            ShowButton(4, false);
            ShowButton(3, true);
            if (InternetParty()) {
                modmpGetBounties();
                modmpGetMessages();
            } else {
                modLoadBounties();
            }
        } else if (mode == 1) {
            ShowButton(7, false);
            ShowButton(1, false);
            // Exactly one of these two buttons leads back to the bounties. Both run the same
            // command; only the picture and tool tip differ.
            ShowButton(4, Connected());
            ShowButton(6, !Connected());
            ShowButton(3, false);
            modLoadNews();
        }
        // Selects the first line when there is one. After a server request the list is still
        // empty, since its lines arrive with later timer ticks, so nothing is selected then.
        if ((mode == 0 || mode == 1) && RTVListBounties.ListCount() > 0) RTVListBounties.SetListIndex(0);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modSwitchMode");
    }
}

// Adds one line per bounty in table order, so a line number is also a table index.
// BountyLineClick, DeleteBountyCommand and ReplyCommand rely on this; sorting or filtering here
// would make them act on the wrong bounty.
void FrmBillboard::modLoadBounties() {
    try {
        RTVListBounties.Clear();
        const auto& state = Bounties();
        if (state.Empty()) {
            RTVListBounties.AddItem("<NONE>");
            // The placeholder line stands for no bounty, so the list is disabled to keep it from
            // being chosen.
            RTVListBounties.SetEnabled(false);
        } else {
            // A list left disabled by "<NONE>" takes lines again.
            RTVListBounties.SetEnabled(true);
            for (const auto& bounty : state.BountyTable)
                RTVListBounties.AddItem(LocalBountyLine(bounty));
        }
        const std::size_t count = state.Empty() ? 0 : state.BountyTable.size();
        lblBounties.SetCaption(std::string(count == 1 ? "There is " : "There are ") +
                               CountOf(count, "bounty", "bounties"));
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modLoadBounties");
    }
}

// Starts the server list from nothing. The old replies, lines, keys and shown set are all dropped
// before the request goes out, so an answer cannot be cleared by mistake and none is taken for one
// already shown.
bool FrmBillboard::modmpGetBounties() {
    try {
        RecordReplies().BillboardBounties.clear();
        timLoadNews.SetEnabled(false);
        RTVListBounties.Clear();
        RTVListBounties.SetEnabled(true);
        numBounties_ = 0;
        bountyKeys_.clear();
        shownBounties_.clear();
        LinkToServer().Send(msg::BountiesRequest{});
        timLoadBounties.SetEnabled(true);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modmpGetBounties");
    }
    return true;
}

// Drops the old replies and asks again, but leaves the list, messageKeys_ and shownMessages_
// alone. A message that arrives again under a key already shown is therefore not listed twice.
bool FrmBillboard::modmpGetMessages() {
    try {
        RecordReplies().BillboardMessages.clear();
        LinkToServer().Send(msg::PersonalMessagesRequest{});
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modmpGetMessages");
    }
    return true;
}

std::string FrmBillboard::modmpGetBountyString(const clsBounty& bounty) {
    try {
        // Names one side of the bounty, and serves both the wanted and the offered side. Kinds
        // other than item and gold give "<UNKNOWN>".
        const auto part = [](BountyGoods kind, std::int32_t value) -> std::string {
            if (kind == BountyGoods::Item) {
                const int row = FindItemIndex(static_cast<std::int16_t>(value));
                // The second test catches numbers too big for 16 bits: 65541 would be cut to 5 and
                // name the wrong item, but 5 does not equal 65541, so it is refused.
                if (row < 0 || value != static_cast<std::int16_t>(value))
                    vb::Raise(vb::ErrSubscript, "No item kind has the number " + std::to_string(value));
                return ItemKind(row).Name;
            }
            if (kind == BountyGoods::Gold) return std::to_string(value) + " Gold";
            return "<UNKNOWN>";
        };
        return "Seeking " + part(bounty.Wanted, bounty.WantedValue) + ", Offering " +
               part(bounty.Offered, bounty.OfferedValue);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modmpGetBountyString");
        // The empty text tells BountiesTick that the line could not be built, and it shows
        // "!ERROR!" instead. The bounty keeps its line, so the key vector still matches.
        return {};
    }
}

// Each tick moves replies not listed yet into the two lists and refreshes the counts. The timer
// keeps running afterwards, because the replies may come in over several ticks and nothing here
// marks the last one.
void FrmBillboard::BountiesTick() {
    try {
        const auto& replies = RecordReplies();
        const auto newBounties = NewKeys(replies.BillboardBounties, shownBounties_);
        if (newBounties.empty()) {
            // A tick without new bounties is taken as the end of loading, though new messages
            // below can switch the label on again.
            lblLoading.SetVisible(false);
        } else {
            lblLoading.SetVisible(true);
            for (const auto& key : newBounties) {
                const clsBounty& bounty = replies.BillboardBounties.at(key);
                std::string line = modmpGetBountyString(bounty);
                RTVListBounties.AddItem(line.empty() ? std::string("!ERROR!") : line);
                // Pushed right after its line is added, so bountyKeys_[n] belongs to line n.
                // Clicks turn this number back into text to find the reply, so the collection's
                // key has to be the same number as text.
                bountyKeys_.push_back(bounty.BountyID);
                shownBounties_.insert(key);
            }
        }
        lblBounties.SetCaption(
            std::string(replies.BillboardBounties.size() == 1 ? "There is " : "There are ") +
            CountOf(static_cast<long long>(replies.BillboardBounties.size()), "bounty", "bounties"));
        if (replies.BillboardMessages.empty()) {
            lblNumMessages.SetCaption("You have no messages waiting for you.");
        } else {
            const auto newMessages = NewKeys(replies.BillboardMessages, shownMessages_);
            if (!newMessages.empty()) {
                lblLoading.SetVisible(true);
                for (const auto& key : newMessages) {
                    const clsBaseMessage& message = replies.BillboardMessages.at(key);
                    RTVListMessages.AddItem(MessageLine(message));
                    messageKeys_.push_back(message.MessageID);
                    shownMessages_.insert(key);
                }
            }
            lblNumMessages.SetCaption("You have " + std::to_string(replies.BillboardMessages.size()) +
                                      " messages waiting for you!");
        }
        numBounties_ = static_cast<int>(bountyKeys_.size());
        numMessages_ = static_cast<int>(replies.BillboardMessages.size());
    } catch (const std::exception& error) {
        ReportException(error, kModule, "timLoadBounties_Timer");
    }
}

void FrmBillboard::modLoadNews() {
    try {
        RTVListBounties.Clear();
        RTVListBounties.SetEnabled(true);
        newsKeys_.clear();
        shownNews_.clear();
        if (Connected()) {
            // The open mark must be set before the request goes out. NewsTick waits while it
            // stands, and a count left from an earlier visit would otherwise pass for the answer.
            RecordReplies().NewsCountReply = kNewsCountOpen;
            numNews_ = 0;
            newsAsked_ = 0;
            newsTries_ = 0;
            LinkToServer().Send(msg::BillboardNewsCountRequest{});
            timLoadNews.SetEnabled(true);
            // BountiesTick adds to this same list, so it has to rest while news are shown.
            timLoadBounties.SetEnabled(false);
            return;
        }
        numNews_ = qvGetNumNewsEntries();
        if (const std::string problem = RecordsFileProblem(kNewsFile); !problem.empty()) {
            // Said in the list itself: the message log alone would leave an empty board.
            numNews_ = 0;
            RTVListBounties.AddItem(kNewsDamagedText);
            RTVListBounties.SetEnabled(false);
        } else if (numNews_ <= 0) {
            RTVListBounties.AddItem("<ERROR! NO NEWS!>");
            RTVListBounties.SetEnabled(false);
        } else {
            // Local news are listed from the highest entry down. With five entries, entry 5 is
            // added here at once and NewsTick adds 4, 3, 2 and 1, one per tick, so a long file
            // does not hold up the window.
            newsLoadEntry_ = numNews_;
            RTVListBounties.AddItem(NewsLine(qvReadNewsEntry(static_cast<std::int16_t>(newsLoadEntry_))));
            RTVListBounties.SetItemData(RTVListBounties.NewIndex(), newsLoadEntry_);
            RTVListBounties.SetListIndex(0);
            if (numNews_ > 1) {
                timLoadNews.SetEnabled(true);
                lblLoading.SetVisible(true);
            }
        }
        lblBounties.SetCaption(ThereAre(std::max(numNews_, 0), "news entry", "news entries"));
    } catch (const std::exception& error) {
        ReportException(error, kModule, "modLoadNews");
    }
}

// Asks for one entry without flooding the server, as NewsTick calls this on each tick until the
// entry arrives. A new entry is requested at once; the same one again only after
// kNewsRetrySeconds, and at most kNewsTries times in all. modLoadNews sets newsAsked_ to 0, which
// matches no entry because they count from 1.
void FrmBillboard::AskNewsEntry(int entry) {
    const double now = vb::MonotonicSeconds();
    if (entry != newsAsked_) {
        newsAsked_ = entry;
        newsTries_ = 0;
    } else if (newsTries_ >= kNewsTries || now - newsAskedAt_ < kNewsRetrySeconds) {
        return;
    }
    LinkToServer().Send(msg::NewsEntryRequest{entry});
    newsAskedAt_ = now;
    ++newsTries_;
}

// With a connection this asks for the next missing entry and lists what has arrived; without one
// it adds the next local entry and stops at the first.
void FrmBillboard::NewsTick() {
    try {
        if (Connected()) {
            const auto& replies = RecordReplies();
            if (replies.NewsCountReply == kNewsCountOpen) return;
            const auto& cache = replies.NewsInfoCache;
            // Entries are fetched one after another, and the cache size says which is next: with a
            // count of 3 and one entry cached, entry 2 is asked for. Once three are cached no more
            // requests go out.
            if (static_cast<int>(cache.size()) < replies.NewsCountReply)
                AskNewsEntry(static_cast<int>(cache.size()) + 1);
            // The pointers lead into the reply cache and are used only within this tick, so
            // nothing is kept that a later reply could make invalid.
            std::vector<std::pair<std::int16_t, const clsNewsInfo*>> arrived;
            // The cache can already hold entries from an earlier visit. shownNews_ was emptied by
            // modLoadNews, so those are listed again without another request.
            for (const auto& [key, info] : cache)
                if (shownNews_.count(info.NewsIndex) == 0) arrived.emplace_back(info.NewsIndex, &info);
            std::sort(arrived.begin(), arrived.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [index, info] : arrived) {
                RTVListBounties.AddItem(info->NewsString.empty() ? std::string("!ERROR!") : info->NewsString);
                RTVListBounties.SetItemData(RTVListBounties.NewIndex(), index);
                newsKeys_.push_back(index);
                shownNews_.insert(index);
                ++numNews_;
            }
            lblBounties.SetCaption(
                ThereAre(static_cast<long long>(cache.size()), "news entry", "news entries"));
            return;
        }
        // Counts down before reading, since modLoadNews or the tick before has already listed the
        // current entry. From entry 1 it falls to 0, which hides the label and stops the timer.
        --newsLoadEntry_;
        if (newsLoadEntry_ < 1) {
            lblLoading.SetVisible(false);
            timLoadNews.SetEnabled(false);
            return;
        }
        RTVListBounties.AddItem(NewsLine(qvReadNewsEntry(static_cast<std::int16_t>(newsLoadEntry_))));
        RTVListBounties.SetItemData(RTVListBounties.NewIndex(), newsLoadEntry_);
    } catch (const std::exception& error) {
        ReportException(error, kModule, "timLoadNews_Timer");
    }
}

// Shows the full text of the chosen line. What a line number means depends on the mode and the
// source: a position in a key vector, an index into the bounty table, or a line that carries its
// news entry number.
void FrmBillboard::BountyLineClick() {
    try {
        const int line = RTVListBounties.ListIndex();
        if (line < 0) return;
        if (billboardMode_ == 0) {
            if (InternetParty()) {
                if (line >= static_cast<int>(bountyKeys_.size())) return;
                const auto& bounties = RecordReplies().BillboardBounties;
                // The reply is looked up by number, not by position, and a reply that is gone
                // clears the text instead of leaving the previous one standing.
                const auto it = bounties.find(std::to_string(bountyKeys_[static_cast<std::size_t>(line)]));
                RTVListTextInfo.SetText(it == bounties.end() ? std::string()
                                                             : modmpGetBountyInfo(it->second));
                return;
            }
            const auto& state = Bounties();
            // The Empty() test also covers the "<NONE>" line, which has no bounty behind it.
            if (state.Empty() || line >= static_cast<int>(state.BountyTable.size())) return;
            const auto& bounty = state.BountyTable[static_cast<std::size_t>(line)];
            std::string text = bounty.Text;
            if (!bounty.ClaimedBy.empty()) text += "\r\n\r\nAlready completed by " + bounty.ClaimedBy;
            RTVListTextInfo.SetText(text);
        } else if (billboardMode_ == 1) {
            if (Connected()) {
                if (line >= static_cast<int>(newsKeys_.size())) return;
                const auto& cache = RecordReplies().NewsInfoCache;
                const auto it = cache.find(std::to_string(newsKeys_[static_cast<std::size_t>(line)]));
                RTVListTextInfo.SetText(it == cache.end() ? std::string() : it->second.NewsString);
                return;
            }
            // The error lines shown for missing or damaged news carry no entry number, and
            // numNews_ is not positive when they are up.
            if (numNews_ <= 0) return;
            RTVListTextInfo.SetText(
                qvReadNewsEntry(static_cast<std::int16_t>(RTVListBounties.ItemData(line))));
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "RTVListBounties_Click");
    }
}

void FrmBillboard::MessageLineClick() {
    try {
        const int line = RTVListMessages.ListIndex();
        if (line < 0 || line >= static_cast<int>(messageKeys_.size())) return;
        const auto& messages = RecordReplies().BillboardMessages;
        // As with the bounties, the text comes from the reply with this number and is cleared when
        // there is none.
        const auto it = messages.find(std::to_string(messageKeys_[static_cast<std::size_t>(line)]));
        RTVListTextInfo.SetText(it == messages.end() ? std::string() : modmpGetMessageString(it->second));
    } catch (const std::exception& error) {
        ReportException(error, kModule, "RTVListMessages_Click");
    }
}

void FrmBillboard::Command(BillboardCommand command) {
    try {
        switch (command) {
        case BillboardCommand::Exit:
            Close();
            break;
        case BillboardCommand::DeleteBounty:
            DeleteBountyCommand();
            break;
        case BillboardCommand::DeleteMessage:
            DeleteMessageCommand();
            break;
        case BillboardCommand::SwitchToNews:
            modSwitchMode(1);
            break;
        // Both buttons switch to mode 0; whether server or local bounties appear is decided in
        // modSwitchMode.
        case BillboardCommand::ShowPlayerBounties:
        case BillboardCommand::ShowRandomBounties:
            modSwitchMode(0);
            break;
        case BillboardCommand::PostBounty:
            RunDialog(post_);
            break;
        case BillboardCommand::ReplyToBounty:
            ReplyCommand();
            break;
        case BillboardCommand::SendMessage:
            SendMessageCommand();
            break;
        case BillboardCommand::MessageToAdmin:
            message_.PostServerMessage();
            break;
        }
    } catch (const std::exception& error) {
        ReportException(error, kModule, "imgCommand_Click");
    }
}

// The server list and the local table are handled apart. On the server only a bounty posted with
// this installation's identifier can be removed; a local one needs no owner.
void FrmBillboard::DeleteBountyCommand() {
    const int line = RTVListBounties.ListIndex();
    if (line < 0) return;
    if (InternetParty()) {
        if (line >= static_cast<int>(bountyKeys_.size())) return;
        // The number is read before the question, and the request sent afterwards uses it, not the
        // line.
        const std::int32_t id = bountyKeys_[static_cast<std::size_t>(line)];
        const auto& bounties = RecordReplies().BillboardBounties;
        const auto it = bounties.find(std::to_string(id));
        // Without this installation's identifier nothing counts as posted here.
        const std::string own = GetQVGUID();
        if (it == bounties.end() || own.empty() || it->second.QVUID != own) {
            qvMessageBox("You cannot delete bounties that you did not post!", kInformation, "Delete Post");
            return;
        }
        if (qvMessageBox("Are you sure you want to delete this bounty?", kYesNoQuestion, "Delete Bounty") !=
            kYes)
            return;
        // The line and its key are taken out at once so the window answers right away, then the
        // full list is asked for again.
        LinkToServer().Send(msg::DeleteBounty{id});
        RTVListBounties.RemoveItem(line);
        bountyKeys_.erase(bountyKeys_.begin() + line);
        RTVListTextInfo.SetText("");
        modmpGetBounties();
        return;
    }
    const auto& state = Bounties();
    if (state.Empty() || line >= static_cast<int>(state.BountyTable.size())) return;
    const std::int32_t number = state.BountyTable[static_cast<std::size_t>(line)].Number;
    // Holds the bounty generator back until the function returns, so it covers the question as
    // well as the removal and writing.
    BountyTableHold hold;
    if (qvMessageBox("Are you sure you want to delete this bounty?", kYesNoQuestion, "Delete Bounty") != kYes)
        return;
    // The answer deletes the bounty asked about, wherever it stands now.
    const int at = BountyIndexOfNumber(number);
    if (at < 0 || !qvRemoveBountyEntry(at)) return;
    qvWriteBountyFile();
    // Rebuilding the list brings line numbers and table indexes together again after the removal.
    modLoadBounties();
    RTVListTextInfo.SetText("");
}

void FrmBillboard::DeleteMessageCommand() {
    const int line = RTVListMessages.ListIndex();
    if (line < 0 || line >= static_cast<int>(messageKeys_.size())) return;
    if (qvMessageBox("Are you sure you want to delete this personal message?", kYesNoQuestion,
                     "Delete Message") != kYes)
        return;
    // Read the key again: the list may have grown while the question was open.
    const std::int32_t id = messageKeys_.at(static_cast<std::size_t>(line));
    LinkToServer().Send(msg::DeletePersonalMessage{id});
    RTVListMessages.RemoveItem(line);
    // Line and key go together, or the later lines would point to the wrong messages. The key
    // stays in shownMessages_, which keeps BountiesTick from listing the message again while its
    // reply is still in the collection.
    messageKeys_.erase(messageKeys_.begin() + line);
}

void FrmBillboard::SendMessageCommand() {
    const int line = RTVListMessages.ListIndex();
    // Without a chosen message there is nothing to answer, so the button starts a new message
    // instead.
    if (line < 0 || line >= static_cast<int>(messageKeys_.size())) {
        message_.PostNewMessage();
        return;
    }
    const auto& messages = RecordReplies().BillboardMessages;
    const auto it = messages.find(std::to_string(messageKeys_[static_cast<std::size_t>(line)]));
    // A copy is handed on, not a reference into the replies. If the reply is gone, only the
    // message number is filled in and the message window works from that.
    clsBaseMessage chosen;
    if (it != messages.end())
        chosen = it->second;
    else
        chosen.MessageID = messageKeys_[static_cast<std::size_t>(line)];
    // A message that was found but has no sender identifier is treated as coming from the server.
    // Yes writes to the server; No goes on to PostResponse with the same message.
    if (it != messages.end() && chosen.QVUID.empty()) {
        const int answer = qvMessageBox("Do you wish to respond to the Server message?  "
                                        "Answering No will allow you to send a message to another player.",
                                        kYesNoQuestion, "Send Message");
        if (answer == kYes) {
            message_.PostServerMessage();
            return;
        }
    }
    message_.PostResponse(chosen);
}

// The same button has two meanings: in internet play it writes an answer to the bounty's poster,
// otherwise it turns in the local bounty for the active character.
void FrmBillboard::ReplyCommand() {
    const int line = RTVListBounties.ListIndex();
    if (InternetParty()) {
        if (line < 0 || line >= static_cast<int>(bountyKeys_.size())) return;
        const std::int32_t id = bountyKeys_[static_cast<std::size_t>(line)];
        const auto& bounties = RecordReplies().BillboardBounties;
        const auto it = bounties.find(std::to_string(id));
        clsBounty chosen;
        if (it != bounties.end())
            chosen = it->second;
        else
            chosen.BountyID = id;
        message_.PostResponse(chosen);
        return;
    }
    if (line < 0 || billboardMode_ != 0) return;
    // The line number serves as the table index. The list is rebuilt only after a payment, when
    // the entry has left the table; otherwise the bounties stay as listed.
    if (modTurnInBounty(line)) modLoadBounties();
}

namespace {

// The slot is built on the first call and lives until the program ends, so OpenBillboard and
// ReleaseBillboard work on the same window.
PlaceScreenSlot<FrmBillboard>& BillboardInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmBillboard> billboard;
    return billboard;
}

} // namespace

void ReleaseBillboard() {
    BillboardInstance().Release();
}

void CityPlaceScreens::OpenBillboard() {
    BillboardInstance().Show();
}

} // namespace vx::screens
