/*
 * Turns a server name into a store of numbered pictures and texts. Create looks up the pack file
 * for the name, reads it whole and hands the bytes to FromBytes, which parses them into the pack
 * that the new server owns. Pixels stay packed until GetGraphic asks for them, while texts are
 * ready once the pack is read. The pack folder and the report callback are shared by all servers
 * in the process, so set the folder before the first Create that should use it.
 */
#include "platform/graphics/graphic_server.hpp"

#include "platform/winapi/path_lookup.hpp"

#include <fstream>
#include <iterator>

namespace vxg {
namespace {

struct ServerName {
    const char* className;
    const char* packFile;
    const char* shortName; // how its pictures describe where they came from
};
constexpr ServerName kServers[] = {
    {"GeneralGraphicServer.Interface", "GeneralGraphics.VXG", "GENERAL"},
    {"CityGraphicServer.Interface", "CityGraphics.VXG", "CITY"},
    {"GuildGraphicServer.Interface", "GuildGraphics.VXG", "CITYGUILD"},
    {"UIGraphicServer.Interface", "UIGraphics.VXG", "UI"},
};

// folderSet tells a folder already chosen or looked up from one still to be found, so the program
// folder is looked up on first need only.
struct GraphicsState {
    std::string folder;
    bool folderSet = false;
    std::function<void(const std::string&)> report;
};
GraphicsState& State() {
    static GraphicsState state;
    return state;
}

} // namespace

// The comparison is exact, including case; an empty result is how Create recognises an unknown
// name.
std::string PackFileOfServer(const std::string& className) {
    for (const auto& server : kServers)
        if (className == server.className) return server.packFile;
    return {};
}

void SetPackFolder(std::string folder) {
    // The slash is added here because callers join folder and file name by plain concatenation:
    // "packs" becomes "packs/". An empty folder stays empty, which clears folderSet and makes the
    // next PackFolder call go back to the program folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    State().folder = std::move(folder);
    State().folderSet = !State().folder.empty();
}

const std::string& PackFolder() {
    if (!State().folderSet) {
        State().folder = winapi::ProgramFolder();
        State().folderSet = true;
    }
    return State().folder;
}

void SetGraphicReport(std::function<void(const std::string&)> report) {
    State().report = std::move(report);
}

std::unique_ptr<GraphicServer> GraphicServer::Create(const std::string& className, std::string& problem) {
    const auto file = PackFileOfServer(className);
    if (file.empty()) {
        problem = "No graphic server is registered as " + className;
        return nullptr;
    }
    // The full path of the pack, whatever the case of its name.
    const auto found = winapi::FindInFolderIgnoringCase(PackFolder(), file);
    // When the lookup finds nothing, the plain path is tried instead, so a missing pack ends in
    // the same failed open and the same message.
    std::ifstream in(found.empty() ? PackFolder() + file : found, std::ios::binary);
    if (!in) {
        problem = "The picture pack " + PackFolder() + file + " of " + className + " is missing";
        return nullptr;
    }
    // Read in one go: the packs are megabytes, a byte at a time costs a noticeable part of
    // the start.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives a negative size; the buffer is then empty and the check below stops
    // before reading. A file of zero bytes passes that check and is refused by ReadPicturePack for
    // lacking a header.
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size < 0 ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        problem = "The picture pack " + PackFolder() + file + " of " + className + " cannot be read";
        return nullptr;
    }
    return FromBytes(className, bytes, problem);
}

std::unique_ptr<GraphicServer> GraphicServer::FromBytes(const std::string& className,
                                                        std::span<const std::uint8_t> bytes,
                                                        std::string& problem) {
    PicturePack pack;
    if (!ReadPicturePack(bytes, className, pack, problem)) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<GraphicServer>(new GraphicServer(className, std::move(pack)));
}

void GraphicServer::ReportMissing(const std::string& what, std::int32_t number) {
    // The kind of problem and the number together form the key, so "picture" 7 and "text" 7 are
    // reported separately. The pair is marked even when no callback is set; a callback installed
    // later does not hear of it.
    if (!reported_.insert({what, number}).second) return;
    if (State().report)
        State().report("Graphic server " + shortName_ + " has no " + what + " " + std::to_string(number));
}

GraphicServer::GraphicServer(std::string className, PicturePack pack)
    : className_(std::move(className)), pack_(std::move(pack)) {
    // A name outside the table, possible through FromBytes, keeps the full class name in its
    // reports and picture sources.
    shortName_ = className_;
    for (const auto& server : kServers)
        if (className_ == server.className) shortName_ = server.shortName;
}

forms::Picture GraphicServer::GetGraphic(std::int16_t number, std::int32_t /*flags*/) {
    const auto it = pack_.pictures.find(number);
    if (it == pack_.pictures.end()) {
        ReportMissing("picture", number);
        return {};
    }
    std::vector<std::uint32_t> pixels;
    std::string problem;
    // Unpacking happens anew on each call, with no cache, so a caller that needs a picture often
    // should keep the returned one. The detailed problem text is dropped; the report names only
    // the number.
    if (!UnpackPicture(it->second, pixels, problem)) {
        ReportMissing("readable picture", number);
        return {};
    }
    return forms::Picture::FromPixels(it->second.width, it->second.height, std::move(pixels),
                                      forms::PictureSource::Graphic(shortName_, number));
}

std::string GraphicServer::GetString(std::int32_t number) {
    const auto it = pack_.texts.find(number);
    if (it == pack_.texts.end()) {
        ReportMissing("text", number);
        return {};
    }
    return it->second;
}

} // namespace vxg
