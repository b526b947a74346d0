// The registries of driver resources: the texture table behind the client's texture
// indexes, every material made by name (advanced each frame; a texture's material leaves the
// list with it), and the name-keyed companion surfaces, fonts and models. All are emptied by the
// view's shutdown.
#pragma once

#include "view/engine/graph_driver.hpp"
#include "view/engine/graph_ref.hpp"

#include <map>
#include <string>
#include <vector>

namespace vxv {

struct AssetRegistry {
    std::vector<GraphRef<GraphMaterial>> textureTable; // index 0 never holds one
    std::vector<GraphRef<GraphMaterial>> loadedMaterials;
    std::map<std::string, GraphRef<GraphTexture>> companionSurfaces;
    std::map<std::string, GraphRef<GraphFont>> fonts;
    std::map<std::string, GraphRef<GraphModel>> models;

    // Empties everything in the order of the view's shutdown.
    void Clear();
};

AssetRegistry& Assets();

GraphRef<GraphMaterial> LoadNamedMaterial(GraphDriver& driver, const std::string& name);
// The family title of a companion name: file title without two trailing digits.
std::string CompanionTitle(const std::string& secondName);
bool AttachCompanionSurface(GraphDriver& driver, GraphMaterial& material, const std::string& secondName);
GraphRef<GraphFont> GetFont(GraphDriver& driver, const std::string& name);
// Model names are file names without drive, folder and extension.
GraphRef<GraphModel> FindModel(const std::string& name);
GraphRef<GraphModel> LoadModel(GraphDriver& driver, const std::string& name);
// Replaces the entry at the index; the material it held leaves the advancing list.
void SetTableTexture(int index, GraphRef<GraphMaterial> material);
// Empties the table from the index on, the materials leaving the advancing list.
void RemoveTableTextures(std::size_t from);
// VXVRenderTexture's pictures come from the texture table.
void InstallPictureLookup();
GraphRef<GraphMaterial> GetTableTexture(int index);
void AdvanceMaterials(float step);

} // namespace vxv
