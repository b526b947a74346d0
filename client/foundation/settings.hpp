// The client's settings: one registry key, read at start into `ClientSettings` (the rest of
// the client reads the record, never the registry), and the two routines through which
// every reader and writer of the key goes.
//
// Three kinds of value: a switch is a text that is on when it holds an upper-case "T"
// anywhere; a text is used as read; a number is a DWORD whose hexadecimal digits are the
// number's decimal digits (100 is stored as 0x100), so reading the digits back as decimal
// gives the number again.
#pragma once

#include "platform/winapi/win_types.hpp"

#include <cstdint>
#include <string>

namespace vx {

inline constexpr HKEY kSettingsRoot = 0x80000002; // HKEY_LOCAL_MACHINE
inline constexpr const char* kClientKeyPath = "SOFTWARE\\Zandrelle\\Vexmor";
inline constexpr std::int32_t kRegText = 1;  // REG_SZ
inline constexpr std::int32_t kRegDword = 4; // REG_DWORD

struct ClientSettings {
    bool NoBlood = false;
    bool NoLanguage = false;
    bool AutoBackup = false;
    bool NoFullScreen = false;
    bool NoMusic = false;
    bool NoFX = false;
    bool NoPartyFX = false;
    bool NoDing = false;
    bool NoHelpSound = false;
    bool NoAmbient = false;
    bool NoUnderwater = false;
    bool NoAutomapEdges = false;
    std::string GraphicsMode; // the renderer's graph driver; empty: none chosen yet
    bool NoAutolook = false;
    bool NoParticles = false;
    bool NoLightFlares = false;
    bool NoMultiRoomCallback = false;
    bool LoadDefaultSystem = false;
    std::string CurrentSystemName;         // the game system to load
    std::int16_t MusicVolume = 100;        // 0..127
    float FXVolume = 1;                    // 0..256; the audio options work with 0..1
    std::int32_t GraphicsDetailLevel = -1; // -1: the renderer start uses 4
    std::int16_t GraphicsMazeSpeed = 4;
    std::string RegistryKeyPath; // set by qvReadRegistry before its first read
};

ClientSettings& Settings();
void ResetSettings();

// The program's folder settings (the settings layer fills them at start-up).
struct DataFolders {
    std::string systemFolder;                    // the System folder, with a trailing separator
    std::string currentSystemFolder = "Vexmor/"; // the current system's folder inside it
};
DataFolders& Folders();
void ResetDataFolders();

// The System folder (with a trailing '/') and the current system's folder inside it; both
// live in Folders(), which qvReadRegistry fills.
const std::string& SystemFolder();
const std::string& CurrentSystemFolder();

// The base folder when WorkingDirectory is empty: $XDG_DATA_HOME/vexmor (default
// ~/.local/share/vexmor), with a trailing '/'.
std::string DefaultWorkingFolder();

// One value as text, empty when the key or the value is missing. A DWORD comes back as its
// hexadecimal digits (0x100 gives "100", 0x7F "7F"). `kind` is accepted and not used.
std::string GetRegValue(HKEY root, const std::string& keyPath, const std::string& name,
                        std::int32_t kind = kRegText);
// Stores one REG_SZ (its bytes, no terminating NUL) or REG_DWORD (the first 8 characters of
// the trimmed text read as hexadecimal digits: "100" is 0x100, "0.5" and "" are 0). The key
// is never created: false when it is missing or the store fails.
bool SetRegValue(HKEY root, const std::string& keyPath, const std::string& name, std::int32_t type,
                 const std::string& value);

// The same two on the client's key.
std::string ReadSetting(const std::string& name);
bool WriteSetting(const std::string& name, const std::string& value, std::int32_t type = kRegText);

// Whether a switch text is on: it holds an upper-case "T".
bool IsSwitchOn(const std::string& text);

// Reads every setting into Settings() and the folder state; true when every step ran. An
// error is shown in the game's box ("Error '...' occurred in MAINSHD:qvReadRegistry!") and
// gives false. Switches only ever turn fields on (a second read keeps them on).
bool qvReadRegistry();

// FXVolume is kept in 256,000ths, so that each of the options window's steps (1/256 to 1)
// survives the DWORD's whole-number digits exactly: writes the value and sets the field.
bool WriteFXVolume(float volume);

} // namespace vx
