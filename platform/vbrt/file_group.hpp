// Several files replaced as one. While a FileGroup is open, every whole-file replacement
// (WriteFileAtomically, FileCopy) goes to a staged copy beside its target (".<name>.next")
// and opening such a target opens its staged copy, so the group reads what it wrote.
// Commit flushes the staged copies, writes a commit record naming their targets, renames
// each copy over its target and removes the record. A process that dies before the record
// is whole leaves every old file; one that dies after leaves the record, and
// RecoverFileGroup finishes the renames at the next start. So whoever reads the files
// afterwards sees all of the old ones or all of the new ones.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vb {

class FileGroup {
  public:
    // `recordPath`: where the commit record is written (its folder must exist). A record an
    // earlier group of this process left half-done is finished first. A group opened while
    // another is open joins it: only the outermost one commits or drops the copies.
    explicit FileGroup(std::string recordPath);
    // Drops the staged copies unless Commit ran.
    ~FileGroup();
    FileGroup(const FileGroup&) = delete;
    FileGroup& operator=(const FileGroup&) = delete;

    // Puts every staged copy in place. Raises a run-time error when a copy cannot be made
    // durable (the group is then dropped and the old files stay) or a rename fails (the
    // record then stays for the next recovery).
    void Commit();

  private:
    bool outermost_ = false;
    bool committed_ = false;
};

// What an interrupted group left: with a whole commit record at `recordPath`, the staged
// copies it names are renamed over their targets and the record goes; without one, every
// staged copy in `folders` is removed. The number of files put in place. Does nothing
// while a group is open.
int RecoverFileGroup(const std::string& recordPath, const std::vector<std::string>& folders);

// True when `fileName` (a bare name) has the form of a staged copy.
bool IsStagedCopyName(const std::string& fileName);

namespace detail {

// The most targets one commit record names; a group replaces a system's files, far fewer.
inline constexpr std::size_t kMaxRecordTargets = 4096;
// The targets of a whole commit record, or nothing for a record cut short, damaged or naming
// a target that is not a plain absolute path.
std::optional<std::vector<std::string>> ParseCommitRecord(std::string_view text);
// True for a plain absolute path: no empty, "." or ".." component.
bool SafeRecordTarget(std::string_view target);

// The staged copy that opening `resolvedPath` should open instead, or "" when there is none.
std::string StagedCopyToOpen(const std::string& resolvedPath);
// Where a replacement of `path` goes: its staged copy while a group is open, else `path`.
std::string ReplacementTarget(const std::string& path);
// The staged copy of `path` is written whole: the group puts it in place on commit.
void NoteStagedCopy(const std::string& path);

} // namespace detail
} // namespace vb
