// Command-line front end of the pack tools.
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/path_utils.hpp"
#include "view/resources/resource_folder.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Exit code 2 means a wrong call; a command that ran and failed gives 1.
int Usage() {
    std::fprintf(stderr, "usage: vexmor-pack pack <folder>      pack the folder's files into <folder>.VXI\n"
                         "       vexmor-pack archive <folder>   pack the folder's files into <folder>.VXR\n"
                         "       vexmor-pack list <file>        list a .VXI, .VXR or .RES file\n"
                         "       vexmor-pack unpack <folder>    unpack <folder>.VXI into the folder\n");
    return 2;
}

int List(const std::string& path) {
    // A missing packed path would open empty and be written as a new file.
    vxv::RefHandle<vxv::ResourceFolder> folder;
    if (vxv::PathFileExists(path)) folder = vxv::OpenResourceFolder(path);
    // A plain directory opens as a folder too, but it is not a packed file and is refused like a
    // missing one.
    if (!folder || folder->GetKind() == vxv::kDirectoryFolder) {
        std::fprintf(stderr, "vexmor-pack: %s is no packed file\n", path.c_str());
        return 1;
    }
    std::vector<std::string> names;
    folder->ListFiles("*", names);
    for (const auto& name : names)
        std::printf("%10u  %s\n", folder->GetFileSize(name), name.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string command = argv[1];
    std::string path = argv[2];
    vxv::PathRemoveBackslash(path); // "Folder/" names the folder, not a file inside it
    int errors = 0;
    // Set before any command runs, so that every error text reported on the way is printed and
    // counted. The sink refers to the local counter, which therefore has to outlive the calls
    // below.
    vxv::SetErrorBoxSink([&](const std::string& text, const std::string&) {
        ++errors;
        std::fprintf(stderr, "vexmor-pack: %s\n", text.c_str());
    });

    int result;
    if (command == "pack") {
        result = VXVPackVXI(path.c_str());
    } else if (command == "archive") {
        result = VXVPackDirectory(path.c_str());
    } else if (command == "unpack") {
        // Unpacking works from the folder's name, so "Data.VXI" is accepted and shortened to
        // "Data".
        if (vxv::PathExtensionIs(path, ".VXI")) vxv::PathRemoveParts(path, vxv::kPathExtension);
        result = VXVUnpackVXI(path.c_str());
    } else if (command == "list") {
        // List returns an exit code, where 0 is success, while the pack and unpack calls return 1
        // for success. It therefore leaves here instead of passing through the test at the end.
        const int rc = List(path);
        return errors ? 1 : rc;
    } else {
        return Usage();
    }
    return result == 1 && errors == 0 ? 0 : 1;
}
