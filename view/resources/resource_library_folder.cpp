/*
 * Serves the RCDATA resources of a module file as named files. Opening parses the resource table
 * once into a list; lookups then search that list, and contents are read from the file again by
 * the offset and size recorded there.
 */
#include "view/resources/resource_library_folder.hpp"

#include "view/resources/path_utils.hpp"

#include <algorithm>
#include <charconv>

namespace vxv {

bool ResourceDllFolder::Open() {
    if (!PathFileExists(path_)) return false;
    RefHandle<FileByteSource> file = MakeRef<FileByteSource>(path_);
    std::string problem;
    return file->IsOpen() && ReadPeRcData(*file, resources_, problem);
}

bool ResourceDllFolder::ListFiles(const std::string& pattern, std::vector<std::string>& names) {
    if (PathHasFolder(pattern)) return false;
    for (const auto& r : resources_)
        names.push_back(r.name);
    return true;
}

// The result points into the list, so it lasts until the list changes. "#12" is parsed as the
// number 12 and matched against numbered resources alone. Text that is not wholly a number in
// range, such as "#12x" or a lone "#", falls through to the search by string name.
const PeResource* ResourceDllFolder::Find(const std::string& name) const {
    if (!IsBareFileName(name)) return nullptr;
    std::uint32_t id = 0;
    if (name.size() > 1 && name[0] == '#') {
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), id);
        if (ec == std::errc() && end == name.data() + name.size()) {
            const auto it = std::find_if(resources_.begin(), resources_.end(),
                                         [&](const PeResource& r) { return r.numbered && r.id == id; });
            return it == resources_.end() ? nullptr : &*it;
        }
    }
    const auto it = std::find_if(resources_.begin(), resources_.end(), [&](const PeResource& r) {
        return !r.numbered && EqualsIgnoringCase(r.name, name);
    });
    return it == resources_.end() ? nullptr : &*it;
}

bool ResourceDllFolder::HasFile(const std::string& name) {
    return Find(name) != nullptr;
}

std::uint32_t ResourceDllFolder::GetFileSize(const std::string& name) {
    const PeResource* r = Find(name);
    return r ? r->size : 0;
}

RefHandle<ByteSource> ResourceDllFolder::OpenReader(const std::string& name) {
    const PeResource* r = Find(name);
    // An empty resource is answered like a missing one, though HasFile still finds it.
    if (!r || r->size == 0) return {};
    RefHandle<ByteSource> source = MemoryByteSource::FromFileRange(path_, r->fileOffset, r->size);
    return source->IsOpen() ? source : RefHandle<ByteSource>();
}

} // namespace vxv
