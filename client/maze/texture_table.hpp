// The texture table of a game system (VEXMORTextures.VXD): the textures and the wall
// kinds that the cell words name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/maze/maze_state.hpp"

namespace vx {

inline constexpr const char* kTextureFileName = "VEXMORTextures.VXD";

// Reads the texture file into `tables` (the loader passes Maze().textures). 0 read, also
// when there is no such file (one empty texture and one empty wall kind then); -2 refused
// or damaged; -3 not sealed again.
std::int16_t LoadTextures(TextureTables& tables);
// Writes the texture file (the game only reads it; the game system generator writes it).
std::int16_t WriteTextureFile(const TextureTables& tables, const std::string& folder = "");

// Index of the first texture whose trimmed string id equals `id` (case ignored); 0 if none.
std::int16_t GetTextureKindFromStringID(const std::string& id);
// Index of the first texture with that texture number; -1 if none.
std::int16_t GetTextureFromIndex(std::int16_t number);

// The wall kind of a cell word (by its absolute value), or nullptr when the table has none.
const WallKind* WallKindOfWord(std::int16_t word);

std::vector<std::uint8_t> TextureFileData(const TextureTables& tables);
void ParseTextureFileData(std::span<const std::uint8_t> data, TextureTables& tables);

} // namespace vx
