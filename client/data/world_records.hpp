// Records of a world's story, quest and bounty material, its default sketches and
// its hall of records and library, each with its one field list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/data/record_codec.hpp"

namespace vx {

// One mission of the lord's storyline; its texts are Long-counted on file.
struct StoryRecord {
    std::int16_t Spare1 = 0;
    std::int16_t CompleteText = 0;
    std::int16_t NewsText = 0;
    std::int16_t Spare4 = 0;
    std::int16_t Spare5 = 0;
    std::int16_t Spare6 = 0;
    std::int16_t StoryIndex = 0;
    std::int16_t AssignText = 0;
    std::int16_t Spare9 = 0;
    std::string MissionText;
    std::string StartItem;
    std::string Requirements;
    std::string Reward;
};
template <class Io> void Transfer(Io& io, StoryRecord& r) {
    io.Integer(r.Spare1);
    io.Integer(r.CompleteText);
    io.Integer(r.NewsText);
    io.Integer(r.Spare4);
    io.Integer(r.Spare5);
    io.Integer(r.Spare6);
    io.Integer(r.StoryIndex);
    io.Integer(r.AssignText);
    io.Integer(r.Spare9);
    io.LongCountedText(r.MissionText);
    io.LongCountedText(r.StartItem);
    io.LongCountedText(r.Requirements);
    io.LongCountedText(r.Reward);
}

// One guild quest (22 bytes on file).
struct QuestRecord {
    std::int16_t Guild = 0;
    std::int16_t GuildLevel = 0;
    std::uint8_t Kind = 0;
    std::uint8_t NeedsStory = 0;
    std::int16_t Target = 0;
    std::int16_t AssignText = 0;
    std::int16_t RewardKind = 0;
    std::int16_t RewardNumber = 0;
    std::int16_t CompleteText = 0;
    std::int32_t Gold = 0;
    std::int16_t StoryIndex = 0;
};
template <class Io> void Transfer(Io& io, QuestRecord& r) {
    io.Integer(r.Guild);
    io.Integer(r.GuildLevel);
    io.Byte(r.Kind);
    io.Byte(r.NeedsStory);
    io.Integer(r.Target);
    io.Integer(r.AssignText);
    io.Integer(r.RewardKind);
    io.Integer(r.RewardNumber);
    io.Integer(r.CompleteText);
    io.Long(r.Gold);
    io.Integer(r.StoryIndex);
}
inline constexpr std::size_t kQuestRecordSize = 22;

// One scripted bounty of the shipped bounty data (22 bytes on file).
struct BountyTemplate {
    std::int16_t Level = 0;
    std::int16_t Spare = 0;
    std::int16_t TextNumber = 0; // the bounty's text in the quest info file
    std::int16_t WantedKind = 0;
    std::int16_t WantedId = 0;
    std::int16_t OfferedKind = 0;
    std::int16_t OfferedId = 0;
    std::int64_t Gold = 0; // Currency, raw x10000
    bool operator==(const BountyTemplate&) const = default;
};
template <class Io> void Transfer(Io& io, BountyTemplate& r) {
    io.Integer(r.Level);
    io.Integer(r.Spare);
    io.Integer(r.TextNumber);
    io.Integer(r.WantedKind);
    io.Integer(r.WantedId);
    io.Integer(r.OfferedKind);
    io.Integer(r.OfferedId);
    io.Currency(r.Gold);
}
inline constexpr std::size_t kBountyTemplateSize = 22;

// What a bounty wants and offers (WantedKind, OfferedKind).
inline constexpr std::int16_t kBountyNone = -1; // the entry of an empty table
inline constexpr std::int16_t kWantedItem = 0;
inline constexpr std::int16_t kWantedKill = 1;
inline constexpr std::int16_t kWantedCompanion = 2;
inline constexpr std::int16_t kOfferedItem = 0;
inline constexpr std::int16_t kOfferedCompanion = 1;
inline constexpr std::int16_t kOfferedGold = 2;
inline constexpr std::size_t kBountyReservedSize = 22;

// One posted bounty; on file 48 bytes and the lengths of its two texts.
struct BountyRecord {
    std::int16_t Level = 0;      // kill bounties: the maze level of the kill; else 0
    std::int16_t WantedKind = 0; // kWanted...; kBountyNone marks the empty table
    std::int16_t WantedId = 0;   // the item number or monster ID wanted
    std::int16_t OfferedKind = 0;
    std::int16_t OfferedId = 0; // the item number or monster ID offered (not for gold)
    std::int64_t Gold = 0;      // Currency, raw x10000: the reward, or gold on top
    std::string Text;
    std::string ClaimedBy; // empty while open; the killer's name once claimed
    std::int32_t Number = 0;
    std::string Reserved = std::string(kBountyReservedSize, '\0');
    bool operator==(const BountyRecord&) const = default;
};
template <class Io> void Transfer(Io& io, BountyRecord& r) {
    io.Integer(r.Level);
    io.Integer(r.WantedKind);
    io.Integer(r.WantedId);
    io.Integer(r.OfferedKind);
    io.Integer(r.OfferedId);
    io.Currency(r.Gold);
    io.CountedText(r.Text);
    io.CountedText(r.ClaimedBy);
    io.Long(r.Number);
    io.FixedText(r.Reserved, kBountyReservedSize);
}
// The fixed part of a bounty record on file (without its texts' characters).
inline constexpr std::size_t kBountyRecordFixedSize = 48;

// One shipped character sketch.
struct DefaultSketchRecord {
    std::string BitmapName;
    std::string Text;
    std::int16_t Race = 0;
    std::int16_t Sex = 0;
    std::int16_t Value = 0;
};
template <class Io> void Transfer(Io& io, DefaultSketchRecord& r) {
    io.CountedText(r.BitmapName);
    io.CountedText(r.Text);
    io.Integer(r.Race);
    io.Integer(r.Sex);
    io.Integer(r.Value);
}

// One hall-of-records category (42 bytes on file).
struct HallRecord {
    std::int64_t Value = 0; // Currency, raw x10000
    std::string Holder = std::string(30, '\0');
    std::int32_t Date = 0; // day number; 0 = came with the world
};
template <class Io> void Transfer(Io& io, HallRecord& r) {
    io.Currency(r.Value);
    io.FixedText(r.Holder, 30);
    io.Long(r.Date);
}
inline constexpr std::size_t kHallRecordSize = 42;

// One library entry (58 bytes on file).
struct LibraryRecord {
    std::int16_t Id = 0;
    std::int16_t Knowledge = 0; // -1 none, 1..4 how much is known
    std::int64_t Count = 0;     // Currency, raw x10000
    std::string Recorder = std::string(30, '\0');
    std::int16_t Source = 0;
    std::int32_t Date = 0;
    std::string Place = std::string(8, '\0');
    std::int16_t Final = 0;
};
template <class Io> void Transfer(Io& io, LibraryRecord& r) {
    io.Integer(r.Id);
    io.Integer(r.Knowledge);
    io.Currency(r.Count);
    io.FixedText(r.Recorder, 30);
    io.Integer(r.Source);
    io.Long(r.Date);
    io.FixedText(r.Place, 8);
    io.Integer(r.Final);
}
inline constexpr std::size_t kLibraryRecordSize = 58;

} // namespace vx
