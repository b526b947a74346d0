/*
 * Supplies the standard text for an error number and throws the number and text together as a
 * RuntimeError. Raise asks ErrorDescription for the text only when its caller gives none.
 */
#include "platform/vbrt/vb_error.hpp"

namespace vb {

// Takes a plain int, so numbers outside the enum are accepted and get the general text at the end.
std::string ErrorDescription(int number) {
    switch (number) {
    case ErrInvalidCall:
        return "Invalid procedure call or argument";
    case ErrOverflow:
        return "Overflow";
    case ErrOutOfMemory:
        return "Out of memory";
    case ErrSubscript:
        return "Subscript out of range";
    case ErrDivisionByZero:
        return "Division by zero";
    case ErrTypeMismatch:
        return "Type mismatch";
    // Shares its text with ErrFileNotFound, so handlers must tell the two apart by number, not by
    // description.
    case ErrDllNotFound:
        return "File not found";
    case ErrBadFileNumber:
        return "Bad file name or number";
    case ErrFileNotFound:
        return "File not found";
    case ErrBadFileMode:
        return "Bad file mode";
    case ErrFileAlreadyOpen:
        return "File already open";
    case ErrDeviceIo:
        return "Device I/O error";
    case ErrFileExists:
        return "File already exists";
    case ErrDiskFull:
        return "Disk full";
    case ErrInputPastEnd:
        return "Input past end of file";
    case ErrTooManyFiles:
        return "Too many files";
    case ErrPermissionDenied:
        return "Permission denied";
    case ErrPathFileAccess:
        return "Path/File access error";
    case ErrPathNotFound:
        return "Path not found";
    case ErrBadRecordNumber:
        return "Bad record number";
    case ErrRenameAcrossDrives:
        return "Can't rename with different drive";
    case ErrObjectRequired:
        return "Object required";
    case ErrEntryNotFound:
        return "Specified DLL function not found";
    case ErrKeyAlreadyAssociated:
        return "This key is already associated with an element of this collection";
    default:
        return "Application-defined or object-defined error";
    }
}

void Raise(int number, const std::string& description) {
    // An empty description counts as none given. Raise(11) throws 11 with "Division by zero";
    // Raise(11, "x") keeps the number and carries "x".
    throw RuntimeError(number, description.empty() ? ErrorDescription(number) : description);
}

} // namespace vb
