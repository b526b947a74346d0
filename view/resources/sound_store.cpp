// The sound library's stores, answered by the resource folders.
#include "platform/sound/sound_store.hpp"

#include "view/resources/resource_folder.hpp"

namespace vxs {
namespace {

class FolderSoundStore : public SoundStore {
  public:
    explicit FolderSoundStore(vxv::RefHandle<vxv::ResourceFolder> folder) : folder_(std::move(folder)) {}

    // Copies the whole file out, so the result does not depend on the folder afterwards. Missing,
    // empty, unreadable and larger than `limit` all give the same empty answer; a file of exactly
    // `limit` bytes is accepted.
    std::optional<std::vector<std::uint8_t>> Read(const std::string& name, std::uint32_t limit) override {
        if (!folder_->HasFile(name)) return std::nullopt;
        const auto source = folder_->OpenReader(name);
        if (!source) return std::nullopt;
        const std::uint32_t size = source->GetSize();
        // Checked before the buffer is allocated, so `limit` bounds the copy made here.
        if (size == 0 || size > limit) return std::nullopt;
        std::vector<std::uint8_t> bytes(size);
        if (!source->ReadAt(0, bytes.data(), size)) return std::nullopt;
        return bytes;
    }

  private:
    vxv::RefHandle<vxv::ResourceFolder> folder_;
};

} // namespace

// Null when the path names no store that opens.
std::unique_ptr<SoundStore> OpenSoundStore(const std::string& path) {
    auto folder = vxv::OpenResourceFolder(path);
    if (!folder) return nullptr;
    return std::make_unique<FolderSoundStore>(std::move(folder));
}

} // namespace vxs
