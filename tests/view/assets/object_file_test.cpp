// The object definition file: record sizes by version, the accepted versions and the
// message for the others, empty models, the default node, fans, key times, points,
// impassable materials, and truncated and hostile files, read into the recording
// driver's model. Files come from the content tools' writer.
#include "tests/support/temp_dir.hpp"
#include "tests/view/maze/maze_fixture.hpp"
#include "tools/generator/model_files.hpp"
#include "view/assets/object_loader.hpp"
#include "view/resources/byte_streams.hpp"

#include <cmath>
#include <limits>

using namespace vxv;
using vxvtest::MazeView;

namespace {

// Builds small models, has the tools' writer turn them into bytes, parses those bytes and checks
// the calls the recording driver logged. This triangle is the usual starting point: one material,
// three positions, one normal, one uv, three corners and one polygon, with no nodes, animations or
// points. A test changes one aspect of it, so a refusal can be put down to that change. Most
// parsing goes through the fixture's Parse, which empties the call log first; error texts are not
// emptied and add up over a test.
VxoModel Triangle(const std::string& version = "1.50") {
    VxoModel m;
    m.version = version;
    m.name = "Tri";
    m.materials.resize(1);
    m.materials[0].texture = "Bark";
    m.positions = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    m.normals = {{0, 0, 1, 0}};
    m.uvs = {{0, 0}};
    m.corners = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
    m.polygons = {{0, {0, 1, 2}}};
    return m;
}

// Parses from memory, so most tests touch no folder; only the loader test at the end writes a file
// to disk.
class ObjectFile : public MazeView {
  protected:
    // The view must be started before any Parse, which hands the view's driver to the parser.
    void SetUp() override {
        MazeView::SetUp();
        StartView();
    }
    // Clearing the log makes each Count cover this parse alone, which the tests that parse in a
    // loop depend on. The previous model is let go before the new one is put in its place.
    bool Parse(const vx::generator::Bytes& bytes, const std::string& name = "Tri.VXO") {
        RefHandle<MemoryByteSource> source(new MemoryByteSource(bytes));
        Log().calls.clear();
        model_.reset();
        return ParseObjectFile(*source, name, *View().driver, model_.put());
    }
    bool Parse(const VxoModel& m) { return Parse(vx::generator::ObjectFileBytes(m)); }
    // Counts calls that contain the text anywhere, not exact calls. A leading dot, as in
    // ".AddVertex", matches whichever numbered object received the call, so a count still works
    // after several parses in one test.
    int Count(const std::string& what) {
        int n = 0;
        for (const std::string& c : Log().calls)
            n += c.find(what) != std::string::npos;
        return n;
    }
    GraphRef<GraphModel> model_;
};

TEST_F(ObjectFile, RecordSizesFollowTheVersion) {
    struct Case {
        std::string version;
        std::size_t size;
    };
    // Header 12; material 88 or 120; geometry header 64 or 97; 3 positions and 1 normal
    // of 14; 1 uv of 8; 3 corners of 8; one polygon of 3 bytes and 3 or 6 corner slots.
    const std::size_t common = 12 + 4 * 14 + 8 + 3 * 8 + 3;
    // The common part is 12 + 56 + 8 + 24 + 3 = 103 bytes, so the files take 267, 261, 326 and 326
    // bytes. Version 1.30 stores six corner slots of two bytes whatever the polygon's size; from
    // 1.40 on only the corners in use are stored, here three.
    const Case cases[] = {{"1.30", common + 88 + 64 + 12},
                          {"1.40", common + 88 + 64 + 6},
                          {"1.50", common + 120 + 97 + 6},
                          {"1.51", common + 120 + 97 + 6}};
    for (const Case& k : cases) {
        const auto bytes = vx::generator::ObjectFileBytes(Triangle(k.version));
        EXPECT_EQ(bytes.size(), k.size) << k.version;
        EXPECT_TRUE(Parse(bytes)) << k.version;
        EXPECT_EQ(Count(".AddVertex"), 3) << k.version;
        EXPECT_EQ(Count(".AddTriangles 1"), 1) << k.version;
    }
}

TEST_F(ObjectFile, VersionsOutsideTheRangeAreRefusedWithAMessage) {
    // 1.29 and 1.52 lie just outside the accepted versions, and "abcd" is not a number at all. No
    // material may be created for any of them, so the version is refused before the driver is
    // asked for anything.
    for (const char* version : {"1.29", "1.52", "2.00", "abcd"}) {
        EXPECT_FALSE(Parse(Triangle(version))) << version;
        EXPECT_EQ(Count("CreateMaterial"), 0);
    }
    // One message for each of the four versions, in the order of the loop, since Parse leaves the
    // collected errors alone.
    ASSERT_EQ(errors.texts.size(), 4u);
    EXPECT_EQ(errors.texts[0], "Unsupported VXO format version in Tri.VXO!\nIt's version 1.290000, need "
                               "version 1.300000 through 1.500000");
    EXPECT_NE(errors.texts[1].find("It's version 1.520000"), std::string::npos);
    // The other magic is accepted; anything else is refused without a message.
    VxoModel other = Triangle();
    other.magic = "KROv";
    EXPECT_TRUE(Parse(other));
    other.magic = "VXOw";
    EXPECT_FALSE(Parse(other));
    // Still four: neither the accepted magic nor the refused one added a message.
    EXPECT_EQ(errors.texts.size(), 4u);
}

TEST_F(ObjectFile, AModelWithoutGeometryIsEmptyAndItsMaterialsAreNotRead) {
    VxoModel m = Triangle();
    // The writer then stops after the 12-byte header, although the model still has its material
    // and polygon.
    m.geometry = false;
    const auto bytes = vx::generator::ObjectFileBytes(m);
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_TRUE(Parse(bytes));
    EXPECT_EQ(Count(".MakeEmpty"), 1);
    EXPECT_EQ(Count("CreateMaterial"), 0);
    // Materials alone, with the geometry flag set, are refused.
    m.geometry = true;
    m.geometryPresent = false;
    EXPECT_FALSE(Parse(m));
}

TEST_F(ObjectFile, AModelWithoutNodesGetsOneNamedByTheModel) {
    EXPECT_TRUE(Parse(Triangle()));
    EXPECT_EQ(Count(".AddNode"), 1);
    EXPECT_EQ(Count(".SetName \"Tri\""), 1);
    EXPECT_EQ(Count(".Finish"), 1);
    // The file title names a model the parser makes itself.
    EXPECT_EQ(Count(".Load \"Tri\""), 1);
}

TEST_F(ObjectFile, PolygonsBecomeFansAndShortOnesAddNothing) {
    VxoModel m = Triangle();
    // Six positions let each of the six corners name a different one.
    m.positions.resize(6, VxoVector{});
    m.corners = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}};
    m.polygons = {{0, {0, 1, 2, 3, 4}}, {0, {0, 1}}, {0, {0, 1, 2, 3, 4, 5}}};
    EXPECT_TRUE(Parse(m));
    // A polygon of n corners gives n - 2 triangles: five corners give 3 and six give 4. The list
    // is compared whole, so the two-corner polygon must make no call at all, not a call with 0.
    EXPECT_EQ(Log().CallsStartingWith("Model1.AddTriangles"),
              (std::vector<std::string>{"Model1.AddTriangles 3", "Model1.AddTriangles 4"}));
    EXPECT_TRUE(Log().violations.empty()) << Log().violations.front();
    m.version = "1.30"; // six corner slots, the first n used
    EXPECT_TRUE(Parse(m));
    EXPECT_EQ(Count(".AddTriangles"), 2);
}

TEST_F(ObjectFile, KeyTimesAreClampedAndPointsNegated) {
    VxoModel m = Triangle();
    m.animations = {{"Swing", 500}};
    VxoNode root, arm;
    root.name = "Root";
    root.flags = 2;
    // One track with three keys: 1.7 is cut to 1, while -0.2 and the NaN both become 0. The keys
    // reach the driver in file order and are not sorted by time. The file's key has the position
    // before the rotation; the driver's call takes the rotation first, hence "0 0 0 1" before "1 2
    // 3".
    root.tracks = {{{1.7f, {1, 2, 3}, {0, 0, 0, 1}},
                    {-0.2f, {0, 0, 0}, {0, 0, 0, 1}},
                    {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}, {0, 0, 0, 1}}}};
    arm.name = "Arm";
    arm.parent = 0;
    arm.flags = 1;
    arm.tracks = {{}};
    m.nodes = {root, arm};
    m.points = {{{1, 2, 3}, 0, {0, 1, 0}, 77}};
    EXPECT_TRUE(Parse(m));
    EXPECT_EQ(Log().CallsStartingWith("Track1.AddKey"),
              (std::vector<std::string>{"Track1.AddKey 1 0 0 0 1 1 2 3", "Track1.AddKey 0 0 0 0 1 0 0 0",
                                        "Track1.AddKey 0 0 0 0 1 0 0 0"}));
    // The file's flags are not the driver's modes: flags 2 on the root gives mode 1, and flags 1
    // on the arm gives mode 2.
    EXPECT_EQ(Count("Node1.SetMode 1"), 1);
    EXPECT_EQ(Count("Node2.SetMode 2"), 1);
    EXPECT_EQ(Count("Node2.SetParent Node1"), 1);
    EXPECT_EQ(Count("Animation1.SetValue 500"), 1);
    // Only the position changes sign; the second vector and the 77 pass through as stored.
    EXPECT_EQ(Log().CallsStartingWith("Model1.AddPoint"),
              std::vector<std::string>{"Model1.AddPoint -1 -2 -3 0 1 0 77"});
}

TEST_F(ObjectFile, CollisionMaterialsAndBlendedOnesAreImpassable) {
    VxoModel m = Triangle();
    m.materials.resize(4);
    // Each material tests one cause: the first is impassable by its texture name, the third by its
    // flag and the fourth by blend 1. The second has blend 2, no flag and an ordinary name, and
    // must stay passable. The only polygon uses the first material, yet all four are still
    // created.
    const char* names[] = {"Collision", "Bark", "Bark", "Glass"};
    const std::uint8_t blends[] = {2, 2, 2, 1};
    const std::uint8_t flags[] = {0, 0, kVxoImpassable | kVxoSky, 0};
    for (int i = 0; i < 4; ++i) {
        m.materials[static_cast<std::size_t>(i)].texture = names[i];
        m.materials[static_cast<std::size_t>(i)].blend = blends[i];
        m.materials[static_cast<std::size_t>(i)].flags = flags[i];
    }
    EXPECT_TRUE(Parse(m));
    EXPECT_EQ(Log().CallsStartingWith("Material1.SetImpassable").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Material2.SetImpassable").size(), 0u);
    EXPECT_EQ(Log().CallsStartingWith("Material3.SetImpassable").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Material3.SetSky 100 100").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Material4.SetImpassable").size(), 1u);
    EXPECT_EQ(Log().CallsStartingWith("Material4.SetBlend 1").size(), 1u);
}

TEST_F(ObjectFile, EveryTruncatedFileIsRefused) {
    VxoModel m = Triangle();
    m.animations = {{"Swing", 500}};
    VxoNode root;
    root.tracks = {{{0.5f, {1, 2, 3}, {0, 0, 0, 1}}}};
    m.nodes = {root};
    m.points = {{{1, 2, 3}, 0, {0, 1, 0}, 77}};
    const auto whole = vx::generator::ObjectFileBytes(m);
    // The whole file must parse first, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(Parse(whole));
    // Cut anywhere after the materials: the counts no longer fit what is left.
    for (std::size_t size = 12; size < whole.size(); ++size) {
        const vx::generator::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Parse(cut)) << size;
        EXPECT_EQ(Count(".AddVertex"), 0) << size;
    }
    for (std::size_t size = 0; size < 12; ++size)
        EXPECT_FALSE(
            Parse(vx::generator::Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))));
}

TEST_F(ObjectFile, IndexesBeyondTheirCountsAreRefusedBeforeTheDriverSeesThem) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(VxoModel&);
        const char* error;
    };
    // Several indexes equal the count, the first value out of range: position 3 of three, normal 1
    // of one, material 1 of one. The seven-corner polygon names only corner 0, which exists, so it
    // is refused for its length alone.
    const Case cases[] = {
        {"position", [](VxoModel& m) { m.corners[1].position = 3; }, "corner 1"},
        {"normal", [](VxoModel& m) { m.corners[0].normal = 1; }, "corner 0"},
        {"uv", [](VxoModel& m) { m.corners[2].uv = 9; }, "corner 2"},
        {"corner material", [](VxoModel& m) { m.corners[2].material = 1; }, "corner 2"},
        {"polygon material", [](VxoModel& m) { m.polygons[0].material = 4; }, "polygon 0 names material"},
        {"polygon corner", [](VxoModel& m) { m.polygons[0].corners[2] = 3; }, "polygon 0 names corner 3"},
        {"seven corners", [](VxoModel& m) { m.polygons[0].corners.assign(7, 0); }, "polygon 0 has 7 corners"},
        {"position node", [](VxoModel& m) { m.positions[2].node = 1; }, "positions 2 names node 1"},
        {"parent",
         [](VxoModel& m) {
             m.nodes = {VxoNode{"A", 1, 0, {}}};
         },
         "node 0 names parent 1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        VxoModel m = Triangle();
        k.spoil(m);
        const auto bytes = vx::generator::ObjectFileBytes(m);
        EXPECT_FALSE(Parse(bytes));
        EXPECT_EQ(Count(".AddVertex"), 0);
        RefHandle<MemoryByteSource> source(new MemoryByteSource(bytes));
        VxoModel decoded;
        float version = 0;
        std::string error;
        // ParseObjectFile answers only yes or no, so the same bytes are decoded again from a fresh
        // source to get at the error text.
        EXPECT_EQ(DecodeObjectFile(*source, decoded, version, error), VxoReadResult::Damaged);
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
        EXPECT_NE(error.find(" at offset "), std::string::npos) << error;
    }
    // A parent later in the file is allowed, and passed as none.
    VxoModel later = Triangle();
    // A names node 1, which exists here because there are two nodes, but B is not yet made when A
    // is handed over. With A alone, as in the "parent" case above, the same index is refused.
    later.nodes = {VxoNode{"A", 1, 0, {}}, VxoNode{"B", VxoNode::kNoParent, 0, {}}};
    EXPECT_TRUE(Parse(later));
    EXPECT_EQ(Count("Node1.SetParent null"), 1);
}

TEST_F(ObjectFile, HugeCountsAreCheckedAgainstTheBytesLeft) {
    const auto bytes = vx::generator::ObjectFileBytes(Triangle());
    // The polygon count of the geometry header (after the name, the extra byte and six counts).
    const std::size_t header = 12 + 120;
    // Each of the eight 16-bit counts is set to 65535 in turn, in a file of 326 bytes. Field 6,
    // the polygon count, lies at 132 + 33 + 12 = 177.
    for (std::size_t field = 0; field < 8; ++field) {
        auto hostile = bytes;
        const std::size_t at = header + 33 + 2 * field;
        hostile[at] = 0xFF;
        hostile[at + 1] = 0xFF;
        EXPECT_FALSE(Parse(hostile)) << field;
    }
    auto materials = bytes;
    // Bytes 8 and 9 of the file header hold the material count.
    materials[8] = 0xFF;
    materials[9] = 0xFF;
    EXPECT_FALSE(Parse(materials));
}

TEST_F(ObjectFile, TheLoaderReadsTheFileFromTheObjectFolders) {
    vxtest::TempDir dir;
    ASSERT_TRUE(vx::generator::WriteObjectFile(dir.path() / "Door.VXO", vx::generator::DoorModel("Oak")));
    ASSERT_EQ(VXVSetObjectDir(dir.path().string().c_str()), 1);
    GraphModel* model = nullptr;
    GraphDriver* driver = View().driver.get();
    // Drops the calls made while the view started, so the counts below come from this load alone.
    Log().calls.clear();
    EXPECT_TRUE(ReadObjectFile("Door", &driver, &model));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Count(".Load \"Door\""), 1);
    EXPECT_EQ(Count(".AddAnimation"), 1);
    EXPECT_EQ(Count(".AddTriangles"), 6);
    // The loader hands out a reference that the caller must release. The pointer is then nulled so
    // that the check after the missing file can show that no model was handed out.
    model->Release();
    model = nullptr;
    EXPECT_FALSE(ReadObjectFile("Missing", &driver, &model));
    EXPECT_EQ(model, nullptr);
    // Through the driver's loader: a missing file is reported by the loader, and the
    // definition is installed all the same.
    Log().loadOnName = true;
    EXPECT_NE(VXVInstallObjectDefFile(0, 0, 0, 0, 1, -1, "Nothing"), 0u);
    // Stops the test here if nothing was reported, since back() on an empty list is undefined.
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Error loading object Nothing");
}

} // namespace
