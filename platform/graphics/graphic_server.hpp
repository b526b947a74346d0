// The graphic servers: picture and text stores created by name, as the game's screens ask
// for them ("GeneralGraphicServer.Interface" and the like). Each serves its numbered
// pictures and texts from one picture pack beside the programs.
#pragma once

#include "platform/forms/picture.hpp"
#include "platform/graphics/picture_pack.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace vxg {

// The pack file of each server name; empty for a name no server is registered under.
std::string PackFileOfServer(const std::string& className);

// The folder the packs are read from (default: the program folder); tests point it elsewhere.
void SetPackFolder(std::string folder);
const std::string& PackFolder();

// Where a server reports a picture or text it does not have (the client sends it to its
// error log); null drops the reports.
void SetGraphicReport(std::function<void(const std::string&)> report);

class GraphicServer {
  public:
    // Creates the server registered under `className` from its pack; null with `problem` set
    // when no server has that name or its pack is missing or damaged.
    static std::unique_ptr<GraphicServer> Create(const std::string& className, std::string& problem);
    // A server over pack bytes already in memory (tests, tools).
    static std::unique_ptr<GraphicServer>
    FromBytes(const std::string& className, std::span<const std::uint8_t> bytes, std::string& problem);

    const std::string& ClassName() const { return className_; }
    // The picture numbered `number` as a bitmap picture owning its pixels; an empty picture
    // (reported once per number) when the pack has none or its pixels are damaged. The second
    // argument is always 0.
    forms::Picture GetGraphic(std::int16_t number, std::int32_t flags = 0);
    // The text numbered `number`; empty (reported once) when the pack has none.
    std::string GetString(std::int32_t number);

    bool HasGraphic(std::int32_t number) const { return pack_.pictures.count(number) != 0; }

  private:
    GraphicServer(std::string className, PicturePack pack);
    void ReportMissing(const std::string& what, std::int32_t number);

    std::string className_;
    std::string shortName_;
    PicturePack pack_;
    std::set<std::pair<std::string, std::int32_t>> reported_;
};

} // namespace vxg
