/*
 * Seals files with a 12-byte header and scrambled data, opens them again and checks when opening
 * is refused. QVDecryptFile puts the plain content in a memory image behind the file number while
 * the disk keeps the sealed form, and QVEncryptFile seals that image and replaces the file if the
 * bytes would differ. Key texts, fixed seed, library path and error reporter are program-wide, so
 * the fixture sets them before a test and resets them after it. A refusal returns false without a
 * report, while a run-time error returns false and leaves one report.
 */
#include "client/data/secured_files.hpp"

#include "client/data/sec_library.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Joined without separators these make 10 + 10 + 6 = 26 characters, a length that several tests
// below rely on.
const vx::SecurityKeyTexts kSystemA{"01/02/2003", "VXSYS-0001", "Vexmor"};

// Gives a test its own folder, a known system key and a reporter that records instead of showing
// messages. Seal and Open are the round trip through the code under test, while ReadDisk and
// WriteDisk go around it.
class SecuredFileTest : public testing::Test {
  protected:
    void SetUp() override {
        vx::SetSecurityKeyTexts(kSystemA);
        vx::SetFixedSeed(std::nullopt);
        // The earlier reporter is kept so that TearDown can put it back. TearDown runs before the
        // members are destroyed, so the service never points at a dead recorder.
        previous_ = vx::InstallService<vx::ErrorReporter>(&errorReporter_);
    }
    void TearDown() override {
        // Closes numbers left open by a test that stopped at a failed assertion, so they do not
        // carry over into the next test.
        vb::CloseAllFiles();
        vx::InstallService<vx::ErrorReporter>(previous_);
        vx::SetSecurityKeyTexts({});
        vx::SetFixedSeed(std::nullopt);
        vx::SetSecLibraryFile("");
    }

    std::string Path(const std::string& name = "DATA.VXD") const { return (dir_ / name).string(); }

    // Reads through a plain stream and not a file number, so it sees the sealed bytes on disk even
    // while a memory image is active. A missing file gives an empty result.
    static Bytes ReadDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteDisk(const std::string& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A new secured file as the writers make one: data from position 13, then sealed.
    void Seal(const std::string& path, const Bytes& data, std::int32_t owner = 0, bool fixedKey = false) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        // Positions count from 1, so position 13 is byte index 12 and leaves bytes 0 to 11 free
        // for the header.
        vb::PutBytes(fn, vx::SecuredDataStart, data);
        // A failed ASSERT leaves just this helper and the calling test goes on, so look at the
        // first failure when several appear.
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, owner, fixedKey));
        vb::CloseFile(fn);
    }

    // Opens and unseals; on success returns the data and closes the file.
    std::optional<Bytes> Open(const std::string& path, std::int32_t expectedOwner = 0,
                              bool fixedKey = false) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        if (!vx::QVDecryptFile(fn, expectedOwner, fixedKey)) {
            EXPECT_FALSE(vb::IsFileOpen(fn)) << "a refused file is closed";
            return std::nullopt;
        }
        EXPECT_TRUE(vb::IsFileOpen(fn));
        // Lof counts the header too, so the data length is Lof - 12: a 112-byte file gives 100
        // bytes.
        auto data = vb::GetBytes(fn, vx::SecuredDataStart, static_cast<std::size_t>(vb::Lof(fn) - 12));
        vb::CloseFile(fn);
        return data;
    }

    // The standard fixes the output of mt19937, so the same size and seed give the same bytes
    // everywhere. Tests use this to rebuild their expected data.
    static Bytes RandomData(std::size_t n, unsigned seed) {
        std::mt19937 rng(seed);
        Bytes b(n);
        for (auto& x : b)
            x = static_cast<std::uint8_t>(rng());
        return b;
    }

    vxtest::TempDir dir_;
    // Must be declared before reports_, which refers to a member of it and is bound in declaration
    // order.
    vxtest::RecordingErrorReporter errorReporter_;
    std::vector<std::string>& reports_ = errorReporter_.reports;
    vx::ErrorReporter* previous_ = nullptr;
};

TEST_F(SecuredFileTest, SealsAndOpensAgain) {
    const auto data = RandomData(100, 1);
    Seal(Path(), data);
    const auto sealed = ReadDisk(Path());
    ASSERT_EQ(sealed.size(), 112u);
    EXPECT_NE(Bytes(sealed.begin() + 12, sealed.end()), data) << "the data is scrambled on disk";
    EXPECT_EQ(Open(Path()), data);
    EXPECT_EQ(ReadDisk(Path()), sealed) << "reading never rewrites the file";
    EXPECT_TRUE(reports_.empty());
}

// Client, server and the shipped files must produce these bytes in every build.
TEST_F(SecuredFileTest, SealedBytesArePinned) {
    Seal(Path(), {'1', '.', '0', '0', 'v', '3'}, 0x01020304);
    // Six data bytes after a 12-byte header make these 18 bytes. A change to the key, the
    // scrambling, the header or its checks alters them, and files sealed earlier would then no
    // longer match.
    const Bytes golden{0xC6, 0xF6, 0x4E, 0xCD, 0x7E, 0x69, 0x28, 0x5F, 0xDA,
                       0x07, 0xDF, 0xAB, 0x4F, 0xFD, 0x35, 0x8F, 0x50, 0x21};
    EXPECT_EQ(ReadDisk(Path()), golden);
}

TEST_F(SecuredFileTest, ChangesMadeWhileOpenAreSealedThroughTheImage) {
    Seal(Path(), RandomData(64, 2));
    const auto sealed = ReadDisk(Path());
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    ASSERT_TRUE(vx::QVDecryptFile(fn));
    EXPECT_TRUE(vb::HasMemoryImage(fn));
    // Positions 13 and 14 are the first two data bytes, index 0 and 1 in the expected data below.
    vb::PutBytes(fn, 13, Bytes{9, 9});
    // The 64 data bytes end at position 76, so position 77 adds the 65th and the sealed file
    // becomes 77 bytes long.
    vb::PutBytes(fn, 77, Bytes{7}); // grows the data at its end
    EXPECT_EQ(ReadDisk(Path()), sealed) << "the disk keeps the sealed file while it is open";
    ASSERT_TRUE(vx::QVEncryptFile(fn));
    vb::CloseFile(fn);
    auto expected = RandomData(64, 2);
    expected[0] = expected[1] = 9;
    expected.push_back(7);
    EXPECT_EQ(Open(Path()), expected);
    EXPECT_EQ(ReadDisk(Path()).size(), 77u);
}

// The usual read: unseal, read a record, seal again. The file on disk is not replaced.
TEST_F(SecuredFileTest, ResealingAfterOnlyReadingLeavesTheFileInPlace) {
    const auto data = RandomData(80, 5);
    Seal(Path(), data);
    // The inode tells a replaced file from one left in place, which comparing the content could
    // not, since both hold the same bytes.
    struct stat st0 {};
    ASSERT_EQ(::stat(Path().c_str(), &st0), 0);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    ASSERT_TRUE(vx::QVDecryptFile(fn));
    EXPECT_EQ(vb::GetBytes(fn, 13, 4), Bytes(data.begin(), data.begin() + 4));
    ASSERT_TRUE(vx::QVEncryptFile(fn));
    vb::CloseFile(fn);
    struct stat st1 {};
    ASSERT_EQ(::stat(Path().c_str(), &st1), 0);
    EXPECT_EQ(st0.st_ino, st1.st_ino) << "a replaced file gets a new inode";
    EXPECT_EQ(Open(Path()), data);
}

// Sealing again after unsealing: what happened in between decides whether the file is
// written (replaced whole, so it gets a new inode) and what it then holds.
struct ResealCase {
    std::string name;
    // May be empty, as in the cases where nothing but the owner or key changes. The test checks
    // for that before calling it.
    std::function<void(int fn, const std::string& path)> between; // after unsealing
    std::int32_t owner;                                           // sealed with
    bool fixedKey;                                                // sealed with
    // Compared with whether the inode changed between sealing and sealing again.
    bool replaced;
    // Gets the data first sealed and returns what the file must hold in the end.
    std::function<Bytes(const Bytes& data)> expected;
    bool numberSeesThePath = true; // false when another number replaced the file meanwhile
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ResealCase& c, std::ostream* os) {
    *os << c.name;
}

class SecuredResealTest : public SecuredFileTest, public testing::WithParamInterface<ResealCase> {};

// Unseals a file sealed for owner 55 with the system key, lets the case act, seals again and
// checks the inode, the final data and the absence of reports.
TEST_P(SecuredResealTest, WritesWhenTheSealedBytesWouldDifferAndOnlyThen) {
    const auto& c = GetParam();
    const auto data = RandomData(300, 21);
    Seal(Path(), data, 55);
    struct stat before {};
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    ASSERT_TRUE(vx::QVDecryptFile(fn, 55));
    if (c.between) c.between(fn, Path());
    // Owner and key mode come from the case and may differ from those the file was opened with.
    // That alone changes the sealed bytes and forces a write.
    ASSERT_TRUE(vx::QVEncryptFile(fn, false, c.owner, c.fixedKey));
    // The number reads what the disk holds from now on.
    if (c.numberSeesThePath) {
        // After sealing, the number must show the sealed bytes and no longer the plain image,
        // whether the file was written or left alone.
        EXPECT_EQ(vb::GetBytes(fn, 1, static_cast<std::size_t>(vb::Lof(fn))), ReadDisk(Path()));
    }
    vb::CloseFile(fn);
    struct stat after {};
    ASSERT_EQ(::stat(Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    // Opening uses the owner and key mode of the second sealing, so a file still carrying the old
    // ones would be refused in the cases that change them.
    EXPECT_EQ(Open(Path(), c.owner, c.fixedKey), c.expected(data));
    EXPECT_TRUE(reports_.empty());
}

Bytes Same(const Bytes& data) {
    return data;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecuredResealTest,
    testing::ValuesIn(std::vector<ResealCase>{
        {"OnlyRead", [](int fn, const std::string&) { vb::GetBytes(fn, 13, 10); }, 55, false, false, Same},
        {"SameBytesWritten",
         [](int fn, const std::string&) { vb::PutBytes(fn, 20, vb::GetBytes(fn, 20, 5)); }, 55, false, false,
         Same},
        {"OneByteChanged", [](int fn, const std::string&) { vb::PutByte(fn, 312, 0xAB); }, 55, false, true,
         [](const Bytes& d) {
             auto b = d;
             // The 300 data bytes lie at positions 13 to 312, so the byte put at position 312 is
             // index 299.
             b[299] = 0xAB;
             return b;
         }},
        {"HeaderOverwrittenWithItself",
         [](int fn, const std::string&) { vb::PutBytes(fn, 1, vb::GetBytes(fn, 1, 12)); }, 55, false, false,
         Same},
        {"AnotherOwner", nullptr, 66, false, true, Same},
        {"TheFixedKey", nullptr, 55, true, true, Same},
        {"NewContentSet",
         [](int fn, const std::string&) {
             // Twelve header bytes come before the data, so an image set by hand needs them as
             // well. Their zeros do not reach the disk as they are, because sealing makes the real
             // header.
             vb::UseMemoryImage(fn, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
         },
         55, false, true,
         [](const Bytes&) {
             return Bytes{1, 2, 3};
         }},
        // Another number changed the file meanwhile, replacing it whole: sealing again what this
        // number only read leaves the newer file.
        {"ChangedThroughAnotherNumber",
         [](int, const std::string& path) {
             // The second number goes through its own full cycle of opening, unsealing and sealing
             // while the first still holds its image. The path then names a new file, and the
             // first number still refers to the old one.
             const int other = vb::FreeFile();
             vb::OpenBinary(other, path);
             // A fatal assertion needs a function returning void, which this lambda is. A failure
             // leaves the lambda but not the test.
             ASSERT_TRUE(vx::QVDecryptFile(other, 55));
             vb::PutByte(other, 13, 0x11);
             ASSERT_TRUE(vx::QVEncryptFile(other, false, 55));
             vb::CloseFile(other);
         },
         55, false, true,
         [](const Bytes& d) {
             auto b = d;
             b[0] = 0x11;
             return b;
         },
         false},
        // Rewritten in place through another number (same file, other header): sealed again.
        {"RewrittenInPlace",
         [](int, const std::string& path) {
             const int other = vb::FreeFile();
             vb::OpenBinary(other, path);
             // Writing without unsealing changes the disk directly and keeps the inode. The data
             // is untouched, but the header no longer matches what the first number would seal, so
             // sealing has to write.
             vb::PutBytes(other, 1, Bytes(12, 0));
             vb::CloseFile(other);
         },
         55, false, true, Same},
    }),
    vxtest::ParamName());

TEST_F(SecuredFileTest, AKeyCheckOfZeroIsReplacedByTheRealOneOnResealing) {
    const auto data = RandomData(16, 8);
    Seal(Path(), data);
    auto sealed = ReadDisk(Path());
    const auto key = vx::BuildSecurityKey(kSystemA);
    Bytes k{0, 0, 0, 0};
    // The key check is stored scrambled, so a zero has to be scrambled with the same key before it
    // can replace the first four bytes of the file.
    vx::SecMangle(k, 0, key);
    vx::SecFreeKey(key);
    std::copy(k.begin(), k.end(), sealed.begin());
    WriteDisk(Path(), sealed);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    // Opening succeeds because a stored key check of 0 passes with any key.
    ASSERT_TRUE(vx::QVDecryptFile(fn));
    ASSERT_TRUE(vx::QVEncryptFile(fn));
    vb::CloseFile(fn);
    // Sealing has no random part: equal data, key and owner give equal files. A fresh file can
    // therefore serve as the expected result.
    Seal(Path("FRESH.VXD"), data);
    EXPECT_EQ(ReadDisk(Path()), ReadDisk(Path("FRESH.VXD")));
}

TEST_F(SecuredFileTest, StoppingWhileOpenLeavesTheSealedFile) {
    const auto data = RandomData(40, 3);
    Seal(Path(), data);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    ASSERT_TRUE(vx::QVDecryptFile(fn));
    // The edit lives in the memory image alone and is lost when the number is closed without
    // sealing.
    vb::PutBytes(fn, 13, Bytes{1, 2, 3});
    vb::CloseFile(fn); // no reseal: as if the program stopped here
    EXPECT_EQ(Open(Path()), data);
}

TEST_F(SecuredFileTest, APlainFileGainsTheHeader) {
    const auto data = RandomData(100, 4);
    WriteDisk(Path(), data);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, Path());
    // The true argument says that the content has no header yet, so the data moves up by 12 bytes
    // and 100 bytes become 112. With false the first 12 bytes would count as header.
    ASSERT_TRUE(vx::QVEncryptFile(fn, true));
    vb::CloseFile(fn);
    EXPECT_EQ(ReadDisk(Path()).size(), 112u);
    EXPECT_EQ(Open(Path()), data);
}

// One pairing of the owner a file is sealed with and the owner the reader expects. It is accepted
// when either is 0 or both are equal.
struct OwnerCase {
    std::string name;
    std::int32_t sealedOwner;
    std::int32_t expectedOwner;
    bool accepted;
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class SecuredOwnerTest : public SecuredFileTest, public testing::WithParamInterface<OwnerCase> {};

TEST_P(SecuredOwnerTest, OwnerZeroOnEitherSidePassesAnyOwner) {
    const auto& c = GetParam();
    const auto data = RandomData(20, 5);
    Seal(Path(), data, c.sealedOwner);
    // Kept to show that neither an accepted nor a refused opening changes the disk.
    const auto sealed = ReadDisk(Path());
    const auto opened = Open(Path(), c.expectedOwner);
    EXPECT_EQ(opened.has_value(), c.accepted);
    if (opened) {
        EXPECT_EQ(*opened, data);
    }
    EXPECT_EQ(ReadDisk(Path()), sealed);
    EXPECT_TRUE(reports_.empty()) << "a refusal is no run-time error";
}

INSTANTIATE_TEST_SUITE_P(Owners, SecuredOwnerTest,
                         testing::ValuesIn(std::vector<OwnerCase>{
                             {"AnyInstallationOpensEverywhere", 0, 123456, true},
                             {"NoExpectationOpensAnyOwner", 777, 0, true},
                             {"SameOwner", 777, 777, true},
                             {"NegativeOwner", -5, -5, true},
                             {"OtherOwnerRefused", 777, 778, false},
                             {"BothZero", 0, 0, true},
                         }),
                         vxtest::ParamName());

TEST_F(SecuredFileTest, AnotherSystemsKeyIsRefusedAndTheFileUntouched) {
    Seal(Path(), RandomData(30, 6));
    const auto sealed = ReadDisk(Path());
    // One more character makes 27. The first 13 characters are the same as before, so it is the
    // length that gives this text away.
    vx::SetSecurityKeyTexts({"01/02/2003", "VXSYS-0001", "Vexmor2"}); // longer key text
    EXPECT_FALSE(Open(Path()));
    vx::SetSecurityKeyTexts({"11/02/2003", "VXSYS-0001", "Vexmor"}); // same length, first half differs
    EXPECT_FALSE(Open(Path()));
    EXPECT_EQ(ReadDisk(Path()), sealed);
    EXPECT_TRUE(reports_.empty());
}

// The changed letter is character 21 of 26, in the second half. The data also comes back intact,
// so the scrambling depends on no more of the text than the key check does.
TEST_F(SecuredFileTest, KeyTextsAlikeInLengthAndFirstHalfAcceptEachOthersFiles) {
    const auto data = RandomData(30, 7);
    Seal(Path(), data);
    // 26 characters: only the first 13 are covered by the key check.
    vx::SetSecurityKeyTexts({"01/02/2003", "VXSYS-0001", "Xexmor"});
    EXPECT_EQ(Open(Path()), data);
}

TEST_F(SecuredFileTest, AKeyCheckOfZeroPassesAsAWildcard) {
    const auto data = RandomData(16, 8);
    Seal(Path(), data);
    auto sealed = ReadDisk(Path());
    // Store the scrambled form of 0 (and, to be sure the check is made, of 1) as the key check.
    for (const std::int32_t stored : {0, 1}) {
        const auto key = vx::BuildSecurityKey(kSystemA);
        // The check is a 32-bit number with its low byte first, so 1 is stored as 1, 0, 0, 0
        // before scrambling.
        Bytes k{static_cast<std::uint8_t>(stored), 0, 0, 0};
        vx::SecMangle(k, 0, key);
        vx::SecFreeKey(key);
        std::copy(k.begin(), k.end(), sealed.begin());
        WriteDisk(Path(), sealed);
        if (stored == 0) {
            EXPECT_EQ(Open(Path()), data);
        } else {
            EXPECT_FALSE(Open(Path()));
        }
    }
}

TEST_F(SecuredFileTest, FixedKeyModeIgnoresTheSystemButNotTheSeed) {
    const auto data = RandomData(50, 9);
    Seal(Path(), data, 0, true);
    // With the fixed key the key text is the seed in decimal, so exchanging the three system texts
    // has no effect on opening.
    vx::SetSecurityKeyTexts({"another", "system", "entirely"});
    EXPECT_EQ(Open(Path(), 0, true), data);
    EXPECT_FALSE(Open(Path(), 0, false)) << "a fixed-key file does not open with a system key";
    // The key check covers the first half of the key text: this seed differs there.
    vx::SetFixedSeed(2013904242);
    EXPECT_FALSE(Open(Path(), 0, true));
}

TEST_F(SecuredFileTest, TheOwnerFieldIsScrambledWithTheFixedSeed) {
    const auto data = RandomData(8, 13);
    Seal(Path(), data, 4242);
    EXPECT_EQ(Open(Path(), 4242), data);
    // The default seed 1013904242 becomes 1013904243. The system key does not use the seed, so the
    // key check still passes, but the owner field now unscrambles to another number and no longer
    // equals 4242.
    vx::SetFixedSeed(vx::kDefaultFixedSeed + 1);
    EXPECT_FALSE(Open(Path(), 4242));
    // An expected owner of 0 skips the comparison, so the file opens although its owner field is
    // unreadable with this seed.
    EXPECT_EQ(Open(Path(), 0), data);
}

TEST_F(SecuredFileTest, ASystemKeyFileDoesNotOpenInFixedKeyMode) {
    Seal(Path(), RandomData(10, 10));
    EXPECT_FALSE(Open(Path(), 0, true));
}

TEST_F(SecuredFileTest, FixedKeyTextIsTheSeedInDecimal) {
    EXPECT_EQ(vx::SecurityKeyText(kSystemA, true), "1013904242");
    // A negative seed keeps its minus sign in the key text.
    vx::SetFixedSeed(-42);
    EXPECT_EQ(vx::SecurityKeyText(kSystemA, true), "-42");
    EXPECT_EQ(vx::SecurityKeyText(kSystemA, false), "01/02/2003VXSYS-0001Vexmor");
}

TEST_F(SecuredFileTest, AFlippedDataByteIsRefusedAndTheFileUntouched) {
    Seal(Path(), RandomData(200, 11));
    // Despite the name this stays the undamaged sealed file. Each round changes one bit in its own
    // copy.
    auto damaged = ReadDisk(Path());
    // Index 12 is the first data byte and 211 the last of the 212, so both ends and the middle are
    // covered.
    for (std::size_t at : {12u, 100u, 211u}) {
        auto copy = damaged;
        copy[at] ^= 0x10;
        WriteDisk(Path(), copy);
        EXPECT_FALSE(Open(Path())) << at;
        EXPECT_EQ(ReadDisk(Path()), copy);
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SecuredFileTest, ATwelveByteFileIsARunTimeError) {
    Seal(Path(), {1});
    auto sealed = ReadDisk(Path());
    // The header is a real one, so what fails is the empty data behind it. That counts as a
    // run-time error with a report, unlike the silent refusals above.
    sealed.resize(12);
    WriteDisk(Path(), sealed);
    EXPECT_FALSE(Open(Path()));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'Subscript out of range' occurred in (VEXMOR)modVexmorSecurity:QVDecryptFile!");
    EXPECT_EQ(ReadDisk(Path()), sealed);
}

TEST_F(SecuredFileTest, SealingEmptyDataIsARunTimeError) {
    for (const bool plain : {false, true}) {
        reports_.clear();
        // Both forms have no data: a plain file of no bytes, and a file of just the 12 header
        // bytes.
        WriteDisk(Path(), plain ? Bytes{} : Bytes(12, 0));
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, Path());
        EXPECT_FALSE(vx::QVEncryptFile(fn, plain));
        EXPECT_FALSE(vb::IsFileOpen(fn));
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0],
                  "Error 'Subscript out of range' occurred in (VEXMOR)modVexmorSecurity:QVEncryptFile!");
    }
}

TEST_F(SecuredFileTest, AMissingLibraryIsReportedAndTheFileUntouched) {
    Seal(Path(), RandomData(10, 12));
    const auto sealed = ReadDisk(Path());
    vx::SetSecLibraryFile("/nonexistent/libVexmorSec.so");
    EXPECT_FALSE(Open(Path()));
    const int fn = vb::FreeFile();
    // The file is opened but not unsealed, because unsealing would fail first. QVEncryptFile fails
    // on the library by itself and writes nothing.
    vb::OpenBinary(fn, Path());
    EXPECT_FALSE(vx::QVEncryptFile(fn));
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0], "Error 'File not found' occurred in (VEXMOR)modVexmorSecurity:QVDecryptFile!");
    EXPECT_EQ(reports_[1], "Error 'File not found' occurred in (VEXMOR)modVexmorSecurity:QVEncryptFile!");
    EXPECT_EQ(ReadDisk(Path()), sealed);
}

TEST_F(SecuredFileTest, AnUnopenedFileNumberIsReported) {
    // FreeFile returns a number but does not open it, so the call meets a number with no file.
    EXPECT_FALSE(vx::QVDecryptFile(vb::FreeFile()));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0],
              "Error 'Bad file name or number' occurred in (VEXMOR)modVexmorSecurity:QVDecryptFile!");
}

// Not derived from SecurityKeyTexts: BuildSecurityKey accepts other records that have these three
// members, and takes the texts from them by name.
struct KeyHeader {
    std::string CreatedOn, SystemCode, SystemName;
};

TEST_F(SecuredFileTest, AHeaderRecordMakesTheSameKey) {
    const auto a = vx::BuildSecurityKey(kSystemA);
    const auto b = vx::BuildSecurityKey(KeyHeader{"01/02/2003", "VXSYS-0001", "Vexmor"});
    Bytes x{1, 2, 3}, y{1, 2, 3};
    // The two keys are compared by their effect on equal bytes, since the handles themselves need
    // not be equal.
    EXPECT_EQ(vx::SecMangle(x, 0, a), vx::SecMangle(y, 0, b));
    EXPECT_EQ(x, y);
    vx::SecFreeKey(a);
    vx::SecFreeKey(b);
}

} // namespace
