/*
 * Holds the driver's materials, textures, fonts and models in one process-wide registry and
 * carries the exported texture calls to it. An install loads a material by name, which also enters
 * it in the advancing list, then puts it in the texture table; later setters find it there by
 * index and change it in place. Calls that alter what the walls or rooms look like also mark the
 * current view. Whatever empties or replaces a table slot must take the old material out of the
 * advancing list as well, so table changes go through SetTableTexture and RemoveTableTextures.
 */
#include "view/engine/asset_registry.hpp"

#include "view/engine/dungeon_view.hpp"
#include "view/engine/library_frame.hpp"
#include "view/engine/scene_passes.hpp"
#include "view/imaging/gdi_output.hpp"
#include "view/resources/path_utils.hpp"

#include <bit>
#include <cctype>

namespace vxv {
namespace {

// FindModel and LoadModel both pass names through here, so "maps/Door.mdl" and "Door" meet at the
// same entry.
std::string ModelKey(const std::string& name) {
    std::string key = name;
    PathRemoveParts(key, kPathDrive | kPathFolder | kPathExtension);
    return key;
}

// Null stands both for no view and for a view without a driver, so one check lets a caller use
// view->driver.
DungeonView* ViewWithDriver() {
    DungeonView* view = CurrentView();
    return view && view->driver ? view : nullptr;
}

// A texture or wall change: the walls fetch their textures again, the rooms are
// rebuilt and the automap is redrawn.
void MarkTexturesChanged(DungeonView& view) {
    view.MarkWallTexturesStale();
    view.MarkRoomsForRebuild();
    if (view.automapHost && Scene().invalidateAutomapAll) Scene().invalidateAutomapAll(view);
}

// What VXVRenderTexture needs of the table.
TexturePicture LookUpPicture(std::int32_t index, std::string& name) {
    // An index outside the table gives null here and so counts as missing; name is written only
    // when the answer is Named.
    GraphRef<GraphMaterial> material = GetTableTexture(index);
    if (!material) return TexturePicture::Missing;
    GraphRef<GraphTexture> source = GraphRef<GraphTexture>::Adopt(material->GetSource());
    if (!source) return TexturePicture::NoPicture;
    name = source->GetName();
    return TexturePicture::Named;
}

} // namespace

void InstallPictureLookup() {
    SetTexturePictureLookup(&LookUpPicture);
}

AssetRegistry& Assets() {
    // The registry is allocated and never deleted, so no destructor runs at process exit; its
    // references go only through Clear or the functions that replace or drop entries.
    static AssetRegistry& registry = *new AssetRegistry;
    return registry;
}

void AssetRegistry::Clear() {
    // A table material is usually held by the advancing list too, so the registry lets go of it
    // only when both are cleared. Companion surfaces go last, after the materials they were
    // attached to.
    models.clear();
    fonts.clear();
    textureTable.clear();
    loadedMaterials.clear();
    companionSurfaces.clear();
}

GraphRef<GraphMaterial> LoadNamedMaterial(GraphDriver& driver, const std::string& name) {
    GraphRef<GraphMaterial> material = GraphRef<GraphMaterial>::Adopt(driver.CreateMaterial());
    // A failed creation returns before the list is touched, so the advancing list receives no
    // null.
    if (!material) return material;
    material->Load(name.c_str());
    // This second reference keeps the material alive and advancing even if the caller drops its
    // own, until DropLoadedMaterial or Clear.
    Assets().loadedMaterials.push_back(material);
    return material;
}

std::string CompanionTitle(const std::string& secondName) {
    std::string title = PathGetTitle(secondName);
    // The cast matters because isdigit is undefined for negative char values.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // "Wall07" becomes "Wall" and "Wall1234" becomes "Wall12", while "Wall7" stays whole. The size
    // test keeps a title of just two digits, such as "07", from becoming empty.
    if (title.size() > 2 && digit(title[title.size() - 1]) && digit(title[title.size() - 2]))
        title.resize(title.size() - 2);
    return title;
}

bool AttachCompanionSurface(GraphDriver& driver, GraphMaterial& material, const std::string& secondName) {
    const std::string title = CompanionTitle(secondName);
    // Names of one family share a surface: "Wall01" and "Wall02" both find "Wall". The reference
    // points into the map, so filling it below fills the entry; if creation fails the entry stays
    // null and the next call tries again.
    GraphRef<GraphTexture>& surface = Assets().companionSurfaces[title];
    if (!surface) {
        surface = GraphRef<GraphTexture>::Adopt(driver.CreateTexture());
        if (!surface) return false;
        surface->Load(title.c_str());
        surface->SetSize(128, 128);
        surface->SetPixelFormat(0x1008);
    }
    // SetCompanion wants the address of a raw pointer, so a local supplies it while the map entry
    // keeps its own reference.
    GraphTexture* companion = surface.get();
    return material.SetCompanion(&companion);
}

GraphRef<GraphFont> GetFont(GraphDriver& driver, const std::string& name) {
    std::string key = name;
    PathRemoveParts(key, kPathExtension);
    // Only the extension is cut, so unlike models, fonts in different folders have separate
    // entries. A font that could not be created leaves a null entry, and the next request tries
    // again.
    GraphRef<GraphFont>& font = Assets().fonts[key];
    if (!font) {
        font = GraphRef<GraphFont>::Adopt(driver.CreateFont());
        if (font) font->Load(key.c_str());
    }
    return font;
}

GraphRef<GraphModel> FindModel(const std::string& name) {
    // An unknown name gives null and leaves an empty entry in the map, which a later LoadModel
    // fills.
    return Assets().models[ModelKey(name)];
}

GraphRef<GraphModel> LoadModel(GraphDriver& driver, const std::string& name) {
    GraphRef<GraphModel> model = GraphRef<GraphModel>::Adopt(driver.CreateModel());
    const std::string key = ModelKey(name);
    if (model) model->Load(key.c_str());
    // A repeated load replaces the earlier model instead of reusing it, and a failed creation
    // stores null, so call FindModel first where reuse is wanted.
    Assets().models[key] = model;
    return model;
}

// A texture's material leaves the advancing list with the texture: installing and removing
// textures over a long play would otherwise grow the list, and every frame would walk it.
void DropLoadedMaterial(const GraphRef<GraphMaterial>& material) {
    if (!material) return;
    auto& loaded = Assets().loadedMaterials;
    // The argument must not refer to an element of this list, since erase moves elements while
    // still comparing against it; the callers pass table entries.
    std::erase(loaded, material);
}

void SetTableTexture(int index, GraphRef<GraphMaterial> material) {
    if (index < 1) return;
    auto& table = Assets().textureTable;
    // Index 5 on an empty table makes it six long, with the slots before it null.
    if (table.size() <= static_cast<std::size_t>(index)) table.resize(static_cast<std::size_t>(index) + 1);
    GraphRef<GraphMaterial>& entry = table[static_cast<std::size_t>(index)];
    // Setting the same material again must not drop it, or it would stay in the table but stop
    // advancing.
    if (entry != material) DropLoadedMaterial(entry);
    entry = std::move(material);
}

void RemoveTableTextures(std::size_t from) {
    auto& table = Assets().textureTable;
    // The materials have to leave the advancing list before the resize discards the handles that
    // identify them.
    for (std::size_t i = from; i < table.size(); ++i)
        DropLoadedMaterial(table[i]);
    // Without the test, a start beyond the end would make resize grow the table.
    if (from < table.size()) table.resize(from);
}

GraphRef<GraphMaterial> GetTableTexture(int index) {
    const auto& table = Assets().textureTable;
    // The lower bound is tested first because a negative index would turn into a huge size_t in
    // the cast.
    if (index < 1 || static_cast<std::size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(index)];
}

void AdvanceMaterials(float step) {
    // This covers materials loaded by name outside the texture table too.
    for (const GraphRef<GraphMaterial>& material : Assets().loadedMaterials)
        if (material) material->Advance(step);
}

} // namespace vxv

using namespace vxv;

namespace {

// Runs a texture setter on the material at the index; nothing when there is none.
template <class F> int WithTexture(int index, F&& apply) {
    return GuardExport([&] {
        // The local reference keeps the material alive while the setter runs. The result is 0
        // whether or not one was found.
        GraphRef<GraphMaterial> material = GetTableTexture(index);
        if (material) apply(*material);
        return 0;
    });
}

} // namespace

extern "C" {

int VXVInstallTextureFile(const char* fileName, const char* secondName, int index, std::uint32_t valueA,
                          std::uint32_t, std::uint32_t valueB) {
    return GuardExport([&] {
        if (index == 0) return 0;
        // Without a first name the second serves as the main texture, and it then still names the
        // companion below.
        const char* name = fileName ? fileName : secondName;
        if (!name) return 0;
        DungeonView* view = ViewWithDriver();
        if (!view) return 0;
        GraphRef<GraphMaterial> material = LoadNamedMaterial(*view->driver, name);
        if (!material) return 0;
        // The result is not checked: a texture whose companion fails is installed without it.
        if (secondName && *secondName) AttachCompanionSurface(*view->driver, *material, secondName);
        // The client's values travel as raw 32 bits into float slots.
        material->SetParameter(std::bit_cast<float>(valueB));
        // The bits are reinterpreted, not converted: 0x3F800000 arrives as 1.0f, where a numeric
        // conversion would give 1065353216.0f.
        material->SetFactorA(std::bit_cast<float>(valueA));
        material->SetFactorD(1.0f);
        SetTableTexture(index, material);
        MarkTexturesChanged(*view);
        return 1;
    });
}

int VXVSetTextureColor(int index, const float* colour) {
    return WithTexture(index, [&](GraphMaterial& m) {
        // A null colour leaves the material as it was.
        if (!colour) return;
        const float copy[3] = {colour[0], colour[1], colour[2]};
        m.SetColor(copy);
    });
}

int VXVSetTextureBlend(int index, int mode) {
    return WithTexture(index, [&](GraphMaterial& m) { m.SetBlend(mode); });
}

int VXVSetTextureSlide(int index, float u, float v) {
    return WithTexture(index, [&](GraphMaterial& m) {
        const float uv[2] = {u, v};
        m.SetSlide(uv);
    });
}

int VXVSetTextureSky(int index, float a, float b) {
    return WithTexture(index, [&](GraphMaterial& m) {
        m.SetSky(a, b);
        // The slot still holds the same material, so only the rooms are marked and the walls keep
        // their textures.
        if (DungeonView* view = CurrentView()) view->MarkRoomsForRebuild();
    });
}

int VXVSetTextureEffects(int index, int e1, int e2, int e3, std::uint32_t) {
    return WithTexture(index, [&](GraphMaterial& m) {
        // Each effect number becomes a full and a half step: 4 gives 1.0 and 0.5.
        const auto pair = [](int e) {
            return std::pair{static_cast<float>(e) * 0.25f, static_cast<float>(e) * 0.125f};
        };
        const auto [a1, b1] = pair(e1);
        const auto [a2, b2] = pair(e2);
        const auto [a3, b3] = pair(e3);
        m.SetEffectA(a1, b1);
        // The order crosses here: the second number goes to effect C and the third to effect B.
        m.SetEffectC(a2, b2);
        m.SetEffectB(a3, b3);
        if (DungeonView* view = CurrentView()) view->MarkRoomsForRebuild();
    });
}

int VXVRemoveTexture(int index) {
    return GuardExport([&] {
        DungeonView* view = CurrentView();
        if (!view) return 0;
        auto& table = Assets().textureTable;
        // -1 empties the whole table. Removing the last slot shortens the table by one, while a
        // slot further down is only set to null so that higher indexes keep their meaning: with
        // four slots, removing 3 leaves three, removing 2 leaves four.
        if (index == -1)
            RemoveTableTextures(0);
        else if (index >= 0 && !table.empty() && static_cast<std::size_t>(index) == table.size() - 1)
            RemoveTableTextures(static_cast<std::size_t>(index));
        else
            SetTableTexture(index, nullptr);
        MarkTexturesChanged(*view);
        return 1;
    });
}

int VXVGetTextureCount() {
    // Slot 0 is left out and empty slots are counted: a table of four answers 3, and an empty
    // table answers -1.
    return static_cast<int>(Assets().textureTable.size()) - 1;
}

} // extern "C"
