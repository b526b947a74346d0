// Temporary files that carry a file's next content until it is renamed into place.
// Each is named ".<name>.XXXXXX" beside its target and held under an exclusive lock
// while its writer lives, so the leftovers of a writer that died (the lock goes with
// the process) can be told from a file another running writer is still filling.
#pragma once

#include <string>

namespace vb {

// Creates and locks a new temporary file beside `target`; returns its read/write
// descriptor (the caller closes it, which releases the lock) and sets `tempPath`, or
// -1 with errno set when the folder takes no new file.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath);

// Removes the temporary files of `target` that no live writer holds: only names made
// by CreateTemporaryBeside for that target, only in its folder.
void RemoveStaleTemporaries(const std::string& target);

// Removes every temporary file in `folder` (of any target) that no live writer holds:
// what writers that died there left, whichever file they were writing.
void RemoveStaleTemporariesIn(const std::string& folder);

// True when `fileName` (a bare name) has the form of a temporary of `targetName`.
bool IsTemporaryNameOf(const std::string& fileName, const std::string& targetName);

} // namespace vb
