// The layer table (cmake/layers.txt) and the checks against it: every #include "..." of the
// tree stays inside it (each folder includes its own files and those of the folders its line
// names), the CMake link lists say the same, and the game state is registered by its layer.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vx::layers {

// One folder (or a single file) of the table, rooted at the repository, and the folders its
// files may include besides its own. A table line that names several folders as one layer
// gives one LayerLine for each, sharing the line number; each may include the others.
struct LayerLine {
    std::string path;
    std::vector<std::string> mayInclude;
    int lineNumber = 0;
    std::string layer; // the line's first word as written, naming the whole layer in messages
};

struct LayerTable {
    std::string source; // where the table was read, for messages
    std::vector<LayerLine> lines;
};

// A place in a file and what is wrong there.
struct Finding {
    std::string file;
    int line = 0;
    std::string message;
};

// Reads the table: blank lines and text after '#' are ignored; a line is a path followed by the
// paths it may include, separated by blanks. A word may name several sibling folders as
// `parent/{a,b,c}`; as a line's first word they form one layer whose folders include each other.
// Malformed lines go to `problems`.
LayerTable ReadLayerTable(std::istream& in, const std::string& source, std::vector<Finding>& problems);

// A table that names a folder twice, allows a folder it has no line for, or lets a layer reach
// itself again through what it may include (a cycle) is refused.
std::vector<Finding> TableProblems(const LayerTable& table);

// Every #include "..." in the files under the table's top folders (those without a '/'),
// resolved beside the including file first and else from the repository root. A sub-folder's
// line adds to what its parent may include outside itself; a folder divided into sub-folder
// lines holds no file outside them.
std::vector<Finding> CheckIncludes(const std::filesystem::path& root, const LayerTable& table);

// The number of source files CheckIncludes looks at, for the summary line.
int CountSourceFiles(const std::filesystem::path& root, const LayerTable& table);

} // namespace vx::layers

namespace vx::layers {

// Every CMake link list of the tree against the table: target_link_libraries of a target and
// the LIBS of vexmor_test. A target belongs to the folder of the CMakeLists.txt that makes it;
// each library of the tree it links must lie in a folder its folder may include, and a
// sub-folder's library links the library of every sibling folder its own line names, so the
// link lists say what the includes say.
std::vector<Finding> CheckLinks(const std::filesystem::path& root, const LayerTable& table);

// The game state of the client and the server (the folders `client` and `server`):
// every VX_GAME_STATE_PART names the layer of the folder it sits in (client/<folder>, the
// server's folders as App), and every variable of static storage that is not constant lies in
// a source that registers a part or is marked "not game state" (on its line, the line above,
// or in the file's opening comment) with the reason.
std::vector<Finding> CheckStateParts(const std::filesystem::path& root);

} // namespace vx::layers
