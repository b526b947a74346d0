// The world files only the server keeps in its own form: the guild masters (one per guild,
// kept in memory, built with their defaults when the server starts without a file and
// written with every save), the story index and the news. Each is made by start-up when it is
// missing from the system folder.
#pragma once

#include "server/shell/server_activation.hpp"

#include "client/records/record_classes.hpp"
#include "client/records/story_news.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx::server {

inline constexpr const char* kGuildMastersServerFile = "VEXMORGuildMasters.QRN";
inline constexpr const char* kStorylineServerFile = kServerStoryIndexFile;
inline constexpr const char* kNewsServerFile = kServerNewsFile;
inline constexpr const char* kNewsIndexServerFile = kServerNewsIndexFile;

using vx::clsGuildMaster;

// ServerGuildMasters: in insertion order, one per guild index, found by the guild's decimal
// text.
class GuildMasterList {
  public:
    const std::vector<clsGuildMaster>& Items() const { return items_; }
    // Adds or, under a key already there, replaces in place.
    void Put(clsGuildMaster master);
    // A new master for a guild that has one: the old entry goes and the new one comes last.
    void Reappoint(clsGuildMaster master);
    const clsGuildMaster* Find(const std::string& key) const;
    clsGuildMaster* Find(const std::string& key);
    void Clear() { items_.clear(); }

  private:
    std::vector<clsGuildMaster> items_;
};
GuildMasterList& ServerGuildMasters();
void ResetServerWorldFiles();

// The file's bytes and back; reading refuses a damaged file (DataError: a guild named twice
// among others) before anything is kept.
std::vector<std::uint8_t> WriteGuildMastersData(const GuildMasterList& masters);
GuildMasterList ReadGuildMastersData(std::span<const std::uint8_t> bytes);

// The default masters of every guild of the loaded system, in memory; the next save writes
// them. Returns 0.
int CreateDefaultGuildMasters();
// Adds the file's masters; false without a file or after a reported error.
bool monReadGuildMastersFile();
WriteResult monWriteGuildMastersFile();

// The story index file with no current story and no story done: 0, else the failed write.
int CreateServerStoryIndex();
// The news file begun with the first text of the system's story information.
void qvCreateServerNewsFile();
// Appends an entry dated today to the news and its index, making both when missing.
void AppendServerNewsEntry(const std::string& text);

} // namespace vx::server
