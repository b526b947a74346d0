/*
 * Checks how an installation's identifier is made, stored and tied to its progress files. Creating
 * the system data file seals a new identifier for any owner. Loading it derives the owner value
 * from that identifier and reseals the progress files with it, so files stamped for a different
 * owner are refused unless the caller accepts any owner. The tests work through the shared state
 * behind vx::System(), and some clear CachedIdentifier to make GetQVGUID go back to the file.
 * Results are 0 for success, -1 for something missing and -2 for refused content.
 */
#include "client/data/system_identity.hpp"

#include "client/data/sec_library.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

#include <set>

namespace {

using vxtest::ByteBuilder;
using vxtest::Bytes;

class IdentityTest : public vxtest::DataFixture {
  protected:
    // Every progress file present, sealed with `owner`.
    void MakeProgressFiles(std::int32_t owner = 0) {
        // A file sealed with owner 0 opens under any owner value, so a first load can claim it. A
        // nonzero owner imitates files that are already stamped.
        for (const char* name : vx::kProgressFiles)
            Seal(name, ByteBuilder{}.Counted("1.00v3").L(1).bytes, owner);
    }
    // Reads the identifier from the file itself, so that tests can check the stored text without
    // relying on GetQVGUID or its cache.
    std::string Identifier() {
        const auto data = Unseal(vx::kSystemDataFile);
        EXPECT_TRUE(data);
        vx::RecordReader reader(*data, {"", "", 12});
        // Three 4-byte positions come first; the fourth one locates the identifier.
        reader.Skip(12);
        std::int32_t p4 = 0;
        reader.Long(p4);
        // Stored positions count from 1 and include 12 bytes that the unsealed data does not have,
        // so 13 is taken off. Position 29, for example, becomes offset 16, the first byte after
        // the four longs.
        vx::RecordReader text(std::span<const std::uint8_t>(*data).subspan(static_cast<std::size_t>(p4 - 13)),
                              {"", "", 0});
        std::string id;
        text.CountedText(id);
        return id;
    }
};

TEST_F(IdentityTest, NewIdentifiersAreShortUpperHexAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto id = vx::GetQVGUID(true);
        EXPECT_LE(id.size(), 22u);
        EXPECT_GE(id.size(), 8u);
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(IdentityTest, IdentifierJoinsTheGuidPartsInHex) {
    vxtest::FixedIdentifiers fixed;
    vx::ScopedService<vx::IdentifierSource> installed(fixed);
    // The parts are joined without zero padding: ABCD, FFFF, 0, then F, 0, FF, 1, 2, 3, 4 and 5.
    // Padding would change the length and every owner value derived from it.
    fixed.next = {0x0000ABCD, -1, 0, {0x0F, 0, 0xFF, 1, 2, 3, 4, 5}};
    EXPECT_EQ(vx::GetQVGUID(true), "ABCDFFFF0F0FF12345");
    // The first three parts take 8 + 4 + 4 digits, which leaves room for only three of the eight
    // bytes.
    fixed.next = {-1, -2, 0x7FFF, {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x9A}};
    EXPECT_EQ(vx::GetQVGUID(true), "FFFFFFFFFFFE7FFFABCDEF") << "cut to 22 characters";
}

TEST_F(IdentityTest, CreatedFileLaysOutFourTextsAfterTheirPositions) {
    vxtest::FixedIdentifiers fixed;
    // These parts give 24 digits, so the stored identifier loses the last two.
    fixed.next = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    vx::ScopedService<vx::IdentifierSource> installed(fixed);
    // A nonzero start value proves that creation resets the owner.
    vx::System().SystemOwnerValue = 99;
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    EXPECT_EQ(vx::System().SystemOwnerValue, 0);
    const std::string date = "3/15/2023 12:00:00 PM";
    const std::string id = "123456781234567812345678";
    // Each counted text takes 2 bytes plus its characters, so the positions are 29, then 41 after
    // the 10-character code, 64 after the 21-character date and 69 after the version.
    const auto expected = ByteBuilder{}
                              .L(29)
                              .L(29 + 12)
                              .L(29 + 12 + 2 + static_cast<std::int32_t>(date.size()))
                              .L(29 + 12 + 2 + static_cast<std::int32_t>(date.size()) + 5)
                              .Counted("VXSYS-0001")
                              .Counted(date)
                              .Counted("1.2")
                              .Counted(id.substr(0, 22))
                              .bytes;
    EXPECT_EQ(Unseal(vx::kSystemDataFile, 0x7777), expected) << "sealed for any owner";
    EXPECT_EQ(vx::GetQVGUID(), id.substr(0, 22));
}

TEST_F(IdentityTest, LoadValidatesAndRestampsTheProgressFiles) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    MakeProgressFiles(0);
    ASSERT_EQ(vx::sysLoadSystemDataFile(), 0);
    const auto owner = vx::System().SystemOwnerValue;
    // The owner value must come from the identifier on disk, because the next start has nothing
    // else to derive it from.
    EXPECT_EQ(owner, vx::OwnerValueOf(Identifier()));
    EXPECT_NE(owner, 0);
    for (const char* name : vx::kProgressFiles)
        EXPECT_TRUE(OpensOnlyWithOwner(name, owner)) << name;
    EXPECT_EQ(services_.loading.steps, 8) << "one step a file, three after the maze item index";
    // By now the files carry the real owner instead of 0, so this load takes the path of an
    // installation that is already stamped.
    ASSERT_EQ(vx::sysLoadSystemDataFile(), 0) << "the next load accepts its own stamps";
}

TEST_F(IdentityTest, ForeignProgressFileIsRefusedInFileOrder) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    MakeProgressFiles(0);
    // This owner is neither 0 nor the value derived from the new identifier, so the file cannot be
    // claimed.
    Seal("VEXMORMazeMonsters.VXD", ByteBuilder{}.L(1).bytes, 0x0F0F0F0F); // copied from another installation
    EXPECT_EQ(vx::sysLoadSystemDataFile(), -2);
    const auto owner = vx::System().SystemOwnerValue;
    // A refusal does not roll back: the load stamps file by file and stops at the first one it
    // cannot open.
    EXPECT_TRUE(OpensOnlyWithOwner("VEXMORMazeItemIndex.VXD", owner)) << "files before it are restamped";
    EXPECT_TRUE(Unseal("VEXMORDungeon.VXD", 0x1111).has_value()) << "files after it are untouched";
    EXPECT_TRUE(OpensOnlyWithOwner("VEXMORMazeMonsters.VXD", 0x0F0F0F0F)) << "the refused file is untouched";
    EXPECT_EQ(services_.loading.steps, 5);
}

TEST_F(IdentityTest, MissingProgressFileFailsOnceOwned) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    MakeProgressFiles(0);
    std::filesystem::remove(Path("VEXMORDungeon.VXD"));
    EXPECT_EQ(vx::sysLoadSystemDataFile(), -1);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(IdentityTest, AnyOwnerAcceptsAndStampsForAnyInstallation) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    // The same foreign owner that an ordinary load refuses, and with one file missing as well;
    // accepting any owner tolerates both and reseals with 0.
    MakeProgressFiles(0x0F0F0F0F);
    std::filesystem::remove(Path("VEXMORDungeon.VXD"));
    ASSERT_EQ(vx::sysLoadSystemDataFile(true), 0);
    EXPECT_EQ(vx::System().SystemOwnerValue, 0);
    EXPECT_TRUE(Unseal("VEXMORCharacters.VXD", 0x2222).has_value());
}

TEST_F(IdentityTest, SystemDataOfAnotherSystemIsRefused) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    auto other = vxtest::TestHeader();
    // The creation date is part of the data key, so the file sealed under the old header no longer
    // opens.
    other.CreatedOn = "12/12/2012";
    vx::SetLoadedSystemHeader(other);
    EXPECT_EQ(vx::sysLoadSystemDataFile(), -2);
    // Without this, GetQVGUID could answer from memory and hide the failed read.
    vx::System().CachedIdentifier.clear();
    EXPECT_EQ(vx::GetQVGUID(), "");
}

TEST_F(IdentityTest, EachSystemKeepsItsOwnIdentifier) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    const auto first = vx::GetQVGUID();
    vx::Folders().currentSystemFolder = "Second/";
    std::filesystem::create_directories(dir_.path() / "System" / "Second");
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    const auto second = vx::GetQVGUID();
    EXPECT_NE(first, second);
    // Forces a read from the second folder, which also fills the cache again before the switch
    // back.
    vx::System().CachedIdentifier.clear();
    EXPECT_EQ(vx::GetQVGUID(), second);
    vx::Folders().currentSystemFolder = "Vexmor/";
    // The cache is not cleared here, so it has to notice by itself that the folder changed.
    EXPECT_EQ(vx::GetQVGUID(), first) << "switching back reads the first system's own identifier";
    ASSERT_EQ(vx::sysSaveSystemDataFile(), 0);
    EXPECT_EQ(vx::System().SystemOwnerValue, vx::OwnerValueOf(first));
}

TEST_F(IdentityTest, SaveWithoutAnIdentifierKeepsTheOwnerAndFails) {
    vx::System().SystemOwnerValue = 1234;
    EXPECT_EQ(vx::sysSaveSystemDataFile(), -1);
    EXPECT_EQ(vx::System().SystemOwnerValue, 1234);
    EXPECT_FALSE(Exists(vx::kSystemDataFile));
}

TEST_F(IdentityTest, OwnerValueIsTheFixedSeedCheckOfTheIdentifier) {
    EXPECT_EQ(vx::OwnerValueOf("ABC"), vx::TextCheckValue("ABC", vx::FixedSeed()));
    EXPECT_NE(vx::OwnerValueOf("ABCDEF12"), vx::OwnerValueOf("BBCDEF12"));
    // The texts differ only in their eighth character, while the first four, ABCD, are the same.
    EXPECT_EQ(vx::OwnerValueOf("ABCDEF12"), vx::OwnerValueOf("ABCDEF13")) << "only the first half counts";
}

TEST_F(IdentityTest, ServerMakesIdentifiersOnly) {
    ASSERT_EQ(vx::sysCreateSystemDataFile(), 0);
    vx::System().CachedIdentifier.clear();
    // The file exists and the cache is empty, so the empty answer comes from the role alone.
    vx::SetProgramRole(vx::ProgramRole::Server);
    EXPECT_EQ(vx::GetQVGUID(), "");
    EXPECT_FALSE(vx::GetQVGUID(true).empty());
}

} // namespace
