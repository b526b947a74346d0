// Where the data files of the current game system lie, the version text check and
// the names of backup copies. Folder texts end with a separator ('/'; '\' is accepted).
#pragma once

#include "client/foundation/settings.hpp" // Folders(), where these paths start

#include <string>

namespace vx {

// The path of a data file: `folder` + `name` when `folder` is absolute (starts with '/' or
// holds a drive colon; nothing is deleted then), else inside the current system's folder
// (`folder` then names a sub-folder such as "Sketches/"). With `deleteFirst` an existing
// file at that path is removed. On a run-time error: reported, and the empty text.
std::string sysGetFileName(const std::string& name, const std::string& folder = "", bool deleteFirst = false);

// True when the first three characters differ from those of the current version text.
bool IsVersionMismatch(const std::string& version);
// Examines no file: always true.
bool qvCheckFileVersions();
// The backup copy's name: the text before the first full stop, then ".BAK".
std::string QVBackupFileName(const std::string& name);

// A data file's name in this program's form: "X.VXD" for the client, "X.QRN" for the
// server. Takes the bare name ("VEXMORStores") or the client's name ("VEXMORStores.VXD").
std::string DataFileName(const std::string& name);

} // namespace vx
