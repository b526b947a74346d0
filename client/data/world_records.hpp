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

// One bounty template (22 bytes on file): seven Integers, then two Longs.
struct BountyTemplate {
    // Level, a spare, the text number, wanted kind and number, offered kind and number.
    std::array<std::int16_t, 7> Values{};
    std::array<std::int32_t, 2> Longs{};
    bool operator==(const BountyTemplate&) const = default;
};
template <class Io> void Transfer(Io& io, BountyTemplate& r) {
    io.Array(r.Values, [](auto& x, std::int16_t& v) { x.Integer(v); });
    io.Array(r.Longs, [](auto& x, std::int32_t& v) { x.Long(v); });
}
inline constexpr std::size_t kBountyTemplateSize = 22;

// A posted bounty, the fields the game reads (the records owner keeps the rest).
struct BountyRecord {
    std::int16_t Level = 0;    // the dungeon level its target is hunted on
    std::int16_t Kind = 0;     // 1 a bounty on a monster kind; -1 the entry of an empty table
    std::int16_t TargetID = 0; // for Kind 1 the hunted kind's ID
    std::array<std::int16_t, 2> Values{};
    std::array<std::int32_t, 2> Longs{};
    std::string Text;
    std::string KilledBy; // empty while open
    std::int32_t Number = 0;
    bool operator==(const BountyRecord&) const = default;
};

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
