// Decoding a set of real PNG files against inflating their image data with zlib
// alone, in one run; prints the ratio, the reader's own cost over the inflation.
#include "view/engine/error_box.hpp"
#include "view/imaging/png_reader.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct PngFile {
    vxv::RefHandle<vxv::ByteSource> source;
    std::vector<std::uint8_t> compressed; // the joined image data
    std::uint32_t inflatedSize = 0;
};

std::vector<PngFile> LoadFiles() {
    const std::filesystem::path dir =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/view/imaging/fixtures";
    std::vector<PngFile> files;
    for (const char* name :
         {"rgba8_real.png", "rgba8_average_real.png", "rgb8_real.png", "rgb8_average_real.png",
          "pal8_real.png", "pal8_trns_real.png", "grey8_real.png", "greyalpha8_real.png", "grey16_im.png"}) {
        std::ifstream in(dir / name, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.size() < 8) {
            std::fprintf(stderr, "missing %s\n", name);
            continue;
        }
        PngFile f;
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
            if (chunk.Is("IDAT")) f.compressed.insert(f.compressed.end(), d, d + chunk.length);
        }
        f.inflatedSize = (width * pixelBytes + 1) * height;
        f.source = vxv::MakeRef<vxv::MemoryByteSource>(std::move(bytes));
        files.push_back(std::move(f));
    }
    return files;
}

std::vector<PngFile>& Files() {
    static std::vector<PngFile> files = LoadFiles();
    return files;
}

void BM_InflateOnly(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        for (const PngFile& f : Files()) {
            out.resize(f.inflatedSize);
            uLongf size = f.inflatedSize;
            if (uncompress(out.data(), &size, f.compressed.data(), static_cast<uLong>(f.compressed.size())) !=
                Z_OK)
                state.SkipWithError("image data does not inflate");
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadPngPicture(benchmark::State& state) {
    for (auto _ : state) {
        for (const PngFile& f : Files()) {
            vxv::ImageSurface s;
            if (!vxv::ReadPngPicture(f.source, s)) state.SkipWithError("a picture does not read");
            benchmark::DoNotOptimize(s.pixels);
        }
    }
}
BENCHMARK(BM_ReadPngPicture)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxv::SetErrorBoxSink([](const std::string& text, const std::string&) {
        std::fprintf(stderr, "error: %s\n", text.c_str());
    });
    Files();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto inflate = reporter.times.find("BM_InflateOnly/real_time");
    const auto decode = reporter.times.find("BM_ReadPngPicture/real_time");
    if (inflate != reporter.times.end() && decode != reporter.times.end() && inflate->second > 0)
        std::printf("PNG decode / zlib inflate time ratio: %.2f\n", decode->second / inflate->second);
    benchmark::Shutdown();
    return 0;
}
