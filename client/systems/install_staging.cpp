#include "client/systems/install_staging.hpp"

#include "client/data/base_data_files.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/record_codec.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/system_identity.hpp"
#include "client/data/system_list.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "client/systems/system_install.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/temporary_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vx {
namespace {

// Hidden, so no listing of the staged files ever takes it for one of them.
constexpr const char* kCommitNote = ".install-commit";
constexpr const char* kResource = "Resource/";
constexpr std::size_t kIdentifierDigits = 22;

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool EndsWith(const std::string& name, const char* extension) {
    const std::string upper = Upper(name);
    const std::string ext = extension;
    return upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
}

// A resource archive belongs in the system's "Resource/" folder.
bool IsResourceArchive(const std::string& name) {
    return Upper(name).find(".VXR") != std::string::npos;
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    vb::FileNumber file(path);
    return vb::ReadAllBytes(file.get());
}

void WriteWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
    vb::FileNumber file(path, vb::FileNumber::Creation::OnReplace);
    vb::WriteFileAtomically(file.get(), bytes);
}

// A tree with all it holds, hidden files too; what cannot go is left to the next start.
void RemoveTree(const std::string& folder) {
    if (!vb::FolderExists(folder)) return;
    std::error_code ignored;
    std::filesystem::remove_all(vb::ResolvePath(folder), ignored);
}

std::vector<std::uint8_t> EncodeNote(const StagedInstall& install) {
    RecordWriter writer;
    std::string target = install.target, code = install.systemCode, name = install.systemName;
    std::int16_t wipe = install.wipe ? -1 : 0;
    writer.CountedText(target);
    writer.CountedText(code);
    writer.CountedText(name);
    writer.Boolean(wipe);
    return writer.bytes();
}

StagedInstall ReadNote(const std::string& staging) {
    const auto bytes = ReadWhole(AddBackslash(staging) + kCommitNote);
    RecordReader reader(bytes, RecordContext{kCommitNote, "note"});
    StagedInstall install;
    std::int16_t wipe = 0;
    reader.CountedText(install.target);
    reader.CountedText(install.systemCode);
    reader.CountedText(install.systemName);
    reader.Boolean(wipe);
    install.wipe = wipe != 0;
    // Only a folder directly inside the System folder is ever a target.
    const std::string bare = BareName(install.target);
    if (bare.empty()) vb::Raise(vb::ErrBadFileNumber);
    install.target = bare + "/";
    return install;
}

void MoveFilesOf(const std::string& from, const std::string& to, bool headerFiles) {
    for (const auto& name : vb::Dir(from))
        if (EndsWith(name, ".MSF") == headerFiles) vb::NameReplacing(from + name, to + name);
}

} // namespace

bool IsInstallLeftoverName(const std::string& name, bool file) {
    const std::size_t digits = file ? name.size() - std::min<std::size_t>(name.size(), 4) : name.size();
    if (digits != kIdentifierDigits) return false;
    if (file && Upper(name.substr(digits)) != ".VXI") return false;
    return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(digits),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string CheckStagedFiles(const std::string& staging, const SystemHeader& header) {
    const std::string base = AddBackslash(staging);
    const SecurityKeyTexts key{header.CreatedOn, header.SystemCode, header.SystemName};
    for (const auto& name : vb::Dir(base, vb::DirHidden | vb::DirDirectory)) {
        if (name.front() == '.' || vb::FolderExists(base + name))
            return "the entry " + name + " is no plain file name";
        // Sealed files carry their own checks; the header files are sealed with the fixed key.
        const bool headerFile = EndsWith(name, ".MSF");
        if (!headerFile && !EndsWith(name, ".VXD")) continue;
        if (!SecuredFileIntact(ReadWhole(base + name), key, headerFile))
            return "the entry " + name + " is damaged";
    }
    // A damaged list of names can lose a table that every load reads.
    for (const char* table :
         {kSoundDataFile, kDataFile, kGuildTitlesFile, kSpellsFile, kItemsFile, kMonstersFile})
        if (!vb::FileExists(base + table)) return std::string("the entry ") + table + " is missing";
    return {};
}

void CommitStaging(const std::string& staging, const StagedInstall& install) {
    const std::string base = AddBackslash(staging);
    // What would stop a move later stops the install now, while it can still be thrown away.
    const std::string target = Folders().systemFolder + install.target;
    for (const auto& name : vb::Dir(base)) {
        const std::string destination = target + (IsResourceArchive(name) ? kResource : "") + name;
        if (vb::FolderExists(destination) || vb::IsPathOpen(destination)) vb::Raise(vb::ErrPathFileAccess);
    }
    if (!vb::FolderExists(base + kResource)) vb::MkDir(base + kResource);
    for (const auto& name : vb::Dir(base))
        if (IsResourceArchive(name)) vb::Name(base + name, base + kResource + name);
    for (const std::string& folder : {base, base + kResource})
        for (const auto& name : vb::Dir(folder))
            vb::FlushToDisk(folder + name);
    vb::FlushToDisk(base + kResource);
    // The note's own write flushes the staging folder; the System folder then holds the
    // staging folder for good, and the install is committed.
    WriteWhole(base + kCommitNote, EncodeNote(install));
    vb::FlushToDisk(Folders().systemFolder);
}

void DiscardStaging(const std::string& staging) {
    RemoveTree(staging);
}

bool IsCommitted(const std::string& staging) {
    return !vb::Dir(AddBackslash(staging) + kCommitNote, vb::DirHidden).empty();
}

void FinishStaging(const std::string& staging) {
    const std::string base = AddBackslash(staging);
    StagedInstall install = ReadNote(staging);
    const std::string target = Folders().systemFolder + install.target;
    bool created = false;
    if (!vb::FolderExists(target)) {
        vb::MkDir(target);
        created = true;
    }
    if (!vb::FolderExists(target + kResource)) vb::MkDir(target + kResource);
    if (install.wipe) {
        // Done once: the note forgets the wipe before the first new file arrives.
        for (const auto& name : vb::Dir(target))
            vb::Kill(target + name);
        install.wipe = false;
        WriteWhole(base + kCommitNote, EncodeNote(install));
    }
    MoveFilesOf(base + kResource, target + kResource, false);
    MoveFilesOf(base + kResource, target + kResource, true);
    MoveFilesOf(base, target, false);
    // The header last: a folder that holds it holds the whole system.
    MoveFilesOf(base, target, true);
    vb::FlushToDisk(target + kResource);
    vb::FlushToDisk(target);
    if (created) vb::FlushToDisk(Folders().systemFolder);
    // The moved names are gone from the staging folder for good before its note goes, so
    // a crash can never bring an old file back to move over a newer one.
    vb::FlushToDisk(base + kResource);
    vb::FlushToDisk(base);
    RemoveTree(staging);
}

std::vector<StagedInstall> RecoverInterruptedInstalls() {
    const std::string& systemFolder = Folders().systemFolder;
    std::vector<StagedInstall> finished;
    std::vector<std::string> listed;
    for (const auto& entry : System().SystemList)
        listed.push_back(Upper(entry.Folder.substr(0, entry.Folder.find_last_not_of('/') + 1)));
    for (const auto& name : vb::Dir(AddBackslash(systemFolder), vb::DirDirectory)) {
        const std::string path = systemFolder + name;
        if (vb::FolderExists(path)) {
            if (!IsInstallLeftoverName(name, false) ||
                std::find(listed.begin(), listed.end(), Upper(name)) != listed.end())
                continue;
            if (!IsCommitted(path)) {
                DiscardStaging(path);
                continue;
            }
            const bool done = RunAndReport(StandardErrorText("modVEXMORSystem", "sysInstallSystem"), [&] {
                const StagedInstall install = ReadNote(path);
                FinishStaging(path);
                finished.push_back(install);
            });
            if (!done) continue; // left as it is for a later start
        } else if (IsInstallLeftoverName(name, true)) {
            try {
                vb::Kill(path);
            } catch (const vb::RuntimeError&) {
                // A leftover that cannot go now is tried again at a later start.
            }
        }
    }
    vb::RemoveStaleTemporariesIn(systemFolder);
    for (const auto& name : vb::Dir(AddBackslash(systemFolder), vb::DirDirectory)) {
        const std::string folder = AddBackslash(systemFolder + name);
        if (!vb::FolderExists(folder)) continue;
        for (const char* sub : {"", "Resource", "Backup", "AutoBackup"})
            if (vb::FolderExists(folder + sub)) vb::RemoveStaleTemporariesIn(vb::ResolvePath(folder + sub));
    }
    return finished;
}

namespace {

std::string FirstStartMark(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path + ".FirstStart";
}

} // namespace

bool FirstStartUnfinished(const std::string& folder) {
    return vb::FileExists(FirstStartMark(folder));
}

void BeginFirstStart(const std::string& folder) {
    if (FirstStartUnfinished(folder)) {
        RemoveTree(folder);
        return; // the mark stays until this first start ends
    }
    WriteWhole(FirstStartMark(folder), std::vector<std::uint8_t>{'1'});
}

void EndFirstStart(const std::string& folder) {
    if (!FirstStartUnfinished(folder)) return;
    vb::Kill(FirstStartMark(folder));
    // A mark that came back after a crash would throw a played world away.
    vb::FlushToDisk(Folders().systemFolder);
}

namespace {

constexpr const char* kUpdateMark = "VEXMORUpdate.mark";
const std::vector<std::uint8_t> kPending{'p', 'e', 'n', 'd', 'i', 'n', 'g'};
const std::vector<std::uint8_t> kDoneMark{'d', 'o', 'n', 'e'};

} // namespace

void MarkUpdateConversionPending(const std::string& folder) {
    WriteWhole(AddBackslash(folder) + kUpdateMark, kPending);
}

bool UpdateConversionPending(const std::string& folder) {
    const std::string mark = AddBackslash(folder) + kUpdateMark;
    return vb::FileExists(mark) && ReadWhole(mark) == kPending;
}

void MarkUpdateConversionDone(const std::string& folder) {
    WriteWhole(AddBackslash(folder) + kUpdateMark, kDoneMark);
}

void RemoveUpdateConversionMark(const std::string& folder) {
    const std::string mark = AddBackslash(folder) + kUpdateMark;
    if (vb::FileExists(mark)) vb::Kill(mark);
}

bool HoldsInstalledSystem(const std::string& folder) {
    const std::string base = AddBackslash(folder);
    return vb::FileExists(base + kSystemHeaderFile) || vb::FileExists(base + kSystemDataFile);
}

} // namespace vx
