// The game system's music by place: CDMusic.TXT lists the city's and the dungeon's tracks
// and whether they are chosen in order or at random; a track is started when one is due.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {

inline constexpr const char* kMusicFile = "CDMusic.TXT";
inline constexpr const char* kMusicFolder = "Music/";

struct MusicState {
    std::vector<std::int16_t> CityTracks;
    std::vector<std::int16_t> DungeonTracks;
    bool MusicRandom = false;
    bool MusicFileLoaded = false;
    int CityTrackPosition = 0;
    int DungeonTrackPosition = 0;
};

MusicState& Music();
void ResetMusic();

// Reads CDMusic.TXT of the current system and names the system's Music folder to the sound
// library; true when the file was read to its end. A missing file switches music off.
bool modReadMusicFile();
// Fills `list` from a comma list ("2,3,4"); false when `text` is empty (list: one 0).
bool modFillArrayFromString(const std::string& text, std::vector<std::int16_t>& list);
// Starts `track`, or the next track due for the party's place; nothing while a track plays.
void modPlayCDTrack(std::optional<int> track = std::nullopt);

} // namespace vx
