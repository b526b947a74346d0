/*
 * Loads the client's settings from the registry into two shared records, the settings and the data
 * folders, and writes single values back. qvReadRegistry drives the load: it settles the system
 * folder first, because the wipe step searches there, then reads switches, names, volumes and the
 * seed. Values travel as text through GetRegValue and SetRegValue, which treat DWORDs as
 * hexadecimal digits. The load turns switches on but does not turn them off, so a fresh state
 * needs ResetSettings before it.
 */
#include "client/foundation/settings.hpp"

#include "client/foundation/fixed_seed.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vx {
namespace {

// The fixed seed of messages, passwords and fixed-key files moved out of the program into
// a setting of its own; absent, the seed layer keeps its built-in default.
constexpr const char* kFixedSeedValue = "FixedSeed";
// FXVolume is stored in 256,000ths, so that every step of the options slider (a 256th) comes
// back exactly; stored values up to 100 are the earlier hundredths and still read as such.
constexpr double kFXVolumeScale = 256000.0;
constexpr double kOldFXVolumeScale = 100.0;
constexpr double kOldFXVolumeTop = 100.0;

// An empty folder becomes the root "/". A separator of either kind at the end is kept, so "/data"
// and "/data/" both give "/data/".
std::string WithSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    return folder;
}

// The number at the start of a text, read leniently (nothing readable gives 0).
double Number(const std::string& text) {
    return vb::Val(text);
}

std::int32_t ParseSeed(const std::string& text) {
    const std::string trimmed = vb::Trim(text);
    std::int32_t value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over: "+12" gives
    // 12.
    if (!trimmed.empty() && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The number must reach the end of the trimmed text. "12x" stops early, "2147483648" overflows
    // and a lone "+" has no digits; each raises an error, which qvReadRegistry turns into a
    // message and a false result.
    if (ec != std::errc() || end != last || first == last)
        vb::Raise(vb::ErrInvalidCall, "The setting " + std::string(kFixedSeedValue) + " \"" + text +
                                          "\" is not a whole 32-bit number");
    return value;
}

// WipeSystem: a one-time deletion of the files of an earlier version, asked once.
bool WipePreviousSystem() {
    const std::string masterPattern = SystemFolder() + "*.MSF";
    const std::string systemPattern = SystemFolder() + "Vexmor/*.*";
    const bool masters = !vb::Dir(masterPattern).empty();
    const bool systemFiles = !vb::Dir(systemPattern).empty();
    if (masters || systemFiles) {
        const int answer =
            qvMessageBox("Previous system files must now be deleted (this includes characters).  "
                         "Wipe the files?  This is required to continue with this version.",
                         4, "Wipe Files");
        // Answer 7 leaves the files and the WipeSystem setting as they are, so the next start asks
        // again.
        if (answer == 7) {
            EndProgramNow(0);
            return false;
        }
        // Each pattern is deleted only if the search above matched it, since Kill in VB raises an
        // error when no file matches.
        if (masters) vb::Kill(masterPattern);
        if (systemFiles) vb::Kill(systemPattern);
    }
    // Written even when no files were found, but only after the deletions: an error there skips
    // this line and leaves the switch on. "False" has no capital T, so IsSwitchOn reads it as off.
    WriteSetting("WipeSystem", "False");
    return true;
}

} // namespace

ClientSettings& Settings() {
    static ClientSettings settings;
    return settings;
}

void ResetSettings() {
    Settings() = ClientSettings{};
}
VX_GAME_STATE_PART(Settings, Foundation, "client settings", ResetSettings)

DataFolders& Folders() {
    static DataFolders folders;
    return folders;
}

void ResetDataFolders() {
    Folders() = DataFolders{};
}
VX_GAME_STATE_PART(Settings, Foundation, "data folders", ResetDataFolders)

const std::string& SystemFolder() {
    return Folders().systemFolder;
}

const std::string& CurrentSystemFolder() {
    return Folders().currentSystemFolder;
}

// XDG_DATA_HOME counts only as an absolute path. Otherwise a HOME of "/home/u" gives
// "/home/u/.local/share/vexmor/", and a missing or empty HOME gives "/.local/share/vexmor/".
std::string DefaultWorkingFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return WithSeparator(xdg) + "vexmor/";
    const char* home = std::getenv("HOME");
    return WithSeparator(home && *home ? home : "/") + ".local/share/vexmor/";
}

// Returns the value as text according to its stored type; the kind passed in is ignored. A missing
// key, a missing value and an empty text all give an empty string, so callers cannot tell them
// apart.
std::string GetRegValue(HKEY root, const std::string& keyPath, const std::string& name,
                        std::int32_t /*kind*/) {
    HKEY key = 0;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD longest = 0;
    // Asks for the longest data among the key's values, so one buffer fits whichever name is
    // wanted. The minimum of four bytes below keeps the DWORD decoding inside the buffer.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longest,
                     nullptr, nullptr);
    // A buffer of blanks as long as the longest value: a text shorter than it keeps blanks
    // behind it, which the trimming below takes away again.
    std::vector<BYTE> buffer(std::max<DWORD>(longest, 4), ' ');
    DWORD type = 0;
    DWORD length = static_cast<DWORD>(buffer.size());
    std::string text;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, buffer.data(), &length) == ERROR_SUCCESS) {
        if (type == REG_DWORD) {
            // The lowest byte comes first, and the top one is shifted as unsigned so that it
            // cannot overflow an int. Bytes 0, 1, 0, 0 make 256, returned as the text "100".
            const auto v = static_cast<std::int32_t>(buffer[0] | (buffer[1] << 8) | (buffer[2] << 16) |
                                                     (static_cast<std::uint32_t>(buffer[3]) << 24));
            text = vb::Hex(v);
        } else {
            text.assign(buffer.begin(), buffer.end());
        }
        text = vb::RTrim(text);
        // The terminator is the last character only once the blanks behind it are gone, so the
        // trim has to come first.
        if (!text.empty() && text.back() == '\0') text.pop_back();
        text = ExtractNullString(text);
    }
    RegCloseKey(key);
    return text;
}

bool SetRegValue(HKEY root, const std::string& keyPath, const std::string& name, std::int32_t type,
                 const std::string& value) {
    HKEY key = 0;
    // This opens an existing key and creates none, so a missing key makes the write fail.
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return false;
    LSTATUS status = ERROR_SUCCESS;
    if (type == kRegDword) {
        // The digits are taken as hexadecimal even when the caller wrote a decimal number: "100"
        // is stored as 256, GetRegValue returns it as "100", and Number reads one hundred again.
        // Text beyond the eighth character is dropped.
        std::string digits = vb::Left(vb::Trim(value), 8);
        if (digits.rfind("&H", 0) != 0) digits = "&H" + digits;
        // A trailing & keeps four-digit forms from reading as a negative Integer.
        if (digits.size() <= 6) digits += "&";
        // With the suffix "9000" becomes 36864; as a four-digit Integer it would be -28672.
        const auto number = static_cast<std::uint32_t>(static_cast<std::int32_t>(vb::Val(digits)));
        const BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                               static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, bytes, 4);
    } else {
        status =
            RegSetValueExA(key, name.c_str(), 0, static_cast<DWORD>(type),
                           reinterpret_cast<const BYTE*>(value.data()), static_cast<DWORD>(value.size()));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::string ReadSetting(const std::string& name) {
    return GetRegValue(kSettingsRoot, kClientKeyPath, name, kRegText);
}

bool WriteSetting(const std::string& name, const std::string& value, std::int32_t type) {
    return SetRegValue(kSettingsRoot, kClientKeyPath, name, type, value);
}

// Only a capital T counts: "True" is on, while "False", "true", "1" and the empty text of a
// missing value are off.
bool IsSwitchOn(const std::string& text) {
    return text.find('T') != std::string::npos;
}

// Returns false when the wipe is declined or a runtime error is raised. Fields are filled as the
// reading goes, so those set before an error keep their new values.
bool qvReadRegistry() {
    auto& s = Settings();
    auto& folders = Folders();
    try {
        s.RegistryKeyPath = kClientKeyPath;
        auto read = [&s](const char* name) {
            return GetRegValue(kSettingsRoot, s.RegistryKeyPath, name, kRegText);
        };
        auto number = [&s](const char* name) {
            return GetRegValue(kSettingsRoot, s.RegistryKeyPath, name, kRegDword);
        };

        const std::string working = read("WorkingDirectory");
        folders.systemFolder = AddBackslash(working.empty() ? DefaultWorkingFolder() : working) + "System/";

        if (IsSwitchOn(read("WipeSystem")) && !WipePreviousSystem()) return false;

        const std::pair<const char*, bool ClientSettings::*> switches[] = {
            {"NoBlood", &ClientSettings::NoBlood},
            {"NoLanguage", &ClientSettings::NoLanguage},
            {"AutoBackup", &ClientSettings::AutoBackup},
            {"NoFullScreen", &ClientSettings::NoFullScreen},
            {"NoMusic", &ClientSettings::NoMusic},
            {"NoFX", &ClientSettings::NoFX},
            {"NoPartyFX", &ClientSettings::NoPartyFX},
            {"NoDing", &ClientSettings::NoDing},
            {"NoHelpSound", &ClientSettings::NoHelpSound},
            {"NoAmbient", &ClientSettings::NoAmbient},
            {"NoUnderwater", &ClientSettings::NoUnderwater},
            {"NoAutomapEdges", &ClientSettings::NoAutomapEdges},
        };
        for (const auto& [name, field] : switches)
            if (IsSwitchOn(read(name))) s.*field = true;
        s.GraphicsMode = read("GraphicsMode");
        const std::pair<const char*, bool ClientSettings::*> laterSwitches[] = {
            {"NoAutolook", &ClientSettings::NoAutolook},
            {"NoParticles", &ClientSettings::NoParticles},
            {"NoLightFlares", &ClientSettings::NoLightFlares},
            {"NoMultiRoomCallback", &ClientSettings::NoMultiRoomCallback},
        };
        for (const auto& [name, field] : laterSwitches)
            if (IsSwitchOn(read(name))) s.*field = true;

        if (IsSwitchOn(read("LoadDefaultSystem"))) s.LoadDefaultSystem = true;
        // A flag already true before this read counts too, since the line above can only set it.
        if (s.LoadDefaultSystem) {
            s.CurrentSystemName = read("DefaultSystem");
            folders.currentSystemFolder = read("SystemDirectory");
        } else {
            folders.currentSystemFolder = "Vexmor/";
            s.CurrentSystemName = "Vexmor";
        }
        // Only the folder falls back here; a name read from DefaultSystem stays, even if empty.
        if (vb::Trim(folders.currentSystemFolder).empty()) folders.currentSystemFolder = "Vexmor/";

        const double music = Number(number("MusicVolume"));
        // A missing value reads as 0, so 0 is believed only with NoMusic on, which is why the
        // switches are read earlier. 80 stays 80; 200 gives 100.
        s.MusicVolume = (music >= 0 && music <= 127 && (music != 0 || s.NoMusic)) ? vb::CInt(music) : 100;

        const double stored = Number(number("FXVolume"));
        // Stored 50 is an old hundredth and 128000 a new value; both give 0.5. A plain 0 becomes
        // 1.0 below unless NoFX is on.
        const double fx = stored / (stored <= kOldFXVolumeTop ? kOldFXVolumeScale : kFXVolumeScale);
        s.FXVolume = (fx >= 0 && fx <= 256 && (fx != 0 || s.NoFX)) ? static_cast<float>(fx) : 1.0f;

        const std::string detail = number("GraphicsDetailLevel");
        // Testing for empty text keeps a stored 0 apart from a missing value, which gives -1 here
        // and 4 for the speed.
        s.GraphicsDetailLevel = detail.empty() ? -1 : vb::CLng(Number(detail));
        const std::string speed = number("GraphicsMazeSpeed");
        s.GraphicsMazeSpeed = speed.empty() ? 4 : vb::CInt(Number(speed));

        const std::string seed = read(kFixedSeedValue);
        // A blank setting leaves the seed untouched. Parsing comes last, so a bad seed fails the
        // call after the other settings are in place.
        if (!vb::Trim(seed).empty()) SetFixedSeed(ParseSeed(seed));
        return true;
    } catch (const vb::RuntimeError& err) {
        qvMessageBox("Error '" + err.description() + "' occurred in MAINSHD:qvReadRegistry!", 0, "");
        return false;
    }
}

bool WriteFXVolume(float volume) {
    // A volume of 0.5 is written as "128000", and one slider step of 1/256 is exactly 1000.
    const bool stored =
        WriteSetting("FXVolume", vb::CStr(vb::CLng(static_cast<double>(volume) * kFXVolumeScale)), kRegDword);
    // The running volume changes even when the registry write failed; the result reports only the
    // write.
    Settings().FXVolume = volume;
    return stored;
}

} // namespace vx
