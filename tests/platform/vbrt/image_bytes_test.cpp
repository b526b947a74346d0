// Bytes read from a file's memory image are what the same bytes on disk give: the data, the
// zeros past the end, the end-of-file flag and the position after the read.
#include "platform/vbrt/files.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace {

using vbtest::Bytes;
using vbtest::ErrorOf;

struct ReadCase {
    const char* name;
    std::int64_t seekTo; // 0: no seek before the read
    std::int64_t pos;    // 0: at the current position
    std::size_t count;
    std::vector<std::uint8_t> expected;
    bool eof;
};

const ReadCase kCases[] = {
    {"whole", 0, 1, 6, {1, 2, 3, 4, 5, 6}, false},       {"middle", 0, 2, 3, {2, 3, 4}, false},
    {"over the end", 0, 5, 4, {5, 6, 0, 0}, true},       {"past the end", 0, 8, 2, {0, 0}, true},
    {"at the current position", 3, 0, 2, {3, 4}, false}, {"nothing", 0, 1, 0, {}, false},
    {"nothing past the end", 0, 9, 0, {}, false},
};

TEST(ImageBytes, ReadLikeTheSameBytesOnDisk) {
    vxtest::TempDir dir;
    for (const ReadCase& c : kCases) {
        for (const bool image : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (image ? " from the image" : " from the disk"));
            const auto path = (dir / "file.bin").string();
            vbtest::WriteFile(dir / "file.bin", image ? "DISK" : std::string("\1\2\3\4\5\6"));
            const int fn = vb::FreeFile();
            vb::OpenBinary(fn, path);
            if (image) vb::UseMemoryImage(fn, Bytes({1, 2, 3, 4, 5, 6}));
            if (c.seekTo != 0) vb::SeekFile(fn, c.seekTo);
            EXPECT_EQ(vb::GetBytes(fn, c.pos, c.count), c.expected);
            EXPECT_EQ(vb::EofFile(fn), c.eof);
            const std::int64_t start = c.pos != 0 ? c.pos : c.seekTo;
            EXPECT_EQ(vb::Loc(fn), start + static_cast<std::int64_t>(c.count));
            EXPECT_EQ(ErrorOf([&] { vb::GetBytes(fn, -1, 1); }), vb::ErrBadRecordNumber);
            vb::CloseFile(fn);
        }
    }
}

} // namespace
