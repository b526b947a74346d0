// Every file of a world's start, damaged three ways, through the real start: a file the world
// can live without is set aside under a dated name and the world starts; an essential one
// ends the start with a non-zero code and a box that names it, its copy kept and every file
// left as it was.
#include "client/data/data_paths.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/small_record_files.hpp"
#include "client/records/bounty_files.hpp"
#include "client/records/guild_log.hpp"
#include "client/records/story_news.hpp"
#include "client/startup/client_startup.hpp"
#include "client/systems/damaged_files.hpp"
#include "platform/vbrt/folders.hpp"
#include "tests/client/startup/startup_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <cctype>
#include <iostream>
#include <map>
#include <random>

namespace vxtest {
namespace {

enum class Harm { CutInHalf, RandomBytes, CountAtLargest };

struct DamageCase {
    std::string name;
    std::string file;
    Harm damage;
};

std::string Upper(std::string text) {
    for (auto& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

class DamagedFileTest : public StartupTest, public testing::WithParamInterface<DamageCase> {
  protected:
    // A started world with two stored characters in a saved party and an entry in each
    // records file the start does not make itself.
    void StartWorld() {
        ShipDefaultSystem();
        ASSERT_TRUE(Start());
        StoreCharacters({"Alder", "Brisk"});
        FormParty({"Alder", "Brisk"});
        ASSERT_FALSE(HasFatalFailure());
        vx::AppendNewsEntry(vx::sysGetFileName(vx::kNewsFile), vx::sysGetFileName(vx::kNewsIndexFile),
                            "The gates opened.");
        WriteDisk(Live(vx::kGuildLogFile), vx::GuildLogFileBytes({{1, 2, "Founded."}}));
        WriteDisk(Live("VEXMORBountyIndex.VXD"), {3, 0, 4, 0});
        vx::BountyRecord bounty;
        bounty.Text = "Clear the cellar.";
        vx::qvAddBountyEntry(bounty);
        ASSERT_EQ(vx::qvWriteBountyFile(), 0);
        ASSERT_EQ(vx::qvWriteItemIndex(7, 1), 0);
        owner_ = vx::System().SystemOwnerValue;
    }
    // Every file of the system's folder by name, with its bytes.
    std::map<std::string, Bytes> Files() const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(SystemFolder() + "Vexmor/"))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadDisk(entry.path().string());
        return files;
    }
    void Apply(const std::string& path, Harm damage) {
        auto bytes = ReadDisk(path);
        switch (damage) {
        case Harm::CutInHalf:
            bytes.resize(bytes.size() / 2);
            break;
        case Harm::RandomBytes: {
            std::mt19937 random(20240601);
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
            break;
        }
        case Harm::CountAtLargest:
            // The first Integer of the data, where the records files keep their counts.
            if (vx::FindWorldFile(fs::path(path).filename().string())->secured) {
                vx::DataFile file(path);
                ASSERT_TRUE(file.Unseal());
                auto plain = file.Data();
                ASSERT_GE(plain.size(), 2u);
                plain[0] = 0xFF;
                plain[1] = 0x7F;
                file.SetData(plain);
                ASSERT_TRUE(file.Seal(owner_));
                return;
            }
            ASSERT_GE(bytes.size(), 2u);
            bytes[0] = 0xFF;
            bytes[1] = 0x7F;
            break;
        }
        WriteDisk(path, bytes);
    }
    // The same file but for the owner stamp of a secured header, which every start renews.
    static bool SameBesideTheStamp(const Bytes& a, const Bytes& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && (i < 8 || i >= 12)) return false;
        return true;
    }
    bool ABoxNames(const std::string& name) const {
        for (const auto& text : BoxTexts())
            if (Upper(text).find(Upper(name)) != std::string::npos) return true;
        return false;
    }

    std::int32_t owner_ = 0;
};

TEST_P(DamagedFileTest, NeverEndsAWorldWithoutNamingItself) {
    const auto& c = GetParam();
    StartWorld();
    ASSERT_FALSE(HasFatalFailure());
    const std::string path = vb::ResolvePath(Live(c.file));
    if (!fs::exists(path)) {
        std::cout << "OUTCOME " << c.file << " -> not in a started world\n";
        GTEST_SKIP() << c.file << " is not part of a started world";
    }
    const std::string bare = fs::path(path).filename().string();
    Apply(path, c.damage);
    ASSERT_FALSE(HasFatalFailure());
    const auto before = Files();
    const Bytes damaged = before.at(bare);

    const bool started = Start();
    const auto after = Files();
    // The damaged bytes are kept: in place, or under the dated name beside it.
    std::string copy;
    for (const auto& [name, bytes] : after)
        if (name.starts_with(bare + ".damaged-")) copy = name;
    const bool setAside = !copy.empty() && !after.contains(bare + ".damaged-") && after.at(copy) == damaged;
    const vx::WorldFile* file = vx::FindWorldFile(bare);
    ASSERT_NE(file, nullptr);

    std::string outcome;
    if (!started) {
        EXPECT_TRUE(file->essential) << "a file the world can live without ended the start";
        ASSERT_EQ(EndRequests().size(), 1u);
        EXPECT_EQ(EndRequests()[0], vx::kRefusedStart);
        EXPECT_TRUE(ABoxNames(bare)) << "no box names " << bare;
        EXPECT_TRUE(setAside) << "no copy of the damaged file is kept";
        // Every file as it was; the copy is the only new one.
        for (const auto& [name, bytes] : before) {
            ASSERT_TRUE(after.contains(name)) << name;
            EXPECT_TRUE(SameBesideTheStamp(after.at(name), bytes)) << name << " changed";
        }
        EXPECT_EQ(after.size(), before.size() + 1);
        outcome = "refused, named, exit " + std::to_string(EndRequests()[0]) + ", copy kept";
    } else {
        EXPECT_TRUE(EndRequests().empty());
        // The essential files are never touched by a start that goes on.
        for (const auto& world : vx::WorldFiles()) {
            if (world.essential && bare != world.name && before.contains(world.name)) {
                EXPECT_TRUE(SameBesideTheStamp(after.at(world.name), before.at(world.name)))
                    << world.name << " changed";
            }
        }
        if (setAside) {
            EXPECT_TRUE(ABoxNames(bare)) << "the box that tells of it does not name " << bare;
            // Made anew, or left missing where a missing file reads as empty: the party's
            // (the leader sets out alone), the item index (made by the first find) and the
            // bounty board (made by the records' generator, which this start has not).
            const bool readsEmptyWhenMissing = !file->secured || bare == "VEXMORPartyData.VXD" ||
                                               bare == "VEXMORItemIndex.VXD" ||
                                               bare == "VEXMORGameBounties.VXD";
            EXPECT_TRUE(after.contains(bare) || readsEmptyWhenMissing) << bare << " was not made anew";
            outcome = "starts; set aside and told";
        } else if ((file->secured && damaged.size() <= vx::kSecuredHeaderSize) ||
                   (bare == "VEXMORAutomap.VXD" && c.damage == Harm::CutInHalf)) {
            // Cut inside its header (or the automap's fixed size): no data of its own left,
            // so the load's maker makes it anew as it always did.
            EXPECT_TRUE(after.contains(bare)) << bare << " was not made anew";
            outcome = "starts; cut short, made anew";
        } else {
            // Damage that changes nothing the start reads: the file stays as it was.
            EXPECT_TRUE(SameBesideTheStamp(after.at(bare), damaged)) << bare << " was overwritten";
            outcome = "starts; file kept as it is (the start reads nothing it refuses)";
        }
    }
    // Printed for the record of what each damage gives.
    std::cout << "OUTCOME " << bare << " x " << c.name.substr(c.name.rfind('_') + 1) << " -> " << outcome
              << "\n";
}

std::vector<DamageCase> Cases() {
    const std::pair<Harm, const char*> damages[] = {{Harm::CutInHalf, "CutInHalf"},
                                                    {Harm::RandomBytes, "RandomBytes"},
                                                    {Harm::CountAtLargest, "CountAtLargest"}};
    std::vector<DamageCase> cases;
    for (const auto& file : vx::WorldFiles())
        for (const auto& [damage, name] : damages)
            cases.push_back({fs::path(file.name).stem().string() + "_" + name, file.name, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(WorldFiles, DamagedFileTest, testing::ValuesIn(Cases()), ParamName{});

} // namespace
} // namespace vxtest
