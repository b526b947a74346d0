/*
 * Checks the packed resource archive from both sides: through its store, read, rename and remove
 * calls, and through the raw bytes of the file it leaves on disk. Contents are compressed and then
 * scrambled with a key made from the entry name and the archive path, while the directory behind
 * them has plain numbers and scrambled names. Tests about damaged or older files let MakeArchive
 * write and close Textures.VXR, take its bytes, patch them, write them back and only then open the
 * archive again. Error messages gather in the fixture's box collector, so a test can tell a silent
 * refusal from a reported one.
 */
#include "view/resources/archive_scrambler.hpp"
#include "view/resources/file_requests.hpp"
#include "view/resources/resource_archive.hpp"

#include "tests/view/resources/packed_fixture.hpp"
#include "tests/view/resources/resource_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using vxv::MakeRef;
using vxv::RefHandle;
using vxv::ResourceArchive;
using vxvtest::Bytes;
using vxvtest::Contents;
using vxvtest::SinkOf;

// The text repeats every 23 characters, because 7 and 23 share no factor, and stays within 'a' to
// 'w'. That makes it compress well, which the tests on stored sizes and reused ranges count on.
// The seed shifts the start: seed 1 begins with 'b' (1), then 'i' (8).
std::string TextureLike(std::size_t n, int seed) {
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i)
        s += static_cast<char>((i * 7 + seed) % 23 + 'a');
    s.resize(n);
    return s;
}

// A plain byte search, used to show that a readable name or text does not occur anywhere in the
// file.
bool Contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class ResourceArchiveTest : public vxvtest::ResourceTest {
  protected:
    // Takes the title without an extension; the archive itself works on title plus ".VXR". A
    // failed open is only an EXPECT here, since the fatal ASSERT forms cannot be used in a
    // function that returns a value.
    RefHandle<ResourceArchive> Open(const std::string& name = "Textures") {
        auto archive = MakeRef<ResourceArchive>(Path(name));
        EXPECT_TRUE(archive->Open());
        return archive;
    }
    // Entries "wall.vxt" and "floor.vxt" with the given contents, written to Textures.VXR.
    void MakeArchive(const std::string& wall, const std::string& floor) {
        // The local handle is the only one, so the archive is closed on return and the callers see
        // the finished file. "Wall.VXT" is given in mixed case on purpose: the directory keys it
        // as "wall.vxt". A failed ASSERT leaves just this helper, not the calling test.
        auto archive = Open();
        ASSERT_TRUE(archive->StoreFile("Wall.VXT", SinkOf(wall)));
        ASSERT_TRUE(archive->StoreFile("floor.vxt", SinkOf(floor)));
    }
    // Reads the file afresh on each call, so a copy taken earlier does not follow later changes to
    // the archive.
    Bytes FileBytes() const { return vxvtest::ReadFileBytes(dir / "Textures.VXR"); }
};

TEST_F(ResourceArchiveTest, EntriesReadBackAsStored) {
    const std::string wall = TextureLike(70000, 1), floor = "x";
    MakeArchive(wall, floor);
    auto archive = Open();
    EXPECT_EQ(archive->GetKind(), vxv::kResourceArchiveFolder);
    EXPECT_EQ(Contents(*archive, "wall.vxt"), wall);
    EXPECT_EQ(Contents(*archive, "FLOOR.VXT"), floor);
    EXPECT_EQ(archive->GetFileSize("Wall.vxt"), 70000u);
    // The directory is keyed by lower-case names, so at() needs that spelling, while the archive's
    // own calls accept any case.
    const vxv::PackedEntry& e = archive->Directory().entries.at("wall.vxt");
    EXPECT_EQ(e.fullSize, 70000u);
    EXPECT_LT(e.size, 70000u); // the stored size is the compressed length
    std::vector<std::string> names;
    ASSERT_TRUE(archive->ListFiles("*.VXT", names));
    // The listing comes in name order, not in the order of storing, and the pattern matches
    // without regard to case.
    EXPECT_EQ(names, (std::vector<std::string>{"floor.vxt", "wall.vxt"}));
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ResourceArchiveTest, NamesAreScrambledButTheLayoutIsPlain) {
    MakeArchive("wall contents", "floor contents");
    const Bytes bytes = FileBytes();
    // The explicit length 8 keeps the zero byte that ends the magic in the comparison; without it
    // the string would stop after seven characters.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("VXRv1.3\0", 8));
    EXPECT_FALSE(Contains(bytes, "wall.vxt"));
    EXPECT_FALSE(Contains(bytes, "wall contents"));
    // The number at byte 8 tells where the data ends and the directory starts. It is copied out
    // with memcpy because the directory may begin at an offset that is not a multiple of four.
    std::uint32_t dataEnd = 0;
    std::memcpy(&dataEnd, bytes.data() + 8, 4);
    std::uint32_t count = 0, freeCount = 0, nameLength = 0;
    std::memcpy(&count, bytes.data() + dataEnd, 4);
    std::memcpy(&freeCount, bytes.data() + dataEnd + 4, 4);
    std::memcpy(&nameLength, bytes.data() + dataEnd + 8, 4);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(freeCount, 0u);
    EXPECT_EQ(nameLength, 9u); // "floor.vxt", first in name order
    // The name starts after the two counts and its own length, 4 + 4 + 4 = 12 bytes into the
    // directory, and runs for 9 bytes up to 21, with no terminator.
    std::string name(bytes.begin() + dataEnd + 12, bytes.begin() + dataEnd + 21);
    vxv::NameScrambler(name);
    EXPECT_EQ(name, "floor.vxt");
    // The directory is the last thing in the file: 8 bytes of counts, 16 bytes of numbers for each
    // of the two entries (name length, then three fields), and the names of 9 and 8 bytes.
    EXPECT_EQ(bytes.size(), dataEnd + 8 + 2 * 16 + 9 + 8);
}

TEST_F(ResourceArchiveTest, ScramblingIsPinned) {
    // The fixed values are part of the file format: archives written before must stay readable.
    std::string name = "wall.vxt";
    // The scrambler works in place and is its own inverse, so the second call brings the name
    // back.
    vxv::NameScrambler(name);
    EXPECT_EQ(Bytes(name.begin(), name.end()), (Bytes{0x76, 0x74, 0xE4, 0x12, 0x06, 0x58, 0x1C, 0xA7}));
    vxv::NameScrambler(name);
    EXPECT_EQ(name, "wall.vxt");
    EXPECT_EQ(vxv::ArchiveKeyHash("wall.vxt", 0x13579BDFu), 164763192u);
    EXPECT_EQ(vxv::ArchiveContentKey("Sub/WALL.VXT", "/x/textures.vxr"), 787726728u);
    const vxv::ScrambleTable table(0x12345678u);
    EXPECT_EQ((Bytes{table[0], table[1], table[2], table[3]}), (Bytes{0xE3, 0x5A, 0x62, 0x51}));
    // The chained scrambler of archives written before.
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    // Scrambling the scrambled bytes again with the same table restores them, so one function
    // serves for both reading and writing. The same holds for ContentScrambler below.
    vxv::ChainedContentScrambler(table, data.data(), data.size());
    EXPECT_EQ(data, (Bytes{0x92, 0xCE, 0x57, 0xC9, 0xF0, 0x04, 0x4D, 0x2C}));
    vxv::ChainedContentScrambler(table, data.data(), data.size());
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    // The scrambler archives are written with now: 20 bytes reach past its 16 streams.
    Bytes now(20);
    for (std::size_t i = 0; i < now.size(); ++i)
        now[i] = static_cast<std::uint8_t>(i + 1);
    const Bytes plain = now;
    // Bytes 16 to 19 are the second step of the first four streams, so these values also pin how a
    // stream moves on, not just how it starts.
    vxv::ContentScrambler(table, now.data(), now.size());
    EXPECT_EQ(now, (Bytes{0xE0, 0x02, 0x42, 0x37, 0x04, 0x28, 0x59, 0xA1, 0xC3, 0x12,
                          0x39, 0xBC, 0x63, 0x1B, 0x75, 0x15, 0x6D, 0x0A, 0x43, 0xAC}));
    vxv::ContentScrambler(table, now.data(), now.size());
    EXPECT_EQ(now, plain);
}

// Every length round-trips, and each byte's stream starts and walks on its own.
TEST_F(ResourceArchiveTest, TheContentScramblerRoundTripsAtEveryLengthAndHidesRuns) {
    const vxv::ScrambleTable table(0xCAFEF00Du);
    // The lengths sit just below, on and above multiples of 16, where a version working on whole
    // blocks would change over to its remainder, and include the empty buffer.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 4095u, 4096u, 4097u, 100000u}) {
        Bytes bytes(n);
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 31);
        const Bytes plain = bytes;
        vxv::ContentScrambler(table, bytes.data(), n);
        // With no bytes nothing can change, and a very short buffer might by chance come out the
        // same, so a difference is asked for only from 16 bytes on.
        if (n >= 16) {
            EXPECT_NE(bytes, plain) << n;
        }
        // A scrambled prefix is the prefix of the scrambled whole.
        Bytes prefix(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n / 2));
        // For n = 33 the prefix has 16 bytes, for n = 17 it has 8. Equal results mean that a byte
        // depends on its position and the table, not on the total length or on what follows.
        vxv::ContentScrambler(table, prefix.data(), prefix.size());
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin())) << n;
        vxv::ContentScrambler(table, bytes.data(), n);
        EXPECT_EQ(bytes, plain) << n;
    }
    // A run of equal bytes does not come out as runs of equal bytes.
    Bytes zeros(4096, 0);
    vxv::ContentScrambler(table, zeros.data(), zeros.size());
    std::size_t repeats = 0;
    for (std::size_t i = 1; i < zeros.size(); ++i)
        repeats += zeros[i] == zeros[i - 1];
    // Of 4095 neighbouring pairs, about one in 256 would match by chance, some 16 in all; 64
    // leaves room for that but fails on a pattern that keeps runs.
    EXPECT_LT(repeats, 64u);
}

// Archives written with the chained scrambler stay readable; renaming such an entry stores
// it the current way, under its new name.
TEST_F(ResourceArchiveTest, EntriesOfArchivesWrittenBeforeAreReadAndRewrittenOnRename) {
    const std::string wall = TextureLike(9000, 4);
    MakeArchive(wall, "floor contents");
    Bytes bytes = FileBytes();
    // Turns the file into an older one: the first call takes off the current scrambling, the
    // second puts on the chained one. Both keep the length, so offsets, sizes and the directory
    // stay valid. The key must be built from the same name and path as the archive uses.
    for (const char* name : {"wall.vxt", "floor.vxt"}) {
        auto archive = Open();
        const vxv::PackedEntry e = archive->Directory().entries.at(name);
        const vxv::ScrambleTable table(vxv::ArchiveContentKey(name, Path("Textures.VXR")));
        vxv::ContentScrambler(table, bytes.data() + e.offset, e.size);
        vxv::ChainedContentScrambler(table, bytes.data() + e.offset, e.size);
    }
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    {
        auto archive = Open();
        EXPECT_EQ(Contents(*archive, "wall.vxt"), wall);
        EXPECT_EQ(Contents(*archive, "floor.vxt"), "floor contents");
        ASSERT_TRUE(archive->RenameFile("wall.vxt", "stone.vxt"));
    }
    auto archive = Open();
    EXPECT_EQ(Contents(*archive, "stone.vxt"), wall);
    const vxv::PackedEntry e = archive->Directory().entries.at("stone.vxt");
    const Bytes file = FileBytes();
    Bytes stored(file.begin() + e.offset, file.begin() + e.offset + e.size);
    const vxv::ScrambleTable table(vxv::ArchiveContentKey("stone.vxt", Path("Textures.VXR")));
    vxv::ContentScrambler(table, stored.data(), stored.size());
    // 0x78 is the usual first byte of a zlib stream. It appears only if the key of the new name
    // and the current scrambler fit, so the rename must have rewritten the contents and not just
    // the directory.
    EXPECT_EQ(stored[0], 0x78) << "a zlib stream under the current scrambler";
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ResourceArchiveTest, EqualContentsAreStoredDifferentlyPerNameAndPerArchive) {
    const std::string same = TextureLike(5000, 3);
    {
        // The scope closes both archives before their files are read back as raw bytes.
        auto a = Open("One");
        ASSERT_TRUE(a->StoreFile("a.vxt", SinkOf(same)));
        ASSERT_TRUE(a->StoreFile("b.vxt", SinkOf(same)));
        auto b = Open("Two");
        ASSERT_TRUE(b->StoreFile("a.vxt", SinkOf(same)));
    }
    const auto stored = [&](const std::string& file, const std::string& entry) {
        auto archive = Open(file);
        const vxv::PackedEntry e = archive->Directory().entries.at(entry);
        const Bytes bytes = vxvtest::ReadFileBytes(dir / (file + ".VXR"));
        return Bytes(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    };
    // The text and so its compressed form are the same in each case; only the key differs, first
    // by entry name and then by archive title.
    EXPECT_NE(stored("One", "a.vxt"), stored("One", "b.vxt"));
    EXPECT_NE(stored("One", "a.vxt"), stored("Two", "a.vxt"));
}

TEST_F(ResourceArchiveTest, ArchiveUnderAnotherTitleListsButDoesNotRead) {
    MakeArchive("wall contents", "floor contents");
    std::filesystem::rename(dir / "Textures.VXR", dir / "Renamed.VXR");
    auto archive = Open("Renamed");
    std::vector<std::string> names;
    ASSERT_TRUE(archive->ListFiles("*", names));
    EXPECT_EQ(names.size(), 2u);
    // Names are scrambled without any key, so the listing still works. The contents key includes
    // the archive's title, so under "Renamed" they unscramble to bytes that do not decompress.
    EXPECT_FALSE(archive->OpenReader("wall.vxt"));
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.back(), "Error decompressing wall.vxt from VXR");
}

TEST_F(ResourceArchiveTest, EmptyContentsAreRefused) {
    auto archive = Open();
    EXPECT_FALSE(archive->StoreFile("empty.vxt", SinkOf("")));
    {
        // Asking for the buffer and writing nothing to it makes an empty save, which is settled
        // when the handle goes at the end of the scope. The two attempts together leave exactly
        // one message.
        auto save = archive->BeginSave("empty.vxt");
        save->GetBuffer();
    }
    EXPECT_FALSE(archive->HasFile("empty.vxt"));
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Error saving file empty.vxt in folder " + Path("Textures.VXR")});
}

TEST_F(ResourceArchiveTest, RenamedEntryIsReadUnderItsNewName) {
    MakeArchive("wall contents", "floor contents");
    {
        auto archive = Open();
        // Names are compared without regard to case, so this one is taken by "floor.vxt". The
        // refusal shows no message, as the last check of the test confirms.
        EXPECT_FALSE(archive->RenameFile("wall.vxt", "FLOOR.vxt"));
        ASSERT_TRUE(archive->RenameFile("WALL.vxt", "stone.vxt"));
        // Read once through the open archive and again after reopening, because the new key has to
        // hold both in memory and on disk.
        EXPECT_EQ(Contents(*archive, "stone.vxt"), "wall contents");
    }
    auto archive = Open();
    EXPECT_EQ(Contents(*archive, "stone.vxt"), "wall contents");
    EXPECT_EQ(Contents(*archive, "floor.vxt"), "floor contents");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ResourceArchiveTest, RemovedRangeIsReused) {
    MakeArchive(TextureLike(4000, 5), "floor");
    auto archive = Open();
    const vxv::PackedEntry wall = archive->Directory().entries.at("wall.vxt");
    ASSERT_TRUE(archive->RemoveFile("wall.vxt"));
    // The freed block covers the compressed length, not the 4000 bytes of text. The next entry is
    // small enough to fit and is placed at the block's start.
    ASSERT_EQ(archive->Directory().freeList, (std::vector<vxv::FreeBlock>{{wall.offset, wall.size}}));
    ASSERT_TRUE(archive->StoreFile("small.vxt", SinkOf("tiny")));
    EXPECT_EQ(archive->Directory().entries.at("small.vxt").offset, wall.offset);
    EXPECT_EQ(Contents(*archive, "small.vxt"), "tiny");
}

TEST_F(ResourceArchiveTest, DamagedEntryFailsToDecompress) {
    MakeArchive(TextureLike(3000, 7), "floor contents");
    Bytes bytes = FileBytes();
    {
        auto archive = Open();
        const vxv::PackedEntry e = archive->Directory().entries.at("wall.vxt");
        // Changes one byte in the middle of the packed contents. The directory is untouched, so
        // the archive opens and only this entry fails.
        bytes[e.offset + e.size / 2] ^= 0x55;
    }
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    auto archive = Open();
    EXPECT_FALSE(archive->OpenReader("wall.vxt"));
    EXPECT_EQ(boxes.texts.back(), "Error decompressing wall.vxt from VXR");
    EXPECT_EQ(Contents(*archive, "floor.vxt"), "floor contents");
}

TEST_F(ResourceArchiveTest, EntryThatInflatesBeyondItsClaimIsRefused) {
    MakeArchive(TextureLike(3000, 7), "floor contents");
    Bytes bytes = FileBytes();
    std::uint32_t dataEnd = 0;
    std::memcpy(&dataEnd, bytes.data() + 8, 4);
    // The second entry in name order is wall.vxt: its full size follows "wall.vxt".
    const std::size_t wallFull = dataEnd + 8 + (4 + 9 + 12) + 4 + 8 + 8;
    // The text is 3000 bytes long, so inflating would run past the claimed 2000. The claim itself
    // is plausible, so the directory is accepted and the refusal comes only on reading.
    vxvtest::PutU32At(bytes, wallFull, 2000);
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    auto archive = Open();
    EXPECT_EQ(archive->GetFileSize("wall.vxt"), 2000u);
    EXPECT_FALSE(archive->OpenReader("wall.vxt"));
    EXPECT_EQ(boxes.texts.back(), "Error decompressing wall.vxt from VXR");
}

// An entry whose packed bytes could inflate to its claim, but whose claim is more than
// any game file, is refused before anything is allocated for it.
TEST_F(ResourceArchiveTest, AnEntryClaimingMoreThanAGameFileIsRefusedUnread) {
    // Noise hardly compresses, so about 307200 packed bytes remain. Deflate can expand up to
    // roughly 1032 to 1, here some 317 million bytes, which keeps the claim of 209715200 possible
    // and lets the directory pass. The top byte of the generator is used because its low bits
    // repeat quickly.
    std::string noise(300 * 1024, '\0');
    std::uint32_t x = 12345;
    for (auto& c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    MakeArchive(noise, "floor contents");
    Bytes bytes = FileBytes();
    std::uint32_t dataEnd = 0;
    std::memcpy(&dataEnd, bytes.data() + 8, 4);
    const std::size_t wallFull = dataEnd + 8 + (4 + 9 + 12) + 4 + 8 + 8;
    vxvtest::PutU32At(bytes, wallFull, 200u << 20);
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    auto archive = Open();
    EXPECT_EQ(archive->GetFileSize("wall.vxt"), 200u << 20);
    EXPECT_FALSE(archive->OpenReader("wall.vxt"));
    EXPECT_EQ(boxes.texts.back(),
              "Error decompressing wall.vxt from VXR: it claims 209715200 bytes, more than any "
              "file of a game system (134217728)");
    EXPECT_EQ(Contents(*archive, "floor.vxt"), "floor contents");
}

TEST_F(ResourceArchiveTest, DamagedDirectoryIsRefused) {
    MakeArchive("wall contents", "floor contents");
    Bytes bytes = FileBytes();
    std::uint32_t dataEnd = 0;
    std::memcpy(&dataEnd, bytes.data() + 8, 4);
    // Floor is the first entry: counts (8), name length (4), name (9), offset and size (8) come
    // before its full size. A few packed bytes cannot inflate to 2147483647, so here the whole
    // archive is refused at opening.
    const std::size_t floorFull = dataEnd + 8 + 4 + 9 + 8;
    vxvtest::PutU32At(bytes, floorFull, 0x7FFFFFFF); // an impossible expansion
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    EXPECT_FALSE(vxv::OpenResourceFolder(Path("Textures.VXR")));
    ASSERT_FALSE(boxes.texts.empty());
    // rfind with position 0 tests for a prefix, which leaves the offset in the message open.
    EXPECT_EQ(
        boxes.texts.back().rfind("Damaged VXR file " + Path("Textures.VXR") + ": the entry at offset ", 0),
        0u);
    EXPECT_NE(boxes.texts.back().find("claims 2147483647 bytes from"), std::string::npos);
}

TEST_F(ResourceArchiveTest, OldMagicIsAccepted) {
    MakeArchive("wall contents", "floor contents");
    Bytes bytes = FileBytes();
    // Replaces seven bytes only; the zero that ends the magic stays.
    std::memcpy(bytes.data(), "QVRv1.3", 7);
    vxvtest::WriteFileBytes(dir / "Textures.VXR", bytes);
    auto archive = Open();
    EXPECT_EQ(Contents(*archive, "wall.vxt"), "wall contents");
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
