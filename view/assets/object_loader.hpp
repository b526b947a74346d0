// The object loader: an object definition file read into a driver model through the
// model's building operations, in the order the driver expects them.
#pragma once

#include "view/assets/object_file.hpp"
#include "view/engine/graph_driver.hpp"

#include <string>

namespace vxv {

// Fills the driver model from the file: makes the model when the slot holds none
// (named by the file title), else empties it first. False for a file that is not
// an object file, of an unsupported version (with its message) or damaged.
bool ParseObjectFile(ByteSource& source, const std::string& nameAsOpened, GraphDriver& driver,
                     GraphModel** model);

// The object loader: the object folders' file of the name with the extension ".VXO".
bool ReadObjectFile(const std::string& name, GraphDriver** driver, GraphModel** model);

} // namespace vxv
