/*
 * Builds the game system by running the builders in a fixed order over one shared name index, so
 * later ones find names gathered earlier.
 */
#include "tools/content/system_builder.hpp"

namespace vx::content {

GameSystem BuildGameSystem(const std::filesystem::path& contentFolder) {
    SourceTables source(contentFolder);
    GameSystem system;
    NameIndex names;
    BuildTexts(source, system, names);
    BuildDungeon(source, system, names);
    BuildCatalogue(source, system, names);
    FinishDungeon(source, system, names);
    BuildStory(source, system, names);
    return system;
}

} // namespace vx::content
