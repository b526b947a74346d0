/*
 * Exercises binary files addressed by number: opening, typed reads and writes at positions counted
 * from 1, whole-file replacement, memory images and synced appends. The table of open numbers is
 * shared by the whole process, so the fixture closes everything after each test. Most tests open a
 * file in a temporary folder, act through its number, then compare the bytes on disk. Failures are
 * read as error numbers through ErrorOf, which gives 0 when nothing was raised.
 */
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/owner_only_file.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using vbtest::Bytes;
using vbtest::ErrorOf;

class FilesTest : public testing::Test {
  protected:
    // A number left open would change what FreeFile returns in the next test. This also runs
    // before the temporary folder is destroyed, as members go after TearDown.
    void TearDown() override { vb::CloseAllFiles(); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Opens a fresh file under a new number and returns the number.
    int Open(const std::string& name) {
        // FreeFile only finds a number and does not reserve it, so the open has to follow before
        // anyone asks again.
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, Path(name));
        return fn;
    }

    vxtest::TempDir dir_;
};

// Every value kind written at position 1 gives exactly these bytes and reads back.
struct ValueCase {
    std::string name;
    // Both functions get an open file number; the write and the check run on separate opens of the
    // same file.
    std::function<void(int fn)> put;
    std::function<void(int fn)> check;
    // The exact file content, lowest byte first for the numeric kinds; its length is also the
    // expected file length.
    std::vector<std::uint8_t> bytes;
};

// Uses WithParamInterface because FilesTest already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class FileValueTest : public FilesTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(FileValueTest, WritesTheEncodingAndReadsItBack) {
    const auto& c = GetParam();
    const int fn = Open("values.bin");
    c.put(fn);
    EXPECT_EQ(vb::Lof(fn), static_cast<std::int64_t>(c.bytes.size()));
    // Loc is the position of the next byte, counted from 1: after a four-byte Long at position 1
    // the length is 4 and Loc is 5.
    EXPECT_EQ(vb::Loc(fn), static_cast<std::int64_t>(c.bytes.size()) + 1);
    vb::CloseFile(fn);
    // Reading the disk after the close checks the encoding itself; a round trip alone would also
    // pass with a wrong but symmetric byte order.
    const std::string disk = vbtest::ReadFile(Path("values.bin"));
    EXPECT_EQ(std::vector<std::uint8_t>(disk.begin(), disk.end()), c.bytes);
    const int again = Open("values.bin");
    c.check(again);
    // Reading exactly up to the last byte does not set the end-of-file state; only a read that
    // runs past it does.
    EXPECT_FALSE(vb::EofFile(again));
}

// Integer takes two bytes, Long four, Currency, Double and Date eight. Currency is the raw scaled
// integer: 10000 is 0x2710, stored as 10 27 and six zeros. A true Boolean is a two-byte -1, so FF
// FF and not 1. Text is stored byte for byte, without a length or an end mark, so the reader must
// know its length.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileValueTest,
    testing::ValuesIn(std::vector<ValueCase>{
        {"Byte", [](int fn) { vb::PutByte(fn, 1, 200); }, [](int fn) { EXPECT_EQ(vb::GetByte(fn, 1), 200); },
         Bytes({0xC8})},
        {"IntegerMinusOne", [](int fn) { vb::PutInteger(fn, 1, -1); },
         [](int fn) { EXPECT_EQ(vb::GetInteger(fn, 1), -1); }, Bytes({0xFF, 0xFF})},
        {"Integer", [](int fn) { vb::PutInteger(fn, 1, 0x1234); },
         [](int fn) { EXPECT_EQ(vb::GetInteger(fn, 1), 0x1234); }, Bytes({0x34, 0x12})},
        {"LongOne", [](int fn) { vb::PutLong(fn, 1, 1); }, [](int fn) { EXPECT_EQ(vb::GetLong(fn, 1), 1); },
         Bytes({1, 0, 0, 0})},
        {"LongNegative", [](int fn) { vb::PutLong(fn, 1, -2); },
         [](int fn) { EXPECT_EQ(vb::GetLong(fn, 1), -2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"Single", [](int fn) { vb::PutSingle(fn, 1, 1.5f); },
         [](int fn) { EXPECT_EQ(vb::GetSingle(fn, 1), 1.5f); }, Bytes({0, 0, 0xC0, 0x3F})},
        {"Double", [](int fn) { vb::PutDouble(fn, 1, -2.0); },
         [](int fn) { EXPECT_EQ(vb::GetDouble(fn, 1), -2.0); }, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0})},
        {"CurrencyOne", [](int fn) { vb::PutCurrency(fn, 1, 10000); },
         [](int fn) { EXPECT_EQ(vb::GetCurrency(fn, 1), 10000); }, Bytes({0x10, 0x27, 0, 0, 0, 0, 0, 0})},
        {"CurrencyNegative", [](int fn) { vb::PutCurrency(fn, 1, -1); },
         [](int fn) { EXPECT_EQ(vb::GetCurrency(fn, 1), -1); },
         Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"BooleanTrue", [](int fn) { vb::PutBoolean(fn, 1, true); },
         [](int fn) { EXPECT_TRUE(vb::GetBoolean(fn, 1)); }, Bytes({0xFF, 0xFF})},
        {"BooleanFalse", [](int fn) { vb::PutBoolean(fn, 1, false); },
         [](int fn) { EXPECT_FALSE(vb::GetBoolean(fn, 1)); }, Bytes({0, 0})},
        {"Date", [](int fn) { vb::PutDate(fn, 1, 1.5); }, [](int fn) { EXPECT_EQ(vb::GetDate(fn, 1), 1.5); },
         Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {"Text", [](int fn) { vb::PutText(fn, 1, "Ab\xE9"); },
         [](int fn) { EXPECT_EQ(vb::GetText(fn, 1, 3), "Ab\xE9"); }, Bytes({'A', 'b', 0xE9})},
        {"RawBytes",
         [](int fn) {
             vb::PutBytes(fn, 1, Bytes({9, 8, 7}));
         },
         [](int fn) {
             EXPECT_EQ(vb::GetBytes(fn, 1, 3), Bytes({9, 8, 7}));
         },
         Bytes({9, 8, 7})},
    }),
    vxtest::ParamName());

TEST_F(FilesTest, OpenCreatesAMissingFileEmpty) {
    const int fn = Open("new.vxd");
    EXPECT_TRUE(vb::IsFileOpen(fn));
    EXPECT_EQ(vb::Lof(fn), 0);
    // An empty file starts at position 1, not 0.
    EXPECT_EQ(vb::Loc(fn), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "new.vxd"));
}

TEST_F(FilesTest, PositionZeroContinuesAtTheCurrentPosition) {
    const int fn = Open("seq.bin");
    vb::PutInteger(fn, 1, 7);
    // Position 0 means "go on from here": the Integer fills 1 to 2, the Long 3 to 6 and the text 7
    // to 8, which makes the length 8.
    vb::PutLong(fn, 0, 8);
    vb::PutText(fn, 0, "xy");
    EXPECT_EQ(vb::Lof(fn), 8);
    EXPECT_EQ(vb::GetInteger(fn, 1), 7);
    EXPECT_EQ(vb::GetLong(fn, 0), 8);
    EXPECT_EQ(vb::GetText(fn, 0, 2), "xy");
    vb::SeekFile(fn, 3);
    EXPECT_EQ(vb::Loc(fn), 3);
    // Leaving the position out does the same as passing 0, so this reads the Long at 3 again.
    EXPECT_EQ(vb::GetLong(fn), 8);
}

TEST_F(FilesTest, WritingPastTheEndLeavesZerosBefore) {
    const int fn = Open("gap.bin");
    // Two bytes at position 13 end at 14; positions 1 to 12 were never written and must read as
    // zero.
    vb::PutInteger(fn, 13, 6);
    EXPECT_EQ(vb::Lof(fn), 14);
    EXPECT_EQ(vb::GetBytes(fn, 1, 14), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}));
}

TEST_F(FilesTest, ReadingPastTheEndGivesZerosAndSetsEof) {
    vbtest::WriteFile(dir_ / "short.bin", "\x01\x02\x03");
    const int fn = Open("short.bin");
    // Only 02 and 03 exist from position 2 on; the two missing bytes count as zero, giving
    // 0x00000302.
    EXPECT_EQ(vb::GetLong(fn, 2), 0x0302);
    EXPECT_TRUE(vb::EofFile(fn));
    // The position moves by the full size of the value, 2 + 4, even though the file ended at 3.
    EXPECT_EQ(vb::Loc(fn), 6);
    EXPECT_EQ(vb::GetByte(fn, 1), 1);
    // The state belongs to the last read, so a complete read clears it again.
    EXPECT_FALSE(vb::EofFile(fn));
    EXPECT_EQ(vb::GetText(fn, 10, 2), std::string(2, '\0'));
    EXPECT_TRUE(vb::EofFile(fn));
    EXPECT_EQ(vb::Lof(fn), 3); // reading never grows the file
}

TEST_F(FilesTest, FileNumbersFollowTheRules) {
    // Asking twice without opening gives 1 both times, since the number is only taken by the open
    // below.
    EXPECT_EQ(vb::FreeFile(), 1);
    const int fn = Open("a.bin");
    EXPECT_EQ(vb::FreeFile(), 2);
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(fn, Path("b.bin")); }), vb::ErrFileAlreadyOpen);
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(0, Path("b.bin")); }), vb::ErrBadFileNumber);
    // Valid numbers end at 511; a number out of range and a number not open raise the same error.
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(512, Path("b.bin")); }), vb::ErrBadFileNumber);
    EXPECT_EQ(ErrorOf([&] { vb::GetInteger(9); }), vb::ErrBadFileNumber);
    EXPECT_EQ(ErrorOf([&] { vb::Lof(9); }), vb::ErrBadFileNumber);
    // A negative position is refused. Zero is fine for reads and writes, where it means the
    // current position, but a seek has no such meaning for it.
    EXPECT_EQ(ErrorOf([&] { vb::GetInteger(fn, -1); }), vb::ErrBadRecordNumber);
    EXPECT_EQ(ErrorOf([&] { vb::SeekFile(fn, 0); }), vb::ErrBadRecordNumber);
    EXPECT_EQ(ErrorOf([&] { vb::CloseFile(9); }), 0); // closing an unused number is harmless
    vb::CloseFile(fn);
    EXPECT_FALSE(vb::IsFileOpen(fn));
    // A closed number is handed out again, lowest first.
    EXPECT_EQ(vb::FreeFile(), 1);
}

TEST_F(FilesTest, FreeFileRunsOutAfter255) {
    for (int fn = 1; fn <= 255; ++fn)
        vb::OpenBinary(fn, Path("many.bin"));
    EXPECT_EQ(ErrorOf([] { vb::FreeFile(); }), vb::ErrTooManyFiles);
    vb::OpenBinary(300, Path("many.bin")); // numbers above 255 stay usable when given
    vb::CloseAllFiles();
    EXPECT_FALSE(vb::IsFileOpen(1));
    EXPECT_FALSE(vb::IsFileOpen(300));
    EXPECT_EQ(vb::FreeFile(), 1);
}

TEST_F(FilesTest, OpenRefusesMissingFoldersFoldersAndWildcards) {
    // The three refusals differ: a missing folder is a path error, a folder in place of a file is
    // an access error, and a wildcard is a bad name, which shares its error with bad numbers.
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(1, Path("nowhere/x.bin")); }), vb::ErrPathNotFound);
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(1, Path("folder")); }), vb::ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { vb::OpenBinary(1, Path("*.vxd")); }), vb::ErrBadFileNumber);
    // A failed open must leave the number free for the next attempt.
    EXPECT_FALSE(vb::IsFileOpen(1));
}

TEST_F(FilesTest, ExistingFilesAreFoundWithoutRegardToCase) {
    vbtest::WriteFile(dir_ / "System" / "Vexmor" / "VEXMORItems.VXD", "\x05\x00");
    // Backslashes work as separators, and each folder and the file name are matched without regard
    // to case.
    vb::OpenBinary(1, dir_.path().string() + "\\system\\VEXMOR\\vexmoritems.vxd");
    // The number remembers the spelling found on disk, not the one asked for.
    EXPECT_EQ(vb::FilePath(1), (dir_ / "System" / "Vexmor" / "VEXMORItems.VXD").string());
    EXPECT_EQ(vb::GetInteger(1, 1), 5);
    EXPECT_TRUE(vb::IsPathOpen(dir_.path().string() + "/SYSTEM/vexmor/VexmorItems.vxd"));
    // A new file in an existing folder of another case takes its name as written.
    vb::OpenBinary(2, dir_.path().string() + "/system/vexmor/NewFile.VXD");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "System" / "Vexmor" / "NewFile.VXD"));
}

TEST_F(FilesTest, AReadOnlyFileOpensForReadingAndRefusesWrites) {
    // Permission bits do not stop the superuser, so the writes below would succeed and the test
    // would fail for no reason.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    vbtest::WriteFile(dir_ / "ro.bin", "\x07");
    ::chmod((dir_ / "ro.bin").c_str(), 0444);
    const int fn = Open("ro.bin");
    EXPECT_EQ(vb::GetByte(fn, 1), 7);
    EXPECT_EQ(ErrorOf([&] { vb::PutByte(fn, 1, 1); }), vb::ErrPathFileAccess);
    // Replacing by rename needs write permission on the folder only, so the read-only file has to
    // be refused explicitly or it would be swapped out.
    EXPECT_EQ(ErrorOf([&] { vb::WriteFileAtomically(fn, Bytes({1})); }), vb::ErrPathFileAccess);
    EXPECT_EQ(vbtest::ReadFile(dir_ / "ro.bin"), "\x07");
}

TEST_F(FilesTest, AMemoryImageTakesOverGetPutAndLofAndLeavesTheDiskAlone) {
    vbtest::WriteFile(dir_ / "sealed.vxd", "DISK");
    const int fn = Open("sealed.vxd");
    EXPECT_FALSE(vb::HasMemoryImage(fn));
    // Asking for an image that was never set is an error, not an empty result.
    EXPECT_EQ(ErrorOf([&] { vb::MemoryImage(fn); }), vb::ErrBadFileMode);
    EXPECT_EQ(vb::ReadAllBytes(fn), Bytes({'D', 'I', 'S', 'K'}));

    // From here the number works on these two bytes, and the four on disk are out of reach through
    // it.
    vb::UseMemoryImage(fn, Bytes({1, 2}));
    EXPECT_TRUE(vb::HasMemoryImage(fn));
    EXPECT_EQ(vb::Lof(fn), 2);
    EXPECT_EQ(vb::GetInteger(fn, 1), 0x0201);
    EXPECT_EQ(vb::GetByte(fn, 5), 0);
    EXPECT_TRUE(vb::EofFile(fn));
    // The image grows like a file: writing two bytes at 5 extends it from 2 to 6, with zeros at 3
    // and 4.
    vb::PutInteger(fn, 5, -1);
    EXPECT_EQ(vb::MemoryImage(fn), Bytes({1, 2, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(vb::ReadAllBytes(fn), vb::MemoryImage(fn));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "sealed.vxd"), "DISK");

    vb::CloseFile(fn); // closing drops the image unwritten
    EXPECT_EQ(vbtest::ReadFile(dir_ / "sealed.vxd"), "DISK");
}

TEST_F(FilesTest, WriteFileAtomicallyReplacesTheFileAndGoesOnWithIt) {
    vbtest::WriteFile(dir_ / "data.vxd", "old content");
    ::chmod((dir_ / "data.vxd").c_str(), 0640);
    const int fn = Open("data.vxd");
    // The image is set so that the replacement can be seen to drop it: afterwards reads must come
    // from the new file, not from the 9.
    vb::UseMemoryImage(fn, Bytes({9}));
    vb::WriteFileAtomically(fn, Bytes({'n', 'e', 'w'}));

    EXPECT_EQ(vbtest::ReadFile(dir_ / "data.vxd"), "new");
    EXPECT_FALSE(vb::HasMemoryImage(fn));
    EXPECT_EQ(vb::Lof(fn), 3);
    EXPECT_EQ(vb::GetText(fn, 1, 3), "new");
    // The number must now refer to the new file. If it still held the replaced one, this write
    // would succeed but never show up under the path.
    vb::PutText(fn, 4, "er");
    EXPECT_EQ(vbtest::ReadFile(dir_ / "data.vxd"), "newer");
    struct stat st {};
    ::stat((dir_ / "data.vxd").c_str(), &st);
    // The new file takes over the permissions of the one it replaces.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFile) {
    std::filesystem::create_directory(dir_ / "a");
    vbtest::WriteFile(dir_ / "a" / "f.vxd", "keep");
    vb::OpenBinary(1, Path("a/f.vxd"));
    std::filesystem::rename(dir_ / "a", dir_ / "b"); // the file's folder is gone
    // The replacement works by path, which no longer exists, while the open number still reaches
    // the file in its renamed folder, so the read below succeeds.
    EXPECT_EQ(ErrorOf([] { vb::WriteFileAtomically(1, Bytes({1, 2})); }), vb::ErrPathNotFound);
    EXPECT_EQ(vbtest::ReadFile(dir_ / "b" / "f.vxd"), "keep");
    EXPECT_EQ(vb::GetText(1, 1, 4), "keep");
    // A failed replacement leaves no staged copy behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "b"), {}), 1);
}

// Appends: the tail at `end` (a torn rest beyond it cut off), then the head at offset 0.
struct AppendCase {
    std::string name;
    std::optional<std::string> before; // none: no file yet
    // Offset from 0, unlike the positions of numbered files: the bytes before it are kept and the
    // tail starts there.
    std::int64_t end;
    std::string tail;
    // Overwrites from offset 0 and does not insert; empty leaves the start alone.
    std::string head;
    std::string after;
};

class AppendTest : public FilesTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTest, WritesTheTailThenTheHead) {
    const AppendCase& c = GetParam();
    if (c.before) vbtest::WriteFile(dir_ / "log.qrn", *c.before);
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    // For "2abXYZ" with end 3, XYZ is cut off, "cd" gives "2abcd", and the head "4" turns that
    // into "4abcd". In these cases the head counts the letters after it, so writing it last means
    // a stop in between leaves the old count, which still fits the old letters.
    vb::AppendAndSync(Path("log.qrn"), c.end, bytes(c.tail), bytes(c.head));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "log.qrn"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppendTest,
    testing::Values(AppendCase{"NewFile", std::nullopt, 0, "0abc", "3", "3abc"},
                    AppendCase{"AtTheEnd", std::string("2ab"), 3, "cd", "4", "4abcd"},
                    AppendCase{"TornRestCutOff", std::string("2abXYZ"), 3, "cd", "4", "4abcd"},
                    AppendCase{"NoHead", std::string("2ab"), 3, "c", "", "2abc"},
                    AppendCase{"NothingAppended", std::string("2ab"), 3, "", "2", "2ab"}),
    vxtest::ParamName());

// The owner-only mode applies when the append creates the file; an existing file keeps what its
// owner chose.
TEST_F(FilesTest, AnAppendMakesItsFileOwnerOnlyAndKeepsAnOlderFilesMode) {
    const auto one = Bytes({1});
    vb::AppendAndSync(Path("new.qrn"), 0, one);
    vbtest::WriteFile(dir_ / "old.qrn", "x");
    ::chmod((dir_ / "old.qrn").c_str(), 0640);
    vb::AppendAndSync(Path("old.qrn"), 1, one);
    struct stat st {};
    ::stat((dir_ / "new.qrn").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::stat((dir_ / "old.qrn").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, AnAppendPastTheEndOrIntoAMissingFolderIsRefused) {
    vbtest::WriteFile(dir_ / "log.qrn", "ab");
    const auto one = Bytes({1});
    // The file holds two bytes, so 3 would leave a gap. Numbered files fill such a gap with zeros;
    // an append refuses it and changes nothing.
    EXPECT_EQ(ErrorOf([&] { vb::AppendAndSync(Path("log.qrn"), 3, one); }), vb::ErrBadRecordNumber);
    EXPECT_EQ(ErrorOf([&] { vb::AppendAndSync(Path("log.qrn"), -1, one); }), vb::ErrBadRecordNumber);
    EXPECT_EQ(vbtest::ReadFile(dir_ / "log.qrn"), "ab");
    EXPECT_EQ(ErrorOf([&] { vb::AppendAndSync(Path("none/log.qrn"), 0, one); }), vb::ErrPathNotFound);
}

TEST_F(FilesTest, AnErrorCarriesTheRuntimeDescription) {
    try {
        vb::GetInteger(77);
        // Fails the test if the call returns, since the checks in the handler would otherwise be
        // skipped unnoticed.
        FAIL() << "no error raised";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
        EXPECT_EQ(e.description(), "Bad file name or number");
    }
}

} // namespace
