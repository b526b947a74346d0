/*
 * Turns the text of a layer table into one entry per folder and holds the quoted includes of a
 * source tree against those entries. ReadLayerTable expands the words of a table line and
 * TableProblems looks for repeated, unknown and circular entries. CheckIncludes then walks the
 * tree, picks the longest matching entry for a file, resolves its includes to paths from the root
 * and compares them with what that entry allows. Entries from one table line must stay neighbours
 * in the table, since TableProblems groups them by equal line numbers.
 */
#include "tools/layers/layer_check.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace vx::layers {

namespace {

// `path` is `folder` or lies inside it, compared by whole path components.
bool IsUnder(const std::string& path, const std::string& folder) {
    // The slash test keeps names with a common beginning apart: client/ui lies under client, but
    // clients/a.cpp does not, as an s follows the prefix.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

bool IsSourceFile(const fs::path& path) {
    static const std::set<std::string> kExtensions = {".c",  ".cc",  ".cpp", ".h",
                                                      ".hh", ".hpp", ".inc", ".ipp"};
    return kExtensions.count(path.extension().string()) != 0;
}

std::string Located(const LayerTable& table, const LayerLine& line) {
    return table.source + " line " + std::to_string(line.lineNumber);
}

// The most specific line that names `path` or a folder above it; null when none does.
const LayerLine* LineOf(const LayerTable& table, const std::string& path) {
    // The longest path wins: with lines for client and client/ui, client/ui/a.cpp gets the second.
    // The result points into table.lines, so it holds only while that vector stays unchanged.
    const LayerLine* best = nullptr;
    for (const LayerLine& line : table.lines)
        if (IsUnder(path, line.path) && (!best || line.path.size() > best->path.size())) best = &line;
    return best;
}

bool IsDivided(const LayerTable& table, const LayerLine& line) {
    return std::any_of(table.lines.begin(), table.lines.end(), [&](const LayerLine& other) {
        return other.path != line.path && IsUnder(other.path, line.path);
    });
}

// What files under `line` may include: its own folder, its line, and what the lines of the
// folders above it allow outside themselves.
std::vector<std::string> AllowedFor(const LayerTable& table, const LayerLine& line) {
    std::vector<std::string> allowed = {line.path};
    // IsUnder also holds for equal paths, so the line's own list is picked up here too. The
    // parent's path is not added: with client allowing common and client/ui allowing client/data,
    // client/ui gets itself, common and client/data, while client/net stays outside.
    for (const LayerLine& other : table.lines)
        if (IsUnder(line.path, other.path))
            allowed.insert(allowed.end(), other.mayInclude.begin(), other.mayInclude.end());
    return allowed;
}

// The #include "..." names of one file with their line numbers.
std::vector<std::pair<int, std::string>> QuotedIncludes(const fs::path& file) {
    std::vector<std::pair<int, std::string>> found;
    std::ifstream in(file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        std::size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text[at] != '#') continue;
        at = text.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || text.compare(at, 7, "include") != 0) continue;
        // The next non-blank after the seven letters must be a quote, which leaves out angle
        // brackets and words such as include_next.
        at = text.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || text[at] != '"') continue;
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string::npos) continue;
        found.emplace_back(number, text.substr(at + 1, end - at - 1));
    }
    return found;
}

// The included file's path from the repository root: beside the including file first, as the
// compiler looks, else from the root. Empty when the tree has no such file.
std::string ResolveInclude(const fs::path& root, const std::string& includer, const std::string& name) {
    // Normalizing lets the result be compared with table paths as plain text: ../data/b.hpp in
    // client/ui/a.cpp becomes client/data/b.hpp. A path that still begins with .. climbs out of
    // the root and is not looked up.
    const fs::path beside = (fs::path(includer).parent_path() / name).lexically_normal();
    const std::string besideText = beside.generic_string();
    if (besideText.rfind("..", 0) != 0 && fs::is_regular_file(root / beside)) return besideText;
    const fs::path rooted = fs::path(name).lexically_normal();
    if (rooted.generic_string().rfind("..", 0) != 0 && fs::is_regular_file(root / rooted))
        return rooted.generic_string();
    return {};
}

// One word of the table as the paths it names: `a/{b,c}/d` stands for a/b/d and a/c/d. False
// when a path is not one from the repository root or the braces are malformed.
bool ExpandWord(std::string word, std::vector<std::string>& paths) {
    while (word.size() > 1 && word.back() == '/')
        word.pop_back();
    std::vector<std::string> names;
    const std::size_t open = word.find('{');
    if (open == std::string::npos) {
        if (word.find('}') != std::string::npos || word.find(',') != std::string::npos) return false;
        names.push_back(word);
    } else {
        const std::size_t close = word.find('}', open);
        if (close == std::string::npos || word.find_first_of("{}", open + 1) != close ||
            word.find_first_of("{},", close + 1) != std::string::npos || word.find(',') < open)
            return false;
        const std::string head = word.substr(0, open), tail = word.substr(close + 1);
        // The added comma makes an empty last name visible: {b,} is read as b followed by an empty
        // name and refused, whereas getline would otherwise stop after b. Empty braces are refused
        // the same way.
        std::istringstream list(word.substr(open + 1, close - open - 1) + ",");
        for (std::string name; std::getline(list, name, ',');) {
            if (name.empty()) return false;
            names.push_back(head + name + tail);
        }
    }
    // Names must already be in normal form because later comparisons are textual, so a//b and
    // a/./b are refused. `paths` is written after the last test, so a failed word leaves it
    // untouched.
    for (const std::string& name : names)
        if (name.empty() || name.front() == '/' ||
            fs::path(name).lexically_normal().generic_string() != name || name.rfind("..", 0) == 0)
            return false;
    paths = std::move(names);
    return true;
}

// Visits paths relative to the root in sorted order, as directory iteration promises none. The
// walk starts from lines without a slash, so a sub-folder's line does not bring its files up
// again. A top folder missing on disk is skipped.
template <typename Visit> void ForEachSourceFile(const fs::path& root, const LayerTable& table, Visit visit) {
    std::vector<std::string> files;
    for (const LayerLine& line : table.lines) {
        if (line.path.find('/') != std::string::npos || !fs::is_directory(root / line.path)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / line.path))
            if (entry.is_regular_file() && IsSourceFile(entry.path()))
                files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        visit(file);
}

} // namespace

LayerTable ReadLayerTable(std::istream& in, const std::string& source, std::vector<Finding>& problems) {
    LayerTable table;
    table.source = source;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::vector<std::vector<std::string>> paths; // each word's folders
        std::string first;
        for (std::string word; words >> word;) {
            if (paths.empty()) first = word;
            std::vector<std::string> folders;
            if (!ExpandWord(word, folders)) {
                problems.push_back({source, number, "\"" + word + "\" is no path from the repository root"});
                // One bad word drops its whole line, so no entry with half its permissions is
                // made. Reading goes on, and later bad lines are reported in the same run.
                paths.clear();
                break;
            }
            paths.push_back(std::move(folders));
        }
        if (paths.empty()) continue;
        std::vector<std::string> allowed;
        for (auto word = paths.begin() + 1; word != paths.end(); ++word)
            allowed.insert(allowed.end(), word->begin(), word->end());
        // The table line "client/{ui,net} common" gives client/ui with common and client/net, and
        // client/net with common and client/ui. Both entries carry the same line number and the
        // layer name client/{ui,net}.
        for (const std::string& folder : paths.front()) {
            LayerLine line{folder, allowed, number, first};
            for (const std::string& sibling : paths.front())
                if (sibling != folder) line.mayInclude.push_back(sibling);
            table.lines.push_back(std::move(line));
        }
    }
    return table;
}

std::vector<Finding> TableProblems(const LayerTable& table) {
    std::vector<Finding> problems;
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < table.lines.size(); ++i) {
        const LayerLine& line = table.lines[i];
        if (!index.emplace(line.path, i).second)
            problems.push_back({table.source, line.lineNumber,
                                line.path + " has a line already (line " +
                                    std::to_string(table.lines[index[line.path]].lineNumber) + ")"});
    }
    for (std::size_t i = 0; i < table.lines.size(); ++i) {
        const LayerLine& line = table.lines[i];
        // The folders of one layer differ only in each other, which have lines: one report a line.
        if (i > 0 && table.lines[i - 1].lineNumber == line.lineNumber) continue;
        for (const std::string& name : line.mayInclude)
            if (!index.count(name))
                problems.push_back({table.source, line.lineNumber,
                                    line.layer + " may include " + name + ", which has no line of its own"});
    }
    // The loop search below counts on unique paths and known names, so it runs on tables that
    // passed both tests.
    if (!problems.empty()) return problems;

    // The lines of one table line form one layer. A layer reaches every layer with a line
    // inside the folders its lines may include, their parents' allowances counted; the table
    // is a ladder only if no layer reaches itself again.
    std::vector<std::size_t> layerOf(table.lines.size());
    std::vector<std::vector<std::size_t>> members; // line indexes of each layer
    for (std::size_t i = 0; i < table.lines.size(); ++i) {
        if (i == 0 || table.lines[i].lineNumber != table.lines[i - 1].lineNumber) members.emplace_back();
        layerOf[i] = members.size() - 1;
        members.back().push_back(i);
    }
    const std::size_t count = members.size();
    std::vector<std::vector<std::size_t>> reaches(count);
    for (std::size_t from = 0; from < count; ++from) {
        // AllowedFor also returns the line's own folder and its layer mates. Without this filter a
        // layer would seem to reach itself and be reported as a loop.
        const auto ownPath = [&](const std::string& name) {
            return std::any_of(members[from].begin(), members[from].end(),
                               [&](std::size_t line) { return table.lines[line].path == name; });
        };
        // A name stands for the lines below it too, so naming client also reaches the layer of
        // client/ui. Inherited permissions count: if client allows common and common allows
        // client/ui, then client/ui and common reach each other.
        for (std::size_t line : members[from])
            for (const std::string& name : AllowedFor(table, table.lines[line]))
                if (!ownPath(name))
                    for (std::size_t to = 0; to < table.lines.size(); ++to)
                        if (IsUnder(table.lines[to].path, name) &&
                            std::find(reaches[from].begin(), reaches[from].end(), layerOf[to]) ==
                                reaches[from].end())
                            reaches[from].push_back(layerOf[to]);
    }
    const auto layerName = [&](std::size_t layer) { return table.lines[members[layer].front()].layer; };

    enum class Mark { kNew, kOpen, kDone };
    std::vector<Mark> marks(count, Mark::kNew);
    std::vector<std::size_t> trail;
    // Depth-first search. An open layer is on the trail, so meeting one closes a loop; a done
    // layer has had its edges followed and needs no second visit. The std::function lets the
    // lambda call itself.
    std::function<void(std::size_t)> walk = [&](std::size_t at) {
        marks[at] = Mark::kOpen;
        trail.push_back(at);
        for (std::size_t next : reaches[at]) {
            if (marks[next] == Mark::kOpen) {
                std::string loop;
                // The loop is the trail from the layer met again. If a reaches b and b reaches a,
                // the trail is a, b when a turns up open, which gives a -> b -> a, reported at a's
                // table line.
                auto start = std::find(trail.begin(), trail.end(), next);
                for (auto step = start; step != trail.end(); ++step)
                    loop += layerName(*step) + " -> ";
                problems.push_back({table.source, table.lines[members[next].front()].lineNumber,
                                    "the lines include each other: " + loop + layerName(next)});
            } else if (marks[next] == Mark::kNew) {
                walk(next);
            }
        }
        trail.pop_back();
        marks[at] = Mark::kDone;
    };
    for (std::size_t at = 0; at < count; ++at)
        if (marks[at] == Mark::kNew) walk(at);
    return problems;
}

std::vector<Finding> CheckIncludes(const fs::path& root, const LayerTable& table) {
    std::vector<Finding> findings;
    ForEachSourceFile(root, table, [&](const std::string& file) {
        const LayerLine* line = LineOf(table, file);
        if (!line) return;
        if (IsDivided(table, *line)) {
            findings.push_back(
                {file, 0,
                 "lies in " + line->path + " but in none of its sub-folders' lines in " + table.source});
            return;
        }
        const std::vector<std::string> allowed = AllowedFor(table, *line);
        for (const auto& [number, name] : QuotedIncludes(root / file)) {
            const std::string target = ResolveInclude(root, file, name);
            if (target.empty()) {
                findings.push_back({file, number, "includes \"" + name + "\", which is no file of the tree"});
                continue;
            }
            // Permission is judged on the resolved path, so ../net/a.hpp and client/net/a.hpp get
            // the same answer when they lead to one file. The message adds that path where the
            // spelling differs.
            const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& folder) {
                return IsUnder(target, folder);
            });
            if (inside) continue;
            const std::string shown =
                target == name ? "\"" + name + "\"" : "\"" + name + "\" (" + target + ")";
            findings.push_back({file, number,
                                "includes " + shown + ", outside what " + line->path + " may include (" +
                                    Located(table, *line) + ")"});
        }
    });
    return findings;
}

int CountSourceFiles(const fs::path& root, const LayerTable& table) {
    int count = 0;
    // Uses the same walk as CheckIncludes, so files without includes are counted too.
    ForEachSourceFile(root, table, [&](const std::string&) { ++count; });
    return count;
}

} // namespace vx::layers
