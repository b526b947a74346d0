/*
 * Reads the CMake files of a tree as plain text and compares what targets link with what the layer
 * table lets their folders include. CheckLinks works in two rounds: the first runs
 * ReadCMakeCommands over the files and collects where targets are made and what they link, the
 * second judges those lists. The rounds must stay apart, as a list may name a library made in a
 * file read later. CMake itself is not run, so variables and conditions are not evaluated.
 */
#include "tools/layers/layer_check.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace vx::layers {

namespace {

bool Within(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// One call as written. Quotes around arguments are gone, while parentheses nested in the call stay
// part of their words.
struct CMakeCommand {
    std::string name; // in lower case
    std::vector<std::string> arguments;
    int line = 0;
    std::string note; // the comment lines right above it
};

// Looked for in the comment right above a command. It covers that one command, so another link
// command for the same target needs its own.
constexpr const char* kOutsideMarker = "links outside the layer table";

// The commands of one CMake file, each with its words; comments dropped, quoted words kept whole.
std::vector<CMakeCommand> ReadCMakeCommands(const fs::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<CMakeCommand> commands;
    int line = 1;
    std::size_t i = 0;
    std::string note;
    int noteLine = 0;
    const auto skipComment = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\n')
            ++i;
        if (noteLine != line - 1 && noteLine != line) note.clear();
        note += text.substr(start, i - start) + "\n";
        noteLine = line;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            skipComment();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = i;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
                ++i;
            std::size_t open = i;
            while (open < text.size() && (text[open] == ' ' || text[open] == '\t'))
                ++open;
            if (open >= text.size() || text[open] != '(') continue;
            CMakeCommand command;
            command.line = line;
            if (noteLine == line - 1) command.note = note;
            for (std::size_t k = start; k < i; ++k)
                command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
            i = open + 1;
            int depth = 1;
            std::string word;
            // Bare words are stored when not empty, so runs of blanks add nothing. Quoted words
            // bypass this test, since "" is an argument too.
            const auto flush = [&] {
                if (!word.empty()) command.arguments.push_back(word);
                word.clear();
            };
            while (i < text.size() && depth > 0) {
                const char d = text[i];
                if (d == '"') {
                    flush();
                    for (++i; i < text.size() && text[i] != '"'; ++i) {
                        if (text[i] == '\n') ++line;
                        // The character after a backslash is taken as it stands, so an escaped
                        // quote does not end the word.
                        if (text[i] == '\\' && i + 1 < text.size()) ++i;
                        word += text[i];
                    }
                    ++i;
                    command.arguments.push_back(word);
                    word.clear();
                    continue;
                }
                if (d == '#') {
                    flush();
                    skipComment();
                    continue;
                }
                if (d == '(') ++depth;
                // Depth 0 marks the call's own closing parenthesis; nested ones fall through into
                // the word. The flush stores a last word with no blank behind it, such as b in f(a
                // b).
                if (d == ')' && --depth == 0) {
                    flush();
                    ++i;
                    break;
                }
                if (std::isspace(static_cast<unsigned char>(d))) {
                    if (d == '\n') ++line;
                    flush();
                } else {
                    word += d;
                }
                ++i;
            }
            commands.push_back(std::move(command));
        } else {
            ++i;
        }
    }
    return commands;
}

// What one link command asks for. A target with two such commands has two lists, judged
// separately.
struct LinkList {
    std::string file;   // the CMakeLists.txt
    std::string folder; // its folder
    int line = 0;
    std::string target;
    std::vector<std::string> libraries;
    bool outside = false; // marked as linking outside the table on purpose
};

} // namespace

std::vector<Finding> CheckLinks(const fs::path& root, const LayerTable& table) {
    std::vector<std::string> files;
    for (const LayerLine& line : table.lines) {
        if (line.path.find('/') != std::string::npos || !fs::is_directory(root / line.path)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / line.path))
            if (entry.is_regular_file() && entry.path().filename() == "CMakeLists.txt")
                files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());

    std::map<std::string, std::string> folderOf;                 // target -> folder
    std::map<std::string, std::vector<std::string>> librariesIn; // folder -> its add_library targets
    std::vector<LinkList> lists;
    for (const std::string& file : files) {
        const std::string folder = fs::path(file).parent_path().generic_string();
        for (const CMakeCommand& command : ReadCMakeCommands(root / file)) {
            const std::vector<std::string>& words = command.arguments;
            // A target named through a variable cannot be known from the text, so its command is
            // passed over.
            if (words.empty() || words[0].find('$') != std::string::npos) continue;
            if (command.name == "add_library" || command.name == "add_executable" ||
                command.name == "vexmor_test") {
                folderOf[words[0]] = folder;
                // Tests and executables stay out of this map, because the sibling rule further
                // down is for libraries.
                if (command.name == "add_library") librariesIn[folder].push_back(words[0]);
            }
            LinkList list{file,     folder, command.line,
                          words[0], {},     command.note.find(kOutsideMarker) != std::string::npos};
            if (command.name == "target_link_libraries") {
                for (auto word = words.begin() + 1; word != words.end(); ++word)
                    if (*word != "PUBLIC" && *word != "PRIVATE" && *word != "INTERFACE")
                        list.libraries.push_back(*word);
            } else if (command.name == "vexmor_test") {
                const auto libs = std::find(words.begin(), words.end(), "LIBS");
                // With "t SOURCES a.cpp LIBS x y PLATFORM z" the list gets x and y. Without LIBS
                // the loop starts at the end and adds nothing.
                for (auto word = libs == words.end() ? libs : libs + 1; word != words.end(); ++word) {
                    if (*word == "SOURCES" || *word == "PLATFORM") break;
                    list.libraries.push_back(*word);
                }
            } else {
                continue;
            }
            lists.push_back(std::move(list));
        }
    }

    std::vector<Finding> findings;
    for (const LinkList& list : lists) {
        const LayerLine* line = nullptr;
        for (const LayerLine& candidate : table.lines)
            if (Within(list.folder, candidate.path) && (!line || candidate.path.size() > line->path.size()))
                line = &candidate;
        if (!line) continue;
        std::vector<std::string> allowed = {line->path};
        // Lines at or above the target's line give their permissions. A target made right in the
        // line's folder also gets those of the lines below: if client/net allows common, a library
        // made in client may link common.
        for (const LayerLine& other : table.lines)
            if (Within(line->path, other.path) ||
                (list.folder == line->path && Within(other.path, line->path)))
                allowed.insert(allowed.end(), other.mayInclude.begin(), other.mayInclude.end());
        std::set<std::string> linkedFolders;
        for (const std::string& library : list.libraries) {
            const auto found = folderOf.find(library);
            if (found == folderOf.end()) continue; // not a target of the tree
            // Noted before the check, so a library that is refused still counts as linked for the
            // sibling rule.
            linkedFolders.insert(found->second);
            // A library made in a folder divided into sub-folder lines gathers their objects: it may
            // be linked where one of them may be included (the includes are checked one by one).
            const bool gathers =
                std::any_of(table.lines.begin(), table.lines.end(), [&](const LayerLine& other) {
                    return other.path != found->second && Within(other.path, found->second);
                });
            // The second test turns the comparison round. For a library made in engine, with a
            // line for engine/audio, a target allowed engine/audio may link it although engine
            // does not lie within engine/audio.
            const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& folder) {
                return Within(found->second, folder) || (gathers && Within(folder, found->second));
            });
            // The marker silences this finding alone; the sibling rule below still applies.
            if (!inside && !list.outside)
                findings.push_back({list.file, list.line,
                                    list.target + " links " + library + " (" + found->second +
                                        "), outside what " + line->path + " may include (" + table.source +
                                        " line " + std::to_string(line->lineNumber) + ")"});
        }
        // A sub-folder's own library that links its siblings' libraries links every one its line
        // names (the folders of one layer line include each other without linking; the platform's
        // folders are gathered into one library and link none).
        const auto own = librariesIn.find(list.folder);
        // Passes over targets in top folders, targets in folders deeper than their line, and
        // targets that are not libraries.
        if (list.folder != line->path || line->path.find('/') == std::string::npos ||
            own == librariesIn.end() ||
            std::find(own->second.begin(), own->second.end(), list.target) == own->second.end())
            continue;
        const std::string parent = fs::path(line->path).parent_path().generic_string();
        const bool linksSiblings =
            std::any_of(linkedFolders.begin(), linkedFolders.end(), [&](const std::string& folder) {
                return folder != line->path && fs::path(folder).parent_path().generic_string() == parent;
            });
        if (!linksSiblings) continue;
        // Names under another parent, and siblings that make no library, are not asked for. One
        // linked library from a folder is enough, however many it makes.
        for (const std::string& name : line->mayInclude) {
            if (fs::path(name).parent_path().generic_string() != parent || !librariesIn.count(name)) continue;
            // mayInclude also holds the layer mates, known by their shared line number. With
            // "client/{ui,net} client/data", a library in client/ui that links a sibling must link
            // client/data's but need not link client/net's.
            const bool sameLayer =
                std::any_of(table.lines.begin(), table.lines.end(), [&](const LayerLine& other) {
                    return other.path == name && other.lineNumber == line->lineNumber;
                });
            if (sameLayer || linkedFolders.count(name)) continue;
            findings.push_back({list.file, list.line,
                                list.target + " does not link the library of " + name +
                                    ", which its line in " + table.source + " (line " +
                                    std::to_string(line->lineNumber) + ") names"});
        }
    }
    return findings;
}

} // namespace vx::layers
