// The server's answers that requests of the records, the seer and the library wait for, and
// the world events it passes on: a player joining or leaving a monster group, a sound made
// nearby, a spell taught to a guild, a companion coming or going, a text for the player.
// Every field is read before anything changes; the data are stored before the flag.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/language_filter.hpp"
#include "client/foundation/text_rules.hpp"
#include "client/net/server_handlers.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/protocol/messages.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"

namespace vx {
namespace {

constexpr std::size_t kGuildSpellEntryBytes = 6;
constexpr int kGuilds = 16;
constexpr int kStyleInformation = 64;

std::int16_t IntegerAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

float SingleAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    float value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A spell row and a guild of the tables, read from two fields.
void CheckSpellAndGuild(const MessageReader& fields, std::size_t spellField, std::int16_t spell,
                        std::size_t guildField, std::int16_t guild) {
    if (spell < 0 || spell >= Tables().spells.SpellCount)
        fields.Fail(spellField, "spell " + std::to_string(spell) + " outside the spell table");
    if (guild < 0 || guild >= kGuilds || guild >= GuildCount())
        fields.Fail(guildField, "guild " + std::to_string(guild) + " outside the guild table");
}

SpellTableEntry& SpellOf(std::int16_t row) {
    return Tables().spells.SpellTable[static_cast<std::size_t>(row)];
}

} // namespace

void ProcessTavernChatMessage(MessageReader& message) {
    const std::string kind = message.Text(1);
    if (kind != "45" && kind != "46") return;
    const auto notice = msg::Read<msg::TavernNotice>(message);
    // A move to another group names it last.
    if (kind == "46" && !notice.note) message.Fail(4, "no group to move to");
    const std::string key = std::to_string(notice.player);
    const std::int16_t group = kind == "45" ? notice.group.value.value : notice.note->value.value;
    if (HasGameUser(key)) GameUser(key).SetGroup(group);
}

void ProcessStoryChatMessage(MessageReader& message) {
    const std::string sub = message.Text(1);
    RecordRepliesState& replies = RecordReplies();
    if (sub == "0") {
        const auto story = msg::Read<msg::StoryIndex>(message);
        const std::int16_t index = story.index.value;
        if (story.answer == -1) {
            replies.CurrentStoryReply = index;
            return;
        }
        clsStoryInfo& info = replies.StoryInfoCache[std::to_string(index)];
        info.StoryIndex = index;
        info.Exists = story.answer != 0;
        info.Time = vb::MonotonicSeconds();
    } else if (sub == "2") {
        replies.NewsCountReply = msg::Read<msg::NewsCount>(message).count;
    } else if (sub == "3") {
        // A number outside the news is answered with an empty text: the entry is kept, so the
        // waiting read ends with it.
        const auto news = msg::Read<msg::NewsEntry>(message);
        const std::int16_t index = news.number.value;
        const auto [entry, added] = replies.NewsInfoCache.try_emplace(std::to_string(index));
        // A cached news text is never replaced: the answer only renews its age.
        if (added) {
            entry->second.NewsIndex = index;
            entry->second.NewsString = news.text;
        }
        entry->second.Time = vb::MonotonicSeconds();
    }
}

void ProcessSeerMessage(MessageReader& message) {
    const auto answer = msg::Read<msg::SeerAnswer>(message);
    const bool found = static_cast<bool>(answer.found);
    if (found && !answer.position) message.Fail(2, "no place with the place found");
    SeerReplyState& seer = RecordReplies().SeerReply;
    if (found) {
        const std::vector<std::uint8_t>& place = answer.position->bytes;
        seer.Column = IntegerAt(place, 0);
        seer.Row = IntegerAt(place, 2);
        seer.Third = IntegerAt(place, 4);
    }
    seer.Found = found;
    seer.Arrived = true;
}

void ProcessSoundMessage(MessageReader& message) {
    const auto sound = msg::Read<msg::Sound>(message);
    const std::vector<std::uint8_t>& place = sound.place.bytes;
    ObjectWaveOptions options;
    options.location = SoundVector{SingleAt(place, 0), SingleAt(place, 4), SingleAt(place, 8)};
    options.variant = sound.alternative.value;
    // From the server: played here, never sent back.
    options.noBroadcast = true;
    VXSPlayWaveObject(sound.sound.value, options);
}

void ProcessGuildSpellMessage(MessageReader& message) {
    const std::int16_t sub = msg::ReadInteger(message, 1);
    if (sub == 1) {
        const auto taught = msg::Read<msg::SpellTaught>(message);
        const std::int16_t spell = taught.spell.value;
        const std::int16_t guild = taught.guild.value;
        CheckSpellAndGuild(message, 2, spell, 3, guild);
        SpellTableEntry& entry = SpellOf(spell);
        const auto g = static_cast<std::size_t>(guild);
        entry.SetGuildLevel(g, static_cast<std::int16_t>(std::abs(entry.GuildLevel(g))));
        entry.SetGuildValue(g, static_cast<std::int16_t>(std::abs(entry.GuildValue(g))));
        LogMessage("*** Somebody just taught the " + Possessive(GuildRow(guild).Name) +
                   " guild a new spell! ***");
        MainPanes().LoadSpellClasses(Party().ActiveCharacter);
        MainPanes().ShowSpellClasses(0);
    } else if (sub == 0) {
        // A table sent empty ends the message at the sub-code.
        const std::vector<std::uint8_t> table =
            msg::Read<msg::GuildSpellTable>(message).table.value_or(msg::Bytes{});
        if (table.size() % kGuildSpellEntryBytes != 0)
            message.Fail(2, "guild spell table cut inside an entry");
        struct Taught {
            std::int16_t spell, guild, level;
        };
        std::vector<Taught> entries;
        for (std::size_t at = 0; at < table.size(); at += kGuildSpellEntryBytes) {
            const Taught taught{IntegerAt(table, at), IntegerAt(table, at + 2), IntegerAt(table, at + 4)};
            CheckSpellAndGuild(message, 2, taught.spell, 2, taught.guild);
            entries.push_back(taught);
        }
        for (const Taught& taught : entries) {
            SpellTableEntry& entry = SpellOf(taught.spell);
            const auto g = static_cast<std::size_t>(taught.guild);
            // The level as sent: a negative one is a spell the guild does not teach yet.
            entry.SetGuildLevel(g, taught.level);
            entry.SetGuildValue(g, static_cast<std::int16_t>(std::abs(entry.GuildValue(g))));
        }
    }
}

void ProcessHallMessage(MessageReader& message) {
    const std::int16_t sub = msg::ReadInteger(message, 1);
    if (sub != 0 && sub != 1) return;
    const auto hall = msg::Read<msg::HallEntry>(message);
    const std::int16_t category = hall.category.value;
    if (category < 0 || category >= kHallRecordCategories)
        message.Fail(2, "hall category " + std::to_string(category) + " outside the table");
    const HallRecord record = FromMemoryBytes<HallRecord>(hall.record.bytes, {"hall message", "record", 0});
    RecordRepliesState& replies = RecordReplies();
    replies.HallReplyRecord = record;
    // After the record: a waiting read takes the category as the sign of a complete answer.
    replies.HallReplyCategory = category;
    if (sub == 1) qvhalSetRecordMessage(0, category, record);
}

namespace {

// The key names a slot of the owner's character record: nothing else may enter its companions.
int CompanionSlot(const MessageReader& message, std::int32_t key) {
    if (key < 0 || key >= kCompanionSlots)
        message.Fail(3, "companion key " + std::to_string(key) + " outside the record's slots");
    return key;
}

} // namespace

void ProcessCompInfoMessage(MessageReader& message) {
    const std::int16_t sub = msg::ReadInteger(message, 1);
    if (sub == 5) {
        const auto appeared = msg::Read<msg::CompanionAppeared>(message);
        const int key = CompanionSlot(message, appeared.key);
        const std::string owner = std::to_string(appeared.owner);
        if (!HasGameUser(owner)) return;
        const std::vector<std::uint8_t>& image = appeared.image.bytes;
        CompanionEntry entry;
        entry.Name = " ";
        entry.MonsterType = IntegerAt(image, 0);
        entry.Hits = IntegerAt(image, 2);
        entry.MaxHits = IntegerAt(image, 4);
        if (entry.MaxHits == 0) return;
        AddCompanionObject(GameUser(owner), entry, key, true, true);
    } else if (sub == 6) {
        const auto gone = msg::Read<msg::CompanionGone>(message);
        const int key = CompanionSlot(message, gone.key);
        const std::string owner = std::to_string(gone.owner);
        if (!HasGameUser(owner)) return;
        clsUserInfo& user = GameUser(owner);
        const auto found = user.Companions.find(std::to_string(key));
        if (found == user.Companions.end()) return;
        DeleteCompanionObject(user, found->second, true);
        user.Companions.erase(std::to_string(key));
    }
}

void ProcessLibraryMessage(MessageReader& message) {
    if (msg::ReadInteger(message, 1) != 2) return;
    const auto library = msg::Read<msg::LibraryList>(message);
    const std::int16_t kind = library.kind.value;
    const auto& slots = library.records.records;
    if (slots.empty() || (kind != 0 && kind != 1)) return;
    std::vector<LibraryRecord> entries;
    entries.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
        entries.push_back(FromMemoryBytes<LibraryRecord>(
            slots[i].bytes, {"library message", "entry " + std::to_string(i), 0}));
    // The list is the waiting window's sign of an answer: it is put in place whole.
    (kind == 0 ? RecordReplies().MonsterLibraryReply : RecordReplies().ItemLibraryReply) = std::move(entries);
}

void ProcessGameCharMessage(MessageReader& message) {
    const std::int16_t sub = msg::ReadInteger(message, 1);
    if (sub != 0 && sub != 1) return;
    const std::string text = modCheckLanguage(msg::Read<msg::GameMessage>(message).text);
    if (sub == 0)
        qvMessageBox(text, kStyleInformation, "Game Message");
    else
        LogMessage(text);
}

} // namespace vx
