/*
 * Plays a game system's music, with separate track lists for the city and the dungeon.
 * modReadMusicFile splits the list file into lines, and ReadLine sorts them into the one
 * MusicState behind Music(). modPlayCDTrack works from that state and does nothing until a read
 * has set MusicFileLoaded. Settings().NoMusic is the off switch: a missing list file or an error
 * while starting a track sets it, and no code here clears it.
 */
#include "client/presentation/cd_music.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/settings.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <cmath>
#include <fstream>
#include <iterator>

namespace vx {
namespace {

constexpr const char* kModule = "modMusic";
constexpr int kErrTypeMismatch = 13;

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Lines ending in CR LF (a bare LF is taken too).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    // A last line without LF still counts, while a final LF adds no empty line after it.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::int16_t TrackNumber(const std::string& field) {
    const double value = std::nearbyint(vb::Val(field)); // halves to the even neighbour
    // Tested before the cast, because converting a double outside the 16-bit range is undefined.
    // 32767.5 rounds to 32768 and raises the overflow.
    if (value > 32767 || value < -32768) vb::Raise(vb::ErrOverflow);
    return static_cast<std::int16_t>(value);
}

// The first four letters, in either case, choose the meaning; blank lines and other words pass
// without effect. RAND looks at its last character, so RAND=0 means in order and RAND=1 at random.
// CITY and DUNG drop one separator: CITY=2,3,4 hands on "2,3,4".
void ReadLine(const std::string& line) {
    const std::string kind = Upper(line.substr(0, 4));
    if (kind == "RAND") {
        const char last = line.back();
        if (line.size() <= 4 || last < '0' || last > '9') vb::Raise(kErrTypeMismatch);
        Music().MusicRandom = last != '0';
    } else if (kind == "CITY" || kind == "DUNG") {
        if (line.size() < 5) vb::Raise(vb::ErrInvalidCall);
        auto& list = kind == "CITY" ? Music().CityTracks : Music().DungeonTracks;
        modFillArrayFromString(line.substr(5), list);
    }
}

} // namespace

MusicState& Music() {
    static MusicState state;
    return state;
}

// Clears MusicFileLoaded too, so modPlayCDTrack stays silent until modReadMusicFile has run again.
// NoMusic belongs to the settings and keeps its value.
void ResetMusic() {
    Music() = MusicState{};
}
VX_GAME_STATE_PART(Bridge, Presentation, "music", ResetMusic)

bool modFillArrayFromString(const std::string& text, std::vector<std::int16_t>& list) {
    list.assign(1, 0);
    if (text.empty()) return false;
    return RunReported(kModule, "modFillArrayFromString", [&] {
        std::string field;
        bool first = true;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool last = i + 1 == text.size();
            // A comma closes a field, and so does the last character, which joins the field first.
            // "2,3," therefore ends with the field "3,", read as 3, and adds no extra entry;
            // "2,,4" gives 2, 0, 4.
            if (text[i] != ',' || last) field.push_back(text[i]);
            if (text[i] != ',' && !last) continue;
            const std::int16_t number = TrackNumber(field);
            if (first)
                list[0] = number;
            else
                list.push_back(number);
            first = false;
            field.clear();
        }
    });
}

bool modReadMusicFile() {
    auto& m = Music();
    std::string path = sysGetFileName(kMusicFile);
    if (!vb::FileExists(path)) {
        Settings().NoMusic = true;
        return false;
    }
    return RunReported(kModule, "modReadMusicFile", [&] {
        // The stream needs the spelling on disk; the system's folder may differ in case.
        std::ifstream in(vb::ResolvePath(path), std::ios::binary);
        if (!in) vb::Raise(53); // File not found
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto lines = Lines(text);
        if (lines.empty()) vb::Raise(62); // Input past end of file
        for (const auto& line : lines)
            ReadLine(line);
        Sound().VXSCdSetFolder(sysGetFileName("", kMusicFolder));
        // Set only after the lines and the folder went through, since modPlayCDTrack takes it as
        // leave to play.
        m.MusicFileLoaded = true;
    });
}

void modPlayCDTrack(std::optional<int> track) {
    auto& m = Music();
    if (Settings().NoMusic || !m.MusicFileLoaded) return;
    const bool ran = RunReported(kModule, "modPlayCDTrack", [&] {
        auto& lib = Sound();
        if (lib.VXSCdIsPlaying() != 0) return;
        lib.VXSCdStop();
        // A track asked for by number leaves the stored positions alone, so the place's list later
        // goes on where it was.
        if (track) {
            lib.VXSCdPlayTrack(*track);
            return;
        }
        const bool city = Party().Member(0).MazeLevel == 0;
        const auto& list = city ? m.CityTracks : m.DungeonTracks;
        // A reference, so that the choice below is written back to the position of the right
        // place.
        int& stored = city ? m.CityTrackPosition : m.DungeonTrackPosition;
        const int last = static_cast<int>(list.size()) - 1;
        int position = 0;
        // In order, the position moves on before playing: three tracks and a stored 0 play entries
        // 1, 2, 0. At random, four tracks make `last` 3, and a draw of 0.4 gives 1.2, so entry 1.
        if (m.MusicRandom)
            position = static_cast<int>(std::nearbyint(vb::Rnd() * static_cast<float>(last)));
        else
            position = stored >= last ? 0 : stored + 1;
        if (position < 0 || position > last) vb::Raise(vb::ErrSubscript); // no list for this place
        stored = position;
        lib.VXSCdPlayTrack(list[static_cast<std::size_t>(position)]);
    });
    if (!ran) Settings().NoMusic = true;
}

} // namespace vx
