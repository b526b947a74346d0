// Decoding PNG pictures against inflating their image data with zlib alone (into a buffer of
// the right size), in one run; prints both and the ratio, the reader's own cost over the
// inflation (aim: at most 1.5x on texture-size pictures). Two sets: the small real files of the
// reader's tests, where the cost per call shows, and generated texture-size pictures (256 x 256
// and 512 x 512, the colour types textures use, every row filter in turn as encoders choose).
#include "view/engine/error_box.hpp"
#include "view/imaging/png_reader.hpp"

#include "bench/ratio_reporter.hpp"
#include "tests/view/imaging/png_generator.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each picture is kept in two forms made from the same bytes: the whole file as a source for the
// reader, and its IDAT data joined into one zlib stream together with the size it inflates to.
// Prepare makes both, LoadFixtures and MakeTextures each fill one set, and Set hands a set to the
// benchmarks by its number. Both benchmarks go through the same pictures once per iteration, so
// main can divide their times directly.
struct PngFile {
    vxv::RefHandle<vxv::ByteSource> source;
    std::vector<std::uint8_t> compressed; // the joined image data
    std::uint32_t inflatedSize = 0;
};

PngFile Prepare(std::vector<std::uint8_t> bytes) {
    PngFile f;
    // Chunks start after the 8-byte PNG signature.
    vxv::ByteCursor cursor(bytes, 8);
    vxv::PngChunk chunk;
    std::uint32_t width = 0, height = 0, pixelBytes = 0;
    while (vxv::ReadPngChunk(cursor, chunk) == vxv::ChunkRead::Read) {
        const std::uint8_t* d = bytes.data() + chunk.offset;
        if (chunk.Is("IHDR")) {
            width = (std::uint32_t{d[0]} << 24) | (d[1] << 16) | (d[2] << 8) | d[3];
            height = (std::uint32_t{d[4]} << 24) | (d[5] << 16) | (d[6] << 8) | d[7];
            pixelBytes = vxv::BytesPerPixelOf(vxv::PngFormatCode(d[8], d[9]));
        }
        // One zlib stream may be split over several IDAT chunks at any byte, so the parts are
        // joined in file order before uncompress can take them.
        if (chunk.Is("IDAT")) f.compressed.insert(f.compressed.end(), d, d + chunk.length);
    }
    // Each row is led by one filter byte: 256 x 256 RGBA gives (256 * 4 + 1) * 256 = 262400 bytes.
    // This holds for whole-byte pixels without interlacing.
    f.inflatedSize = (width * pixelBytes + 1) * height;
    // Moved last, since the loop above reads chunk data out of bytes; compressed holds its own
    // copy.
    f.source = vxv::MakeRef<vxv::MemoryByteSource>(std::move(bytes));
    return f;
}

std::vector<PngFile> LoadFixtures() {
    // Found from this source file's path as the compiler saw it, up from bench to the root, so the
    // source tree must still be there at run time.
    const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/view/imaging/fixtures";
    std::vector<PngFile> files;
    for (const char* name :
         {"rgba8_real.png", "rgba8_average_real.png", "rgb8_real.png", "rgb8_average_real.png",
          "pal8_real.png", "pal8_trns_real.png", "grey8_real.png", "greyalpha8_real.png", "grey16_im.png"}) {
        std::ifstream in(dir / name, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that did not open gives an empty vector; it is named and left out, for both
        // benchmarks alike.
        if (bytes.size() < 8) {
            std::fprintf(stderr, "missing %s\n", name);
            continue;
        }
        files.push_back(Prepare(std::move(bytes)));
    }
    return files;
}

std::vector<PngFile> MakeTextures() {
    std::vector<PngFile> files;
    for (std::uint32_t size : {256u, 512u})
        for (std::uint8_t colourType : {6, 2, 3}) // RGBA, RGB, palette
            files.push_back(
                Prepare(vxvtest::MakePng(size, size, 8, colourType, vxvtest::kEveryFilter, size).file));
    return files;
}

std::vector<PngFile>& Set(int which) {
    // Both sets are built at the first call, whichever one is asked for.
    static std::vector<PngFile> fixtures = LoadFixtures();
    static std::vector<PngFile> textures = MakeTextures();
    return which == 0 ? fixtures : textures;
}

void BM_InflateOnly(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const PngFile& f : Set(static_cast<int>(state.range(0)))) {
            out.resize(f.inflatedSize);
            // uncompress takes the buffer's room from size and writes the produced length back, so
            // it is set anew for each picture.
            uLongf size = f.inflatedSize;
            if (uncompress(out.data(), &size, f.compressed.data(), static_cast<uLong>(f.compressed.size())) !=
                Z_OK)
                state.SkipWithError("image data does not inflate");
            benchmark::DoNotOptimize(out.data());
        }
    }
}
// ArgName, the argument and UseRealTime together make the name main looks up, such as
// BM_InflateOnly/textures:1/real_time.
BENCHMARK(BM_InflateOnly)->ArgName("textures")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadPngPicture(benchmark::State& state) {
    for (auto _ : state) {
        for (const PngFile& f : Set(static_cast<int>(state.range(0)))) {
            vxv::ImageSurface s;
            if (!vxv::ReadPngPicture(f.source, s)) state.SkipWithError("a picture does not read");
            benchmark::DoNotOptimize(s.pixels);
        }
    }
}
BENCHMARK(BM_ReadPngPicture)
    ->ArgName("textures")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxv::SetErrorBoxSink([](const std::string& text, const std::string&) {
        std::fprintf(stderr, "error: %s\n", text.c_str());
    });
    // Loading and generating happen here, ahead of the timing.
    Set(0);
    Set(1);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nPNG decoding against zlib inflating the same data (aim: at most 1.5x on textures)\n");
    for (const char* set : {"textures:1", "textures:0"})
        vxbench::PrintRatio(reporter, std::string("BM_ReadPngPicture/") + set + "/real_time",
                            std::string("BM_InflateOnly/") + set + "/real_time");
    benchmark::Shutdown();
    return 0;
}
