/*
 * Keeps one record holder per category in a secured file of fixed-size slots and decides when a
 * new value replaces the holder. qvhalCheckRecord drives this: in multiplayer mode it only sends
 * the value to the server, otherwise it reads the stored entry, compares, writes and then
 * announces a change of holder. qvhalReadEntry asks the server or the file depending on the mode,
 * while qvhalWriteEntry works on the local file. The rating functions turn skills and spells into
 * percentages for qvhalGetIndexValue.
 */
#include "client/records/hall_of_records.hpp"

#include <algorithm>
#include <cmath>

#include "client/data/data_paths.hpp"
#include "client/data/record_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

// Indexed by category, the same number that selects the slot in the file, so the order can't
// change on its own. The texts are worded to follow "the record for".
const std::array<std::string_view, kHallRecordCategories> kHallCategoryTexts = {
    "Strongest Character",
    "most Intelligent Character",
    "Wisest Character",
    "Healthiest Character",
    "most Attractive Character",
    "Quickest Character",
    "most powerful creature defeated",
    "most experience",
    "wealthiest character",
    "highest fighting ability",
    "highest spell knowledge && power level",
    "highest thieving ability",
};

namespace {

constexpr double kReadWaitSeconds = 5;
constexpr int kDexterity = 5;
// Skill kinds.
constexpr int kThieving = 0, kBackstabbing = 1, kCriticalHit = 2, kMultipleSwings = 3, kFighting = 4;

std::int64_t EntryPosition(int category) {
    // Refuses a bad category before it becomes a file position inside some other data.
    if (category < 0 || category >= kHallRecordCategories) vb::Raise(vb::ErrSubscript);
    return SecuredDataStart + static_cast<std::int64_t>(kHallRecordSize) * category;
}

std::string HallPath() {
    return sysGetFileName(HallFileName());
}

int ReadConnected(int category, HallRecord& record) {
    auto& replies = RecordReplies();
    // Reset before the request goes out, so an earlier reply isn't taken for this one.
    replies.HallReplyCategory = kReplyWaiting;
    if (!TrySendToServer(msg::HallEntryRequest{category})) return kInvalid;
    const double start = vb::MonotonicSeconds();
    while (true) {
        // Lets incoming messages be handled while the loop waits; the loop itself never fills in
        // the reply.
        DoMPEvents();
        if (replies.HallReplyCategory > kReplyWaiting) {
            record = replies.HallReplyRecord;
            return kDone;
        }
        // Tested after the reply, so an answer that arrives in the last pass still counts.
        if (vb::MonotonicSeconds() - start >= kReadWaitSeconds) return kInvalid;
    }
}

int ReadLocal(int category, HallRecord& record) {
    const std::int64_t position = EntryPosition(category);
    HallRecord read;
    const std::string path = HallPath();
    const int result = ReadSecuredFile(path, [&](std::span<const std::uint8_t> data) {
        auto reader =
            DataReaderAt(data, position, FileNamePart(path), "category " + std::to_string(category));
        Transfer(reader, read);
    });
    // The entry is read into a local first, so the caller's record stays as it was when the read
    // fails.
    if (result == kDone) record = read;
    return result;
}

int WriteLocal(int category, const HallRecord& record) {
    const std::int64_t position = EntryPosition(category);
    DataFile file(HallPath());
    if (!file.Unseal()) {
        file.Close();
        return kUnsealFailed;
    }
    auto data = file.Data();
    // Positions count from the start of the file but Data() starts at SecuredDataStart, so that
    // part is taken off again.
    const auto offset = static_cast<std::size_t>(position - SecuredDataStart);
    // A file too short for the slot is refused before the copy, which would otherwise run past the
    // end of the data.
    if (offset + kHallRecordSize > data.size()) {
        file.Close();
        throw DataError(FileNamePart(file.path()) + ": record 'category " + std::to_string(category) +
                        "' at position " + std::to_string(position) + ": outside the file's data (" +
                        std::to_string(data.size()) + " bytes)");
    }
    // Transfer takes a reference it may change, and the caller's record is const.
    HallRecord copy = record;
    RecordWriter writer;
    Transfer(writer, copy);
    std::copy(writer.bytes().begin(), writer.bytes().end(),
              data.begin() + static_cast<std::ptrdiff_t>(offset));
    file.SetData(data);
    if (!file.Seal()) return kSealFailed;
    file.Close();
    return kDone;
}

// The worth of the monster kind with that ID; 0 for an ID no kind has.
vb::Currency KindWorth(vb::Currency idValue) {
    // The deadliest creature entry holds a monster ID as Currency, so dividing by the scale gives
    // the ID back.
    const auto id = static_cast<int>(idValue / vb::kCurrencyScale);
    if (const auto worth = qvhalGetIndexValue(kDeadliestCreatureCategory, 0, id)) return vb::CCur(*worth);
    return 0;
}

// Experience over every guild the character has joined: its current experience in its
// current guild, the stored experience in the others.
vb::Currency ExperienceSum(int character) {
    const auto& member = Party().Member(character);
    vb::Currency sum = 0;
    // Limited by both the guild table and the character's own list, so neither is read past its
    // end.
    const int guilds = std::min(GuildCount(), static_cast<int>(member.Guilds.size()));
    for (int g = 0; g < guilds; ++g) {
        const auto& guild = member.Guilds[static_cast<std::size_t>(g)];
        if (guild.Level <= 0) continue;
        // With 900 current experience and 300 stored in one other joined guild, the sum is 1200;
        // the figure stored for the current guild is not used.
        sum = vb::CurAdd(sum, g == member.CurrentGuild ? member.Experience : guild.GuildExperience);
    }
    return sum;
}

double RoundHalfEven(double x) {
    return std::nearbyint(x);
}

double FightingRating(int character) {
    return FightingRatingOf(qvcharGetSkill(character, kFighting), qvcharGetSkill(character, kCriticalHit),
                            qvcharGetSkill(character, kBackstabbing),
                            qvcharGetSkill(character, kMultipleSwings));
}

// Rates spell knowledge as a percentage. For each spell the numerator gains the highest level
// known times the log of the best guild level, and the denominator the highest level any guild has
// it at times log 255. Both are rounded to whole numbers at every step. One spell with both levels
// 5 and a best guild level of 10 gives 11.5, so 12, over 27.7, so 28: about 42.9 percent.
double SpellRating(int character) {
    const auto& member = Party().Member(character);
    const int guilds = std::min(GuildCount(), static_cast<int>(SpellTableEntry::kGuildCount));
    double num = 0, den = 0;
    for (int s = 0; s < SpellCount(); ++s) {
        const auto& spell = SpellRow(s);
        int top = 0, known = 0;
        for (int g = 0; g < guilds; ++g) {
            const int level = spell.GuildLevel(static_cast<std::size_t>(g));
            top = std::max(top, level);
            const int joined = g < static_cast<int>(member.Guilds.size())
                                   ? member.Guilds[static_cast<std::size_t>(g)].Level
                                   : 0;
            // A guild level of 9 reaches spells up to level 5 and a level of 8 only up to 4, since
            // 4.5 falls short of 5.
            if (joined > 0 && joined / 2.0 + 0.5 >= level) known = std::max(known, level);
        }
        const int best = GetBestSpellGuildLevel(character, s);
        // The test on best also keeps the logarithm away from zero and negative numbers.
        if (best > 0 && known > 0) num = RoundHalfEven(known * std::log(static_cast<double>(best)) + num);
        den = RoundHalfEven(top * std::log(255.0) + den);
    }
    // A best guild level above 255 could push the sum over its maximum; the cap holds the rating
    // at 100.
    if (num > den) num = den;
    return vb::Div(num, den) * 100;
}

double ThievingRating(int character) {
    const auto& member = Party().Member(character);
    const auto dexterity = vb::IntAdd(member.Attributes[kDexterity], member.AttributeModifiers[kDexterity]);
    std::int16_t t = vb::IntMul(qvcharGetSkill(character, kThieving), dexterity);
    // The product is raised to at least 1, so the rating stays above zero. Skill 100 with
    // dexterity 18 and a modifier of 2 gives 2000, or about 57.1 percent.
    if (t < 1) t = 1;
    return t / 3500.0 * 100;
}

} // namespace

double FightingRatingOf(int fighting, int criticalHit, int backstabbing, int multipleSwings) {
    // Rounding after every addition affects the result. Fighting 80 with 12 in each other skill
    // goes 82.4 to 82, 84.4 to 84, then 86.4 to 86, which is 53.75 percent; rounding once at the
    // end would give 87.
    double t = RoundHalfEven(fighting + 0.2 * criticalHit);
    t = RoundHalfEven(t + 0.2 * backstabbing);
    t = RoundHalfEven(t + 0.2 * multipleSwings);
    return t / 160 * 100;
}

bool HallReadFromServer() {
    return Users().MultiplayerMode() && !IsServer();
}

int qvhalReadEntry(int category, HallRecord& record) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvhalReadEntry"), kInvalid, [&] {
        return HallReadFromServer() ? ReadConnected(category, record) : ReadLocal(category, record);
    });
}

int qvhalWriteEntry(int category, const HallRecord& record) {
    return RunReported(StandardErrorText("modVEXMORRecords", "qvhalWriteEntry"), kInvalid,
                       [&] { return WriteLocal(category, record); });
}

void qvhalCheckRecord(int category, int character, vb::Currency value) {
    RunAndReport(StandardErrorText("modVEXMORRecords", "qvhalCheckRecord"), [&] {
        if (category < 0 || category >= kHallRecordCategories) vb::Raise(vb::ErrSubscript);
        if (Users().MultiplayerMode()) {
            // The value passed in is replaced by the sum over all guilds, here and in the local
            // branch below, so both modes compare the same figure.
            if (category == kExperienceCategory) value = ExperienceSum(character);
            LinkToServer().Send(msg::HallRecordBroken{category, vb::CurrencyText(value)});
            return;
        }
        HallRecord record;
        // A hall that cannot be read is not overwritten nor announced on.
        if (qvhalReadEntry(category, record) != kDone) return;
        bool marked = false;
        if (category == kDeadliestCreatureCategory) {
            // Creatures are compared by worth, since the value is only an ID: kind 12 may well
            // beat kind 300. `marked` then skips the plain comparison of values further down.
            if (KindWorth(value) <= KindWorth(record.Value)) return;
            marked = true;
        } else if (category == kExperienceCategory) {
            value = ExperienceSum(character);
            if (value <= record.Value) return;
        }
        // A tie leaves the earlier holder in place.
        if (value <= record.Value && !marked) return;
        const std::string name = vb::RTrim(ExtractNullString(Party().Member(character).Name));
        // Must be worked out before Holder is overwritten below. A holder who improves their own
        // record is stored without a new announcement.
        const bool sameHolder = vb::RTrim(ExtractNullString(record.Holder)) == name;
        record.Value = value;
        record.Holder = name;
        // The name field is 30 characters wide: shorter names are padded with spaces and longer
        // ones cut.
        record.Holder.resize(30, ' ');
        record.Date = TodayDayNumber();
        // Only a stored record is announced.
        if (qvhalWriteEntry(category, record) != kDone) return;
        if (!sameHolder) qvhalSetRecordMessage(character, category, record);
    });
}

// Only the creature category uses `value` and only the three ratings use `character`. The result
// stays empty for other categories, for an unknown monster ID and after a reported error, so
// callers must test it.
std::optional<double> qvhalGetIndexValue(int category, int character, int value) {
    std::optional<double> result;
    RunAndReport(ErrorTextEndingWith("' occurred in HALL:qvhalGetIndexValue."), [&] {
        switch (category) {
        case kDeadliestCreatureCategory: {
            const int row = monGetTypeIndex(static_cast<std::int16_t>(value));
            if (row >= 0) result = vb::CurToDouble(qvcharGetMonsterWorth(row));
            break;
        }
        // Cases 9 to 11 match the fighting, spell and thieving entries of kHallCategoryTexts.
        case 9:
            result = FightingRating(character);
            break;
        case 10:
            result = SpellRating(character);
            break;
        case 11:
            result = ThievingRating(character);
            break;
        default:
            break;
        }
    });
    return result;
}

bool qvhalSetRecordMessage(int character, int category, const HallRecord& record) {
    RunAndReport(StandardErrorText("modVEXMORRecords", "qvhalSetRecordMessage"), [&] {
        const auto& member = Party().Member(character);
        const std::string name = "\"" + vb::RTrim(ExtractNullString(member.Name)) + "\"";
        // at() raises for a category outside the table, so neither the message nor the guild log
        // entry is made then.
        const std::string text(kHallCategoryTexts.at(static_cast<std::size_t>(category)));
        if (Flags().InGame) {
            // An upper bound above 0 means more than one party member, so the character is named
            // instead of addressed as "You".
            if (Party().UpperBound() > 0)
                LogMessage(name + " just set the record for " + text + "!");
            else
                LogMessage("You have just set the record for " + text + "!");
        }
        // Written even when no game is in progress; only the screen message depends on InGame.
        Service<WorldRecordsLink>().WriteGuildLogEntry(character, member.CurrentGuild,
                                                       name + " set the record for " + text +
                                                           " with a value of " +
                                                           FormatNumberText(record.Value, false) + ".");
    });
    // True even if the announcement failed, as the error has already been reported.
    return true;
}

} // namespace vx
