// The installed systems, the loaded system's header and this installation's owner
// value, in one state object.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/record_codec.hpp"

namespace vx {

struct SystemListEntry {
    std::string SystemCode;
    std::string SystemName;
    std::string Folder; // inside the System folder, ending in a separator
    bool operator==(const SystemListEntry&) const = default;
};
template <class Io> void Transfer(Io& io, SystemListEntry& e) {
    io.LongCountedText(e.SystemCode);
    io.LongCountedText(e.SystemName);
    io.LongCountedText(e.Folder);
}

struct SystemHeader {
    std::string SystemCode;
    std::string SystemName;
    std::string CreatedOn;
    std::string Spare4;
    std::string SystemVersion;
    std::string Spare6;
    std::string Creator;
    std::int16_t EntranceX = 0;
    std::int16_t EntranceY = 0;
    std::int16_t EntranceLevel = 0;
    std::int16_t UnequipFlag = 0;
    std::int16_t RemoveItemsFlag = 0;
    std::int16_t ReturnToCityFlag = 0;
    std::int16_t WipeCharactersFlag = 0;
    std::array<std::int16_t, 2> Reserved2{};
    std::array<std::int16_t, 5> Reserved5{};
    std::string ReservedText;
    std::string WipeVersion;
    std::string RequiredVersion;
    std::string Spare20;
    std::string Spare21;
    std::string Folder; // not on file: set by whoever reads the header
    bool operator==(const SystemHeader&) const = default;
};

// The header file's values in file order; the ten Longs at its end go to `longs`.
template <class Io> void Transfer(Io& io, SystemHeader& h, std::array<std::int32_t, 10>& longs) {
    auto integer = [](auto& x, std::int16_t& v) { x.Integer(v); };
    io.LongCountedText(h.SystemCode);
    io.LongCountedText(h.SystemName);
    io.LongCountedText(h.CreatedOn);
    io.LongCountedText(h.Spare4);
    io.LongCountedText(h.SystemVersion);
    io.LongCountedText(h.Spare6);
    io.LongCountedText(h.Creator);
    io.Integer(h.EntranceX);
    io.Integer(h.EntranceY);
    io.Integer(h.EntranceLevel);
    io.Integer(h.UnequipFlag);
    io.Integer(h.RemoveItemsFlag);
    io.Integer(h.ReturnToCityFlag);
    io.Integer(h.WipeCharactersFlag);
    io.Array(h.Reserved2, integer);
    io.Array(h.Reserved5, integer);
    io.LongCountedText(h.ReservedText);
    io.LongCountedText(h.WipeVersion);
    io.LongCountedText(h.RequiredVersion);
    io.LongCountedText(h.Spare20);
    io.LongCountedText(h.Spare21);
    io.Array(longs, [](auto& x, std::int32_t& v) { x.Long(v); });
}

struct SystemState {
    std::vector<SystemListEntry> SystemList{1};
    std::string MasterListIdentifier;
    SystemHeader LoadedSystemHeader;
    std::array<std::int32_t, 10> HeaderLongs{};
    std::int32_t SystemOwnerValue = 0;
    std::int32_t PreviousOwnerValue = 0;
    // The installation identifier, cached for the system folder it was read from.
    std::string CachedIdentifier;
    std::string CachedIdentifierFolder;
    // The names of secured files met too short to hold their header (emptied by a full disk
    // or an interrupted write), for the restore offer to name.
    std::vector<std::string> ShortFiles;
};

SystemState& System();
void ResetSystemState();

// Makes `header` the loaded system's header; its CreatedOn, SystemCode and SystemName
// become the key texts of the secured data files.
void SetLoadedSystemHeader(const SystemHeader& header);

} // namespace vx
