/*
 * Reads the C++ sources under a root's client and server folders as plain text and reports game
 * state that lacks a registered reset. Each file is loaded whole and walked twice. The first walk
 * counts its VX_GAME_STATE_PART lines, checks the layer they name and looks for a marker in the
 * opening comment; the second collects variables that carry no marker. The pieces are reported
 * when they outnumber the registrations. Nothing is parsed: the helpers cut a line down to its
 * code, its declarator and its words, and judge each line by itself, so the result depends on how
 * the source is laid out.
 */
#include "tools/layers/layer_check.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace vx::layers {

namespace {

// Both phrases stand in comments, so they are searched in the raw line, before CodeOf cuts the
// comment off. This one is also quoted in the finding, which tells the reader the exact text to
// write.
constexpr const char* kMarker = "not game state";
constexpr const char* kSharedMarker = "reset by the state part"; // a part of another file resets it

// A plain, case-sensitive substring search on one line: a phrase broken over two comment lines
// does not match.
bool Marked(const std::string& text) {
    return text.find(kMarker) != std::string::npos || text.find(kSharedMarker) != std::string::npos;
}

// The tool stands on the standard library alone, so it keeps its own trim.
std::string Strip(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The carriage return counts as blank at this end because getline leaves it there when a file
    // has CRLF line ends.
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The code of a line without its // comment (a "//" inside a string is rare enough in
// declarations to be left aside).
std::string CodeOf(const std::string& line) {
    const std::size_t comment = line.find("//");
    return comment == std::string::npos ? line : line.substr(0, comment);
}

// Splits at everything that is not a letter, digit or underscore: "static std::string a[4];" gives
// static, std, string, a, 4. Punctuation is lost, so callers that care about it look at the text
// itself.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to push it.
    if (!word.empty()) words.push_back(word);
    return words;
}

// The declaration part of a line (before its initialiser or body) with template arguments
// dropped, so that std::function<int(int)> reads as a type and not as a parameter list.
std::string Declarator(const std::string& code) {
    std::string out;
    int angle = 0;
    for (char c : code) {
        // The end characters count only outside angle brackets. "std::map<int, int> m = {};" is
        // cut at the '=' and leaves "std::map m ", with the arguments gone.
        if (angle == 0 && (c == '=' || c == '{' || c == ';')) break;
        if (c == '<') {
            ++angle;
        } else if (c == '>' && angle > 0) {
            --angle;
        } else if (angle == 0) {
            out += c;
        }
    }
    return out;
}

// A declaration of a variable (not of a function): no parameter list, or a pointer to a
// function, and ended on its line by an initialiser or a semicolon.
bool DeclaresVariable(const std::string& code) {
    // A declaration that runs on to the next line without one of these characters is not counted.
    if (code.find_first_of("=;{") == std::string::npos) return false;
    const std::string declarator = Declarator(code);
    // "int Count(int);" has a '(' and is taken as a function, while "int (*hook)(int) = nullptr;"
    // has "(*" and stays a variable.
    if (declarator.find('(') != std::string::npos && declarator.find("(*") == std::string::npos) return false;
    const std::vector<std::string> words = Words(declarator);
    // A type and a name make at least two words; an assignment such as "x = 3;" leaves one.
    if (words.size() < 2) return false;
    // Whole words are compared, so a variable named constant_count still counts, and so does
    // std::vector<const char*> names, whose arguments Declarator has dropped. The word operator is
    // needed because "Foo& operator=(const Foo&);" is cut at its '=' to "Foo& operator", which has
    // two words and no parenthesis left.
    for (const char* constant : {"const", "constexpr", "consteval", "constinit", "operator"})
        if (std::find(words.begin(), words.end(), constant) != words.end()) return false;
    return true;
}

// `static` or `thread_local` storage in a block, a class or a namespace.
bool IsStaticVariable(const std::string& code) {
    const std::string text = Strip(code);
    const std::vector<std::string> words = Words(text);
    if (words.empty() || (words[0] != "static" && words[0] != "thread_local")) return false;
    // Words skips leading punctuation, so the first word may not be where the line begins; this
    // makes sure that it is.
    if (text.compare(0, words[0].size(), words[0]) != 0) return false;
    return DeclaresVariable(text);
}

// A variable defined at the left margin: namespace scope.
bool IsNamespaceVariable(const std::string& code) {
    // Indentation stands in for scope: only a line with a letter or underscore in its first column
    // is considered, which leaves out closing braces, preprocessor lines and the indented bodies
    // of functions and classes.
    if (code.empty() || !(std::isalpha(static_cast<unsigned char>(code[0])) || code[0] == '_')) return false;
    // First words of lines that could otherwise pass for a variable. "using Id = int;" is cut to
    // "using Id", two words without a parenthesis, just like a type and a name.
    static const std::set<std::string> kNotVariables = {"return",
                                                        "using",
                                                        "typedef",
                                                        "namespace",
                                                        "extern",
                                                        "template",
                                                        "friend",
                                                        "struct",
                                                        "class",
                                                        "enum",
                                                        "union",
                                                        "static_assert",
                                                        "case",
                                                        "default",
                                                        "public",
                                                        "private",
                                                        "protected",
                                                        "if",
                                                        "else",
                                                        "for",
                                                        "while",
                                                        "do",
                                                        "switch",
                                                        "goto",
                                                        "break",
                                                        "continue",
                                                        "throw",
                                                        "delete",
                                                        "new",
                                                        "co_return",
                                                        "VX_GAME_STATE_PART",
                                                        "__extension__"};
    const std::vector<std::string> words = Words(code);
    if (words.empty() || kNotVariables.count(words[0]) != 0) return false;
    // The semicolon must be on the same line, which leaves out function heads that open a body.
    // The check on the first character guarantees that the stripped text is not empty, as back()
    // requires.
    if (Strip(code).back() != ';') return false;
    return DeclaresVariable(code);
}

// The layer follows from the path relative to the root: client/world/map.cpp gives "World", and so
// does any file deeper below client/world. Files under server belong to "App".
std::string ExpectedLayer(const std::vector<std::string>& parts) {
    if (parts.empty()) return {};
    if (parts[0] == "server") return "App";
    if (parts[0] != "client") return {};
    if (parts.size() < 3) return "App"; // client/main.cpp
    std::string layer = parts[1];
    layer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(layer[0])));
    return layer;
}

// The words of VX_GAME_STATE_PART(Object, Layer, "name", reset) on one line, or none.
std::vector<std::string> StatePartArguments(const std::string& code) {
    const std::size_t at = code.find("VX_GAME_STATE_PART(");
    // A line that begins with '#' is the macro's own definition or another directive, not a
    // registration.
    if (at == std::string::npos || Strip(code).rfind("#", 0) == 0) return {};
    const std::size_t open = code.find('(', at);
    // The last parenthesis of the line closes the list, so a reset argument may hold parentheses
    // of its own. A call that is not closed on its line gives no arguments.
    const std::size_t close = code.rfind(')');
    if (close == std::string::npos || close < open) return {};
    std::vector<std::string> arguments;
    std::istringstream list(code.substr(open + 1, close - open - 1));
    // Splits at every comma, nested ones included; the caller counts a line as a registration only
    // when exactly four pieces come out.
    for (std::string argument; std::getline(list, argument, ',');)
        arguments.push_back(Strip(argument));
    return arguments;
}

} // namespace

std::vector<Finding> CheckStateParts(const fs::path& root) {
    std::vector<std::string> files;
    for (const char* top : {"client", "server"}) {
        // Either folder may be absent; the iterator below would throw on a path that does not
        // exist.
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".hpp"))
                files.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    // Directory iteration has no fixed order; sorting gives the findings the same order on every
    // run.
    std::sort(files.begin(), files.end());

    std::vector<Finding> findings;
    for (const std::string& file : files) {
        std::vector<std::string> components;
        for (const auto& part : fs::path(file))
            components.push_back(part.string());
        const std::string expected = ExpectedLayer(components);

        std::vector<std::string> lines;
        std::ifstream in(root / file);
        for (std::string text; std::getline(in, text);)
            lines.push_back(text);

        int parts = 0;
        bool markedFile = false, opening = true;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string text = Strip(lines[i]);
            // The opening ends before the marker test below, so a marker beside the first line of
            // code does not exempt the whole file.
            if (opening && !text.empty() && text.rfind("//", 0) != 0) opening = false;
            if (opening && Marked(text)) markedFile = true;
            // The comment is cut first, so a registration that is commented out does not count.
            const std::vector<std::string> arguments = StatePartArguments(CodeOf(lines[i]));
            if (arguments.size() != 4) continue;
            // Counted before the layer is compared: a part under the wrong layer is reported for
            // that alone and still covers a piece of state.
            ++parts;
            if (arguments[1] != expected)
                findings.push_back({file, static_cast<int>(i + 1),
                                    "registers the state part " + arguments[2] + " under the layer " +
                                        arguments[1] + "; a part of this folder registers under " +
                                        expected});
        }
        // The file marker lifts only the check on pieces; the layers of its registrations have
        // been checked by now.
        if (markedFile) continue;
        // Each piece of state has its part: a file holds no more unmarked pieces than it
        // registers parts (a piece of several variables declares them on one line).
        std::vector<std::size_t> pieces;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string code = CodeOf(lines[i]);
            if (!IsStaticVariable(code) && !IsNamespaceVariable(code)) continue;
            // A marker counts on the declaration's own line or on the line directly above it, no
            // further up.
            if (Marked(lines[i]) || (i > 0 && Marked(lines[i - 1]))) continue;
            pieces.push_back(i);
        }
        // Only the numbers are compared, as nothing ties a registration to a variable. With two
        // parts and two pieces the file passes; with two parts and three pieces all three are
        // reported, since the odd one cannot be told apart.
        if (static_cast<int>(pieces.size()) <= parts) continue;
        for (std::size_t i : pieces)
            findings.push_back({file, static_cast<int>(i + 1),
                                "holds state (" + Strip(CodeOf(lines[i])) + "), one of " +
                                    std::to_string(pieces.size()) + " pieces in a file that registers " +
                                    std::to_string(parts) +
                                    " VX_GAME_STATE_PART(s); register its reset, or mark it \"" + kMarker +
                                    "\" with the reason"});
    }
    return findings;
}

} // namespace vx::layers
