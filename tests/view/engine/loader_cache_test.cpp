// The trimming of the loader callbacks' caches of textures and models.
#include "tests/support/temp_dir.hpp"
#include "tests/view/engine/recorded_view.hpp"
#include "view/engine/driver_pictures.hpp"

using namespace vxv;
using vxvtest::RecordedView;

namespace {

// A texture whose last use the test sets.
class AgedTexture final : public GraphTexture {
  public:
    // The count of references starts at 1 and belongs to the maker, so `Adopt` can take it over.
    // `unloads` must outlive the texture, which writes through it.
    explicit AgedTexture(double used, int* unloads) : used_(used), unloads_(unloads) {}
    void AddRef() override { ++refs_; }
    void Release() override {
        if (--refs_ == 0) delete this;
    }
    void Load(const char*) override {}
    const char* GetName() override { return "aged"; }
    bool LoadImage(const GraphImage&) override { return true; }
    // Counted outside the texture, because a trimmed texture may be deleted before the test looks
    // at the count.
    void Unload() override { ++*unloads_; }
    double LastUseTime() override { return used_; }
    void SetPixelFormat(std::uint32_t) override {}
    void SetSize(int, int) override {}
    std::int32_t* GetSize(std::int32_t s[2]) override { return s; }

  private:
    int refs_ = 1;
    double used_;
    int* unloads_;
};

// Gives each test an empty texture cache and a game clock far enough from zero that a texture can
// have been last used 90 s ago.
class LoaderCache : public ::testing::Test {
  protected:
    void SetUp() override {
        Loaders().textures.clear();
        Clock().Reset();
        // Each reading moves the clock on by 250 ms, so 400 ticks make about 100 s without any
        // waiting. The function holds `this`, so TearDown has to take it out of the shared clock
        // before the fixture goes.
        Clock().SetMillisecondClock(MillisecondClock{[this] { return now_ += 250; }, [](std::uint32_t) {}});
        for (int i = 0; i < 400; ++i) // about 100 s of game time
            Clock().Tick(-1);
    }
    void TearDown() override {
        // Empties the shared list while `unloads` still exists, since the textures point to it.
        Loaders().textures.clear();
        Clock().SetMillisecondClock({});
    }
    // Appends, so a test that fills twice has the textures of the first call at the front of the
    // list.
    void Fill(int count, double used) {
        for (int i = 0; i < count; ++i)
            Loaders().textures.push_back(GraphRef<GraphTexture>::Adopt(new AgedTexture(used, &unloads)));
    }
    int unloads = 0;

  private:
    std::uint32_t now_ = 0;
};

// 73 is one over the limit, yet a last use 10 s ago is too recent: a texture goes only when the
// list is too long and the texture is old enough.
TEST_F(LoaderCache, RecentlyUsedTexturesAreAllKept) {
    const double now = Clock().GameTime();
    Fill(73, now - 10);
    TrimTextureCache(true);
    EXPECT_EQ(Loaders().textures.size(), 73u);
    EXPECT_EQ(unloads, 0);
}

TEST_F(LoaderCache, OldTexturesGoUntilTheListIsBelowTheLimit) {
    const double now = Clock().GameTime();
    Fill(40, now - 90);
    Fill(40, now - 5);
    TrimTextureCache(true);
    // 80 textures less the 9 unloaded ones. The 40 old ones are more than enough, so the count
    // ends this trim and not a lack of old textures.
    EXPECT_EQ(Loaders().textures.size(), 71u); // the limit is 72: trimmed while holding 72 or more
    EXPECT_EQ(unloads, 9);
    for (const auto& t : Loaders().textures)
        EXPECT_GE(t->LastUseTime(), now - 90); // the oldest went first
}

// Without a load the limit is 71: 72 is more, so the trim runs while 71 or more are held and ends
// at 70. With a load the same 72 textures stay untouched.
TEST_F(LoaderCache, ATrimWithoutALoadUsesALimitOneLower) {
    const double now = Clock().GameTime();
    Fill(72, now - 60);
    TrimTextureCache(false);
    EXPECT_EQ(Loaders().textures.size(), 70u);
    Loaders().textures.clear();
    Fill(72, now - 60);
    TrimTextureCache(true); // 72 is not more than the limit
    EXPECT_EQ(Loaders().textures.size(), 72u);
}

TEST_F(RecordedView, TheTextureLoaderReportsMissingAndDamagedFilesAndKeepsWhatItLoaded) {
    vxtest::TempDir dir;
    vxvtest::WriteTextureFile(dir.path() / "Good.vxt", 2, 2, 0x1220,
                              std::vector<std::uint32_t>(4, 0xFF0000FF));
    // The file can be found but holds no more than these few characters, so it fails in the
    // loading and not in the search.
    vxvtest::WriteFileText(dir.path() / "Bad.vxt", "VXTv1.0");
    ASSERT_EQ(VXVSetTextureDir(dir.path().string().c_str()), 1);
    StartView();
    // Taken after the start of the view, which loads textures of its own, so that the last check
    // counts just what this test adds.
    const std::size_t cached = Loaders().textures.size();
    for (const char* name : {"Missing", "Bad", "Good"}) {
        GraphRef<GraphTexture> t = GraphRef<GraphTexture>::Adopt(View().driver->CreateTexture());
        t->Load(name);
        GraphTexture* slot = t.get();
        EXPECT_EQ(LoadTextureCallback(&slot), std::string(name) == "Good") << name;
    }
    EXPECT_EQ(errors.texts, (std::vector<std::string>{"Error finding texture Missing.vxt",
                                                      "Error loading texture Bad.vxt"}));
    // Texture1 is the glow, and the loop makes 2, 3 and 4. No image reaches the textures of the
    // missing and the damaged file.
    EXPECT_EQ(Log().CallsStartingWith("Texture4.LoadImage"),
              std::vector<std::string>{"Texture4.LoadImage 2x2x1"});
    // Only the good texture joins the cache, so a failed name leaves no entry behind.
    EXPECT_EQ(Loaders().textures.size(), cached + 1);
}

TEST_F(RecordedView, AFontPictureGivesItsGlyphsAndRowHeight) {
    vxtest::TempDir dir;
    vxvtest::WriteFontFile(dir.path() / "Small.vxt");
    ASSERT_EQ(VXVSetTextureDir(dir.path().string().c_str()), 1);
    StartView();
    GraphRef<GraphFont> font = GetFont(*View().driver, "Small");
    GraphFont* slot = font.get();
    GraphDriver* driver = View().driver.get();
    EXPECT_TRUE(LoadFontCallback(&slot, &driver));
    EXPECT_EQ(Log().CallsStartingWith("Font1.Set"),
              (std::vector<std::string>{"Font1.SetGlyphBoxSize 112 126", "Font1.SetImage 112x126",
                                        "Font1.SetGlyphs 8 224"}));
}

// With the whole picture in the marker value, the search for the row's end stops at once and
// returns 0 instead of a height.
TEST(FontGlyphs, AMarkerAtTheOriginGivesARowHeightOfZero) {
    ImageSurface picture(4, 2, 0x808);
    picture.Clear(255);
    std::vector<GlyphBox> boxes;
    EXPECT_EQ(MeasureGlyphs(picture, boxes), 0);
}

TEST(FontGlyphs, AtMost224GlyphsAreMeasured) {
    ImageSurface picture(600, 2, 0x808); // 300 cells of one pixel and a marker
    picture.Clear(0);
    for (int x = 1; x < 600; x += 2)
        picture.SetPixelRaw(x, 0, 200);
    // The marker below the origin ends the first row after one pixel, which is the returned
    // height.
    picture.SetPixelRaw(0, 1, 200);
    std::vector<GlyphBox> boxes;
    EXPECT_EQ(MeasureGlyphs(picture, boxes), 1);
    // The row has markers at x = 1, 3, up to 599, which makes 300 cells. Measuring stops at 224 of
    // them.
    EXPECT_EQ(boxes.size(), 224u);
}

TEST(FontGlyphs, TheInkBoxIsTheBoundOfTheNonZeroPixels) {
    ImageSurface picture(5, 4, 0x808); // one cell 4 wide, 3 high, then markers
    picture.Clear(0);
    for (int y = 0; y < 4; ++y)
        picture.SetPixelRaw(4, y, 100);
    for (int x = 0; x < 5; ++x)
        picture.SetPixelRaw(x, 3, 100);
    // Two faint pixels at opposite corners span the box. Their values differ to show that a pixel
    // counts as ink by being other than zero, not by its strength.
    picture.SetPixelRaw(1, 1, 7);
    picture.SetPixelRaw(2, 2, 3);
    std::vector<GlyphBox> boxes;
    EXPECT_EQ(MeasureGlyphs(picture, boxes), 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].left, 1);
    EXPECT_EQ(boxes[0].top, 1);
    // Both ends count: columns 1 to 2 are 2 pixels, and so are rows 1 to 2.
    EXPECT_EQ(boxes[0].inkWidth, 2);
    EXPECT_EQ(boxes[0].inkHeight, 2);
    EXPECT_EQ(boxes[0].cellWidth, 4);
}

} // namespace

namespace {

TEST_F(RecordedView, TheObjectLoaderFillsTheModelAndGivesItTheDefaultOrigin) {
    StartView();
    // Static, so that the function below can write to it without a capture.
    static std::string asked;
    Scene().readObjectFile = [](const std::string& name, GraphDriver**, GraphModel** model) {
        asked = name;
        (*model)->MakeEmpty();
        return name != "Broken";
    };
    GraphRef<GraphModel> chest = LoadModel(*View().driver, "Chest.VXO");
    GraphModel* slot = chest.get();
    GraphDriver* driver = View().driver.get();
    const std::size_t cached = Loaders().models.size();
    EXPECT_TRUE(LoadObjectCallback(&slot, &driver));
    // The file is asked for by the model's name without its extension.
    EXPECT_EQ(asked, "Chest");
    EXPECT_EQ(Log().CallsStartingWith("Model1.SetOrigin"),
              std::vector<std::string>{"Model1.SetOrigin 0 0.5 0"});
    EXPECT_EQ(Loaders().models.size(), cached + 1);
    GraphRef<GraphModel> broken = LoadModel(*View().driver, "Broken");
    slot = broken.get();
    EXPECT_FALSE(LoadObjectCallback(&slot, &driver));
    // A failed read makes the callback return false and report the name once.
    EXPECT_EQ(errors.texts, std::vector<std::string>{"Error loading object Broken"});
    EXPECT_TRUE(LoadObjectCallback(nullptr, &driver)); // only a trim
}

// The answer is true for a free segment and false for a hit, the reverse of what the scene's own
// function returns.
TEST_F(RecordedView, TheSegmentTestAnswersWhetherNothingIsHit) {
    StartView();
    const Vec3 from{0, 0, 0}, to{0, 0, 2};
    EXPECT_TRUE(SegmentTestCallback(&from, &to)); // no maze yet: nothing is hit
    Scene().segmentHitsObjects = [](const Vec3&, Vec3& vector) {
        // Halving makes the result depend on the length: z = 2 becomes 1, above 0.5 and so a hit,
        // while z = 0.5 becomes 0.25 and is none.
        vector.z *= 0.5f;
        return vector.z > 0.5f;
    };
    EXPECT_FALSE(SegmentTestCallback(&from, &to));
    const Vec3 near{0, 0, 0.5f};
    EXPECT_TRUE(SegmentTestCallback(&from, &near));
}

} // namespace
