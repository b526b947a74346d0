// The base files a game system does not ship and the client keeps: the stock of the
// item store and of the companion store, the per-guild spell values and the guild
// masters. Creators fill them for a new world; writers save them during play. Every
// file is replaced only once its new content is sealed.
#pragma once

#include <array>
#include <string>

namespace vx {

// Saves StoreStock or CompanionStoreStock under its name (client or server form):
// 0 written (or a name it does not handle), -1 refused or failed, -3 sealing failed.
// A client connected to a game server holds the server's stock, so its local store
// file is not written then.
int qvWriteDataFile(const std::string& name);

// Rewrites the guild spells file from the spell table, stamped with the owner value.
int modIpdateGSFile();

// Decide the first stock of each store from the item and monster tables and write it:
// 0 written, -1 failed, -3 sealing failed.
int qvCreateStoreFile();
int qvCreateCStoreFile();

// Writes the guild spells file from the values the spells file gave (owner value 0).
int CreateGuildSpellFile();

// Gives every existing guild without a master its default master and writes the
// guild masters file; `keepExisting` 0 starts from free slots for every guild.
int qvCreateGMFile(int keepExisting);

// The default master of guilds 0 to 11.
struct DefaultGuildMaster {
    const char* name;
    short level;
};
extern const std::array<DefaultGuildMaster, 12> kDefaultGuildMasters;

} // namespace vx
