// The default system's content build: writing and packing the whole system (files, media
// archives, music) and drawing the graphic servers' packs, against writing the same number of
// bytes as plain files, in one run. Reports the packed sizes beside the ratio.
#include "bench/ratio_reporter.hpp"
#include "tools/content/interface_pictures.hpp"
#include "tools/content/system_builder.hpp"
#include "tools/content/system_writer.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const vx::content::GameSystem& System() {
    static const vx::content::GameSystem system = vx::content::BuildGameSystem(VEXMOR_CONTENT_DIR);
    return system;
}

fs::path Work() {
    static const fs::path root =
        fs::temp_directory_path() / ("vexmor-content-bench-" + std::to_string(::getpid()));
    return root;
}

std::uintmax_t PackedBytes() {
    std::uintmax_t total = fs::file_size(Work() / "work" / "VEXMOR.VXI");
    for (const auto& server : vx::content::kPictureServers)
        total += fs::file_size(Work() / "bin" / server.packFile);
    return total;
}

void BM_ContentBuild(benchmark::State& state) {
    for (auto _ : state) {
        vx::content::WritePackedSystem(System(), Work() / "work");
        vx::content::WritePicturePacks(System(), Work() / "bin");
    }
    state.counters["packed_bytes"] = static_cast<double>(PackedBytes());
}
BENCHMARK(BM_ContentBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// As many bytes as the build leaves, written as plain files of about a megabyte.
void BM_WriteSameBytes(benchmark::State& state) {
    if (!fs::exists(Work() / "work" / "VEXMOR.VXI")) {
        vx::content::WritePackedSystem(System(), Work() / "work");
        vx::content::WritePicturePacks(System(), Work() / "bin");
    }
    const std::uintmax_t total = PackedBytes();
    const std::vector<char> block(1u << 20, 'x');
    fs::create_directories(Work() / "plain");
    for (auto _ : state) {
        std::uintmax_t left = total;
        for (int i = 0; left > 0; ++i) {
            const auto n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, block.size()));
            std::ofstream(Work() / "plain" / std::to_string(i), std::ios::binary | std::ios::trunc)
                .write(block.data(), n);
            left -= static_cast<std::uintmax_t>(n);
        }
    }
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The pictures are lettered by the toolkit's font engine, which needs no screen here.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    vxbench::PrintRatio(reporter, "BM_ContentBuild/iterations:3/real_time", "BM_WriteSameBytes/real_time");
    if (fs::exists(Work() / "work" / "VEXMOR.VXI"))
        std::printf("packed: VEXMOR.VXI and the four picture packs, %.1f MB\n", PackedBytes() / 1048576.0);
    fs::remove_all(Work());
    return 0;
}
