// Files replaced as one group: readers see every old file or every new one, whenever the
// writer stops, and the next start finishes or drops what an interrupted group left.
#include "platform/vbrt/file_group.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/kill_at_random.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder. Writes go through the vb layer, while checks read the disk
// directly, so a test can tell what the group sees from what any other reader sees.
class FileGroupTest : public testing::Test {
  protected:
    std::string Path(const std::string& name) const { return dir.folder() + name; }
    std::string Record() const { return Path(".group.commit"); }
    // Goes past the vb layer on purpose. A missing file reads as an empty string, which no
    // expected text equals.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file as the game's writers do.
    static void Replace(const std::string& path, const std::string& text) {
        vb::FileNumber file(path, vb::FileNumber::Creation::OnReplace);
        vb::WriteFileAtomically(file.get(),
                                std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // Reads by file number, so inside an open group it gives the staged text and not the one still
    // on disk.
    static std::string ReadThroughLayer(const std::string& path) {
        vb::FileNumber file(path, vb::FileNumber::Creation::OnReplace);
        const auto bytes = vb::ReadAllBytes(file.get());
        return std::string(bytes.begin(), bytes.end());
    }
    int StagedCopies() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (vb::IsStagedCopyName(entry.path().filename().string())) ++count;
        return count;
    }
    // Each text ends with its file's name, as in "old b.dat", so content landing in the wrong file
    // is noticed too.
    void WriteAll(const std::string& text) {
        for (const char* name : {"a.dat", "b.dat", "c.dat"})
            Replace(Path(name), text + name);
    }
    void ExpectAll(const std::string& text, const std::string& why) {
        for (const char* name : {"a.dat", "b.dat", "c.dat"})
            EXPECT_EQ(Read(Path(name)), text + name) << why;
    }

    vxtest::TempDir dir;
};

TEST_F(FileGroupTest, NothingReachesTheTargetsBeforeTheCommit) {
    WriteAll("old ");
    // From here until it commits or is destroyed, the group catches the replacements; the writers
    // are not handed the group.
    vb::FileGroup group(Record());
    WriteAll("new ");
    ExpectAll("old ", "before the commit");
    EXPECT_EQ(ReadThroughLayer(Path("b.dat")), "new b.dat") << "the group reads what it wrote";
    group.Commit();
    ExpectAll("new ", "after the commit");
    EXPECT_EQ(StagedCopies(), 0);
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(FileGroupTest, AGroupClosedWithoutItsCommitLeavesTheOldFiles) {
    WriteAll("old ");
    {
        vb::FileGroup group(Record());
        WriteAll("new ");
        // The target did not exist before, so dropping the group must leave no file at all, not
        // even an empty one made by the open.
        Replace(Path("d.dat"), "a file the group would have made");
    }
    ExpectAll("old ", "dropped");
    EXPECT_FALSE(fs::exists(Path("d.dat")));
    EXPECT_EQ(StagedCopies(), 0);
}

// Nested groups share one commit: code that opens its own group can be called inside a larger one
// without making its part visible early.
TEST_F(FileGroupTest, AGroupOpenedInsideAnotherCommitsWithTheOuterOne) {
    WriteAll("old ");
    vb::FileGroup outer(Record());
    {
        vb::FileGroup inner(Record());
        WriteAll("new ");
        inner.Commit();
    }
    ExpectAll("old ", "the inner commit waits for the outer one");
    outer.Commit();
    ExpectAll("new ", "after the outer commit");
}

// Three interrupted states in turn, each built by hand: the record decides whether staged copies
// are moved into place or deleted.
TEST_F(FileGroupTest, RecoveryFinishesACommittedGroupAndDropsAnUncommittedOne) {
    WriteAll("old ");
    // A committed group whose renames were cut off after the first file.
    std::ofstream(Record()) << "VEXMOR file group 1\n"
                            << Path("a.dat") << "\n"
                            << Path("b.dat") << "\nend 2\n";
    // Only b.dat has a staged copy; a.dat has none, as if its rename was already done. Recovery
    // must accept that and finish the rest.
    std::ofstream(Path(".b.dat.next")) << "new b.dat";
    EXPECT_EQ(vb::RecoverFileGroup(Record(), {dir.folder()}), 1);
    EXPECT_EQ(Read(Path("b.dat")), "new b.dat");
    EXPECT_FALSE(fs::exists(Record()));
    // Copies staged by a group that never wrote its record.
    std::ofstream(Path(".c.dat.next")) << "new c.dat";
    // Without a record the staged copy is deleted, not used, and the result is 0.
    EXPECT_EQ(vb::RecoverFileGroup(Record(), {dir.folder()}), 0);
    EXPECT_EQ(Read(Path("c.dat")), "old c.dat");
    EXPECT_EQ(StagedCopies(), 0);
    // A record cut short names nothing: its group had not committed.
    std::ofstream(Path(".a.dat.next")) << "new a.dat";
    // The missing "end 1" line is what makes this record incomplete, although the path in it is
    // whole.
    std::ofstream(Record()) << "VEXMOR file group 1\n" << Path("a.dat") << "\n";
    EXPECT_EQ(vb::RecoverFileGroup(Record(), {dir.folder()}), 0);
    EXPECT_EQ(Read(Path("a.dat")), "old a.dat");
}

TEST_F(FileGroupTest, AWriterKilledAtAnyMomentLeavesAllOldOrAllNewFiles) {
    // Generation 0 is in place first, so a kill before the first commit also leaves a complete set
    // to compare.
    WriteAll("0 ");
    int generation = 0;
    vxtest::KillWhileWriting(
        40, 21,
        [&] {
            ++generation;
            vb::FileGroup group(Record());
            WriteAll(std::to_string(generation) + " ");
            group.Commit();
        },
        [&](int kill) {
            // Recovery comes before the reads: a kill between two renames leaves a mix of
            // generations until the committed group is finished.
            vb::RecoverFileGroup(Record(), {dir.folder()});
            const std::string a = Read(Path("a.dat"));
            // The check does not know how far the writer got, so it takes the generation from
            // a.dat and demands it of the others: "12 a.dat" has its space at 2, giving "12 ".
            const std::string stamp = a.substr(0, a.find(' ') + 1);
            ExpectAll(stamp, "kill " + std::to_string(kill));
            EXPECT_EQ(StagedCopies(), 0) << "kill " << kill;
            EXPECT_FALSE(fs::exists(Record())) << "kill " << kill;
        });
}

// Text of a record and what parsing it must give. An accepted record may name no targets, so an
// empty list alone does not mean refusal.
struct RecordCase {
    const char* name;
    std::string text;
    std::vector<std::string> targets; // empty with `whole` false: refused
    bool whole;
};

// A commit record is read only when it is whole and every target is a plain absolute path:
// a damaged or forged record is never followed outside where the group wrote.
TEST(FileGroupRecord, OnlyAWholeRecordOfPlainAbsolutePathsIsRead) {
    const std::string head = "VEXMOR file group 1\n";
    // The number after "end" must equal the count of paths: one path with "end 2" is refused. The
    // zero byte is built as a separate string because a literal converted to std::string would
    // stop at it.
    const RecordCase cases[] = {
        {"two targets", head + "/s/a.VXD\n/s/b.VXD\nend 2\n", {"/s/a.VXD", "/s/b.VXD"}, true},
        {"none", head + "end 0\n", {}, true},
        {"miscounted", head + "/s/a.VXD\nend 2\n", {}, false},
        {"cut inside a line", head + "/s/a.V", {}, false},
        {"without its end", head + "/s/a.VXD\n", {}, false},
        {"other first line", "VEXMOR file group 2\n/s/a.VXD\nend 1\n", {}, false},
        {"relative target", head + "s/a.VXD\nend 1\n", {}, false},
        {"climbing target", head + "/s/../../etc/a\nend 1\n", {}, false},
        {"empty component", head + "/s//a.VXD\nend 1\n", {}, false},
        {"a folder", head + "/s/\nend 1\n", {}, false},
        {"bytes after its end", head + "/s/a.VXD\nend 1\nmore\n", {}, false},
        {"a zero byte", head + std::string("/s/a") + std::string(1, '\0') + "b\nend 1\n", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto targets = vb::detail::ParseCommitRecord(c.text);
        // Stops the test on a mismatch, so the list below is read only when there is one.
        ASSERT_EQ(targets.has_value(), c.whole);
        if (c.whole) {
            EXPECT_EQ(*targets, c.targets);
        }
    }
}

} // namespace
