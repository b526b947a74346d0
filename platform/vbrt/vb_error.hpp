// The run-time error of the language runtime: one exception type with the error's
// number and description, raised by the runtime and caught by each procedure's handler.
#pragma once

#include <stdexcept>
#include <string>

namespace vb {

// Error numbers the runtime raises (the descriptions are the runtime's own texts).
enum ErrNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrDllNotFound = 48,
    ErrBadFileNumber = 52,
    ErrFileNotFound = 53,
    ErrBadFileMode = 54,
    ErrFileAlreadyOpen = 55,
    ErrDeviceIo = 57,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrBadRecordNumber = 63,
    ErrTooManyFiles = 67,
    ErrPermissionDenied = 70,
    ErrRenameAcrossDrives = 74,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrObjectRequired = 424,
    ErrEntryNotFound = 453,
    ErrKeyAlreadyAssociated = 457,
};

class RuntimeError : public std::runtime_error {
  public:
    RuntimeError(int number, std::string description)
        : std::runtime_error(description), number_(number), description_(std::move(description)) {}
    int number() const { return number_; }
    const std::string& description() const { return description_; }

  private:
    int number_;
    std::string description_;
};

// The runtime's own description of an error number ("Overflow", "Division by zero", ...).
std::string ErrorDescription(int number);

// Raises the numbered error with its standard description, or with `description` when given.
[[noreturn]] void Raise(int number, const std::string& description = {});

} // namespace vb
