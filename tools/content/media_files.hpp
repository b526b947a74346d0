// The default system's media, made by our own code from the names its tables give:
// sounds synthesized from tones, noise and envelopes, textures drawn from value noise
// and simple shapes, and the object kinds' models. Every file depends only on its
// name, so the same tables give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/game_system.hpp"
#include "tools/content/sketch_portraits.hpp"

namespace vx::content {

using MediaBytes = std::vector<std::uint8_t>;

// The sound archive's name as the sound set-up looks for it under Resource/.
inline constexpr const char* kSoundArchive = "VEXMORSoundFX.VXR";
inline constexpr int kSoundRate = 22050;

// A RIFF WAVE file, 16-bit mono PCM at kSoundRate, for a sound file name. The name picks
// the recipe (bell, thud, splash, voice, loop, ...); a name ending "_f" is the higher,
// female variant of the same voice.
MediaBytes SynthesizedSound(const std::string& fileName);

// A 64 x 64 texture file (32-bit pixels) for a texture file name; the name picks the
// pattern (wall, floor, ceiling, door, water, lava, figure); "black" darkens it.
MediaBytes DrawnTexture(const std::string& fileName);

// The file a texture table name stands for: the texture file (".vxt") of that title. The
// renderer's texture loader opens the name as it stands, adding ".vxt" only to a bare title,
// so the tables name ".vxt" files or bare titles.
std::string TextureFileName(const std::string& tableName);

// Every sound file the sound table names, once each, in table order.
std::vector<std::string> SoundFileNames(const GameSystem& system);
// Every texture file (renderer names) the maze tables name, with the companion surfaces and
// the view's own (border panes, light glow); every model file the maze tables name.
std::vector<std::string> TextureFileNames(const GameSystem& system);
std::vector<std::string> ModelFileNames(const GameSystem& system);

// Writes the textures, the models, or both into `folder`; ContentError on failure.
void WriteTextures(const GameSystem& system, const std::filesystem::path& folder);
void WriteModels(const GameSystem& system, const std::filesystem::path& folder);
void WriteMazeMedia(const GameSystem& system, const std::filesystem::path& folder);

// The resource archives of the system's Resource folder, as the resource set-up mounts them
// for the texture, object and bitmap folders (the install puts every ".VXR" there).
inline constexpr const char* kTextureArchive = "VEXMORTextures";
inline constexpr const char* kObjectArchive = "VEXMORObjects";
inline constexpr const char* kGraphicsArchive = "VEXMORGraphics";
// Packs every file of `folder` into `folder`.VXR (the path returned), replacing an old one;
// ContentError on failure.
std::filesystem::path PackResourceArchive(const std::filesystem::path& folder);
// Writes every sound into <work>/VEXMORSoundFX/ and packs it into <work>/VEXMORSoundFX.VXR
// (the path returned); ContentError on failure.
std::filesystem::path WriteSoundArchive(const GameSystem& system, const std::filesystem::path& work);

// A 48 x 48 24-bit BMP picture: a portrait for a default sketch, an icon for an item
// ("<item name>.bmp"), a rune for a spell ("Rune <spell name>.bmp"). The name picks
// shapes and colours.
enum class BitmapKind { Sketch, Item, Rune };
MediaBytes DrawnBitmap(BitmapKind kind, const std::string& name);
// A default sketch's portrait in the same file form.
MediaBytes SketchBitmap(const PortraitLook& look);
// Every picture file the sketch, item and spell tables name, once each.
std::vector<std::string> BitmapFileNames(const GameSystem& system);
// Writes them into the system folder; ContentError on a name that is no bare file name.
void WriteBitmaps(const GameSystem& system, const std::filesystem::path& folder);

// The music file's track numbers: the city's and the dungeon's lists.
struct MusicTracks {
    std::vector<int> city, dungeon;
};
MusicTracks MusicTrackNumbers(const GameSystem& system);
// "Track02.wav": the name the music player looks for.
std::string MusicTrackFileName(int track);
// A short looping piece, 16-bit mono: brighter and quicker for the city, a slow minor
// line over a drone for the dungeon; the track number picks the tune.
MediaBytes SynthesizedTrack(int track, bool city);
// Writes every track the music file names into `folder`; ContentError on failure.
void WriteMusicTracks(const GameSystem& system, const std::filesystem::path& folder);

// The music as it ships inside the system: a packed system file holds bare names only, so
// the tracks travel as one packed folder, "Music.VXI". Installed beside the system's files,
// it is what the resource folders open for the missing "Music" folder the music player asks for.
inline constexpr const char* kMusicArchive = "Music.VXI";
// Writes the tracks into <work>/Music/ and packs them into <work>/Music.VXI (the path
// returned); ContentError on failure.
std::filesystem::path WriteMusicArchive(const GameSystem& system, const std::filesystem::path& work);

} // namespace vx::content
