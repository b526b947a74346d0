// Files opened for replacement reach the disk only whole, file numbers go back on every
// path, and what a dead writer left beside a file is cleared while a live writer's
// temporary file is kept.
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/temporary_files.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vbtest::Bytes;
using vbtest::ErrorOf;

// Each test gets a new fixture and with it its own folder, so the entry counts below see only what
// that test made.
class TemporaryFilesTest : public testing::Test {
  protected:
    // Open file numbers are shared by the whole process. Closing them here, even after a failed
    // ASSERT, keeps one test from shifting the numbers the next one gets, and it happens before
    // dir_ is destroyed.
    void TearDown() override { vb::CloseAllFiles(); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    // Counts names with a leading dot too, so a forgotten temporary file shows up in the total.
    long Entries() const { return std::distance(std::filesystem::directory_iterator(dir_.path()), {}); }

    vxtest::TempDir dir_;
};

TEST_F(TemporaryFilesTest, AMissingFileOpenedForReplaceAppearsOnlyWhole) {
    const int fn = vb::FreeFile();
    vb::OpenBinaryForReplace(fn, Path("new.vxd"));
    EXPECT_FALSE(vb::IsOnDisk(fn));
    EXPECT_EQ(vb::Lof(fn), 0);
    vb::PutText(fn, 1, "first");
    EXPECT_EQ(vb::GetText(fn, 1, 5), "first");
    EXPECT_FALSE(Exists("new.vxd")) << "a write before the replace stays in memory";
    // The bytes given here are the entire new content; the "first" written earlier in memory
    // doesn't get mixed in.
    vb::WriteFileAtomically(fn, Bytes({'w', 'h', 'o', 'l', 'e'}));
    EXPECT_TRUE(vb::IsOnDisk(fn));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "new.vxd"), "whole");
    struct stat st {};
    ::stat(Path("new.vxd").c_str(), &st);
    // The mask can be read only by setting it, so a passing value goes in and the real one is put
    // straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a mask of 022 this expects 0644. A file left with owner-only access would show 0600 and
    // fail.
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "a new file gets the usual permissions";
    EXPECT_EQ(Entries(), 1);
}

TEST_F(TemporaryFilesTest, OpenedForReplaceAndClosedUnwrittenLeavesNothing) {
    vb::OpenBinaryForReplace(1, Path("never.vxd"));
    vb::PutText(1, 1, "lost");
    vb::CloseFile(1);
    EXPECT_EQ(Entries(), 0);
    // A file that is there opens as usual.
    vbtest::WriteFile(dir_ / "there.vxd", "old");
    vb::OpenBinaryForReplace(2, Path("there.vxd"));
    EXPECT_TRUE(vb::IsOnDisk(2));
    EXPECT_EQ(vb::GetText(2, 1, 3), "old");
    // A missing file is fine for this kind of open, but a missing folder is an error at once, not
    // at the later write.
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinaryForReplace(3, Path("no-folder/x.vxd")); }), vb::ErrPathNotFound);
}

TEST_F(TemporaryFilesTest, AFileNumberIsGivenBackOnEveryWayOut) {
    for (int i = 0; i < 300; ++i) {
        try {
            // The exception leaves while this object is alive, so only its destructor can close
            // the file and free the number.
            vb::FileNumber file(Path("f.vxd"));
            vb::PutText(file.get(), 1, "x");
            throw std::runtime_error("a failure after the open");
        } catch (const std::runtime_error&) {
        }
    }
    // A single number lost in the 300 rounds would still be taken, and the first free one would no
    // longer be 1.
    EXPECT_EQ(vb::FreeFile(), 1);
    EXPECT_EQ(vbtest::ReadFile(dir_ / "f.vxd"), "x");
}

TEST_F(TemporaryFilesTest, OnlyTheTemporaryNamesOfTheFileCount) {
    // A temporary name is a dot, the file's name, another dot and exactly six letters or digits.
    // The false rows each break one part of that: three or seven characters, a dash, no leading
    // dot, or another file's name.
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".data.vxd.a1B2c3", true},   {".data.vxd.abc", false},     {"data.vxd.a1B2c3", false},
        {".data.vxd.a1B2c3d", false}, {".other.vxd.a1B2c3", false}, {".data.vxd.a1-2c3", false},
        {".data.vxd.", false},        {"data.vxd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::IsTemporaryNameOf(c.name, "data.vxd"), c.temporary) << c.name;
}

TEST_F(TemporaryFilesTest, LeftoversOfADeadWriterGoAndALiveWritersStay) {
    vbtest::WriteFile(dir_ / ".data.vxd.dead01", "a whole copy left by a crash");
    vbtest::WriteFile(dir_ / ".data.vxd.dead02", "another");
    vbtest::WriteFile(dir_ / ".other.vxd.dead03", "another file's: not ours to judge");
    // The ending has five characters, one short of a temporary name.
    vbtest::WriteFile(dir_ / ".data.vxd.notes", "not a temporary name");
    std::string live;
    // Returns an open descriptor and puts the path in live. Holding the descriptor is what makes
    // this test the live writer.
    const int fd = vb::CreateTemporaryBeside(Path("data.vxd"), live);
    ASSERT_GE(fd, 0);

    vb::RemoveStaleTemporaries(Path("data.vxd"));
    EXPECT_FALSE(Exists(".data.vxd.dead01"));
    EXPECT_FALSE(Exists(".data.vxd.dead02"));
    EXPECT_TRUE(Exists(".other.vxd.dead03"));
    EXPECT_TRUE(Exists(".data.vxd.notes"));
    EXPECT_TRUE(std::filesystem::exists(live)) << "its writer still holds it";
    ::close(fd);
    // Only the close has happened since the first sweep, so the open descriptor alone had kept the
    // file.
    vb::RemoveStaleTemporaries(Path("data.vxd"));
    EXPECT_FALSE(std::filesystem::exists(live)) << "its writer is gone";
}

// This sweep is given a folder and no file name, so it goes by the shape of a name: leftovers of
// data.vxd and other.vxd both go in one call.
TEST_F(TemporaryFilesTest, AFolderSweepTakesEveryDeadWritersLeftoversAndNothingElse) {
    vbtest::WriteFile(dir_ / ".data.vxd.dead01", "left by a crash");
    vbtest::WriteFile(dir_ / ".other.vxd.dead02", "another file's, left by a crash");
    vbtest::WriteFile(dir_ / ".notes", "not a temporary name");
    vbtest::WriteFile(dir_ / ".data.vxd.toolong1", "not a temporary name");
    vbtest::WriteFile(dir_ / "data.vxd", "the file itself");
    std::string live;
    // The name has the right shape for removal, so the sweep may spare it only because its writer
    // still has it open.
    const int fd = vb::CreateTemporaryBeside(Path("list.msf"), live);
    ASSERT_GE(fd, 0);

    vb::RemoveStaleTemporariesIn(dir_.path().string());
    EXPECT_FALSE(Exists(".data.vxd.dead01"));
    EXPECT_FALSE(Exists(".other.vxd.dead02"));
    EXPECT_TRUE(Exists(".notes"));
    EXPECT_TRUE(Exists(".data.vxd.toolong1"));
    EXPECT_TRUE(Exists("data.vxd"));
    EXPECT_TRUE(std::filesystem::exists(live)) << "its writer still holds it";
    ::close(fd);
}

TEST_F(TemporaryFilesTest, ReplacingAFileClearsWhatADeadWriterLeft) {
    vbtest::WriteFile(dir_ / "data.vxd", "old");
    vbtest::WriteFile(dir_ / ".data.vxd.dead01", "left by a crash");
    vb::FileNumber file(Path("data.vxd"));
    vb::WriteFileAtomically(file.get(), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "data.vxd"), "new");
    // Just data.vxd remains: the old leftover is gone, and so is any temporary file used for this
    // replacement.
    EXPECT_EQ(Entries(), 1);
}

} // namespace
