// Writers of the renderer's own files: texture files (".vxt") and object definition
// files (".VXO"), and the models of the tests' starter system. The object file's
// record layout is the reader's (view/assets/object_file.hpp).
#pragma once

#include "view/assets/object_file.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vx::generator {

using Bytes = std::vector<std::uint8_t>;

// Red, green, blue, alpha as the 32-bit value of a 0x1220 pixel.
constexpr std::uint32_t Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
}

// A one-frame texture file: 32-bit pixels (code 0x1220) or 8-bit palette indexes
// with a palette (code 0x808 or 0xA08); rows difference coded.
Bytes TextureFileBytes(int width, int height, std::uint32_t code, const std::vector<std::uint32_t>& values,
                       const std::vector<std::uint32_t>& paletteRgba = {});
bool WriteTextureFile(const std::filesystem::path& path, int width, int height, std::uint32_t code,
                      const std::vector<std::uint32_t>& values,
                      const std::vector<std::uint32_t>& paletteRgba = {});
// A font picture of 224 cells, 16 to a row: cells 6 wide and 8 high, each followed by
// a marker column, rows separated by a marker row. Ink values 1..15, markers 255.
bool WriteFontFile(const std::filesystem::path& path);

// The file as the model's version lays it out (material records, the geometry header's
// extras and the polygon corner slots all depend on it).
Bytes ObjectFileBytes(const vxv::VxoModel& model);
bool WriteObjectFile(const std::filesystem::path& path, const vxv::VxoModel& model);

// A sliding door filling the +z face of a cell; its animation 0 lifts it into the
// ceiling. `texture` names the material's picture.
vxv::VxoModel DoorModel(const std::string& texture);
// A square pillar standing in the middle of a cell.
vxv::VxoModel PillarModel(const std::string& texture);

// Four steps climbing toward +z across the whole cell.
vxv::VxoModel StairsModel(const std::string& texture);
// A flat figure that turns to face the camera, with the animations a monster plays
// (each a short bob or lunge of its one node).
vxv::VxoModel FigureModel(const std::string& texture);

// A box or a chest standing on the floor; its animation 0 ("Open") swings the lid (node 1)
// up about its back edge.
enum class ContainerShape { Box, Chest };
vxv::VxoModel ContainerModel(const std::string& texture, ContainerShape shape);
// A thin plate on the floor (the signs perception leaves in a cell).
vxv::VxoModel MarkerModel(const std::string& texture);
// A small bundle on the floor (an item lying in the maze).
vxv::VxoModel ItemModel(const std::string& texture);

// The starter system's models and textures, by file name.
bool WriteStarterModels(const std::filesystem::path& folder);

} // namespace vx::generator
