// Reading every entry of a 64 MiB resource archive of mixed files against reading the same
// compressed bytes from plain files and inflating them the same way (straight into a buffer of
// the known size), in one run: the difference is the archive's own work, chiefly unscrambling.
// Also the content scrambler alone against the chained scrambler archives used before.
// Prints both sides and the ratios (aim: archive at most 1.5x).
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/imaging/compression.hpp"
#include "view/resources/archive_scrambler.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/resource_archive.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Counts uncompressed bytes. The fixture's file sizes add up to exactly 67,108,864.
constexpr std::size_t kTotalBytes = 64u << 20;

// Texts, pictures with smooth runs, and noise, in sizes from 16 KiB to 512 KiB.
std::string MakeContents(std::size_t kind, std::size_t size, std::mt19937& rng) {
    std::string s(size, '\0');
    // The remainder agrees with the extension picked in Fixture: 0 is text under .txt, 1 smooth
    // runs under .vxt, 2 noise under .wav.
    switch (kind % 3) {
    case 0: {
        static const char* words[] = {"wall ", "door ", "torch ", "goblin ", "stairs ", "chest ", "\r\n"};
        std::size_t i = 0;
        // The inner loop tests i as well, so the last word is cut off where the string ends
        // instead of running past it.
        while (i < size)
            for (const char* c = words[rng() % 7]; *c && i < size; ++c)
                s[i++] = *c;
        break;
    }
    case 1:
        // A step lasts three bytes: i = 750 to 752 gives 250, and i = 753 starts again at 0. The
        // added 0 to 3 brings the largest value to 253, which still fits a byte.
        for (std::size_t i = 0; i < size; ++i)
            s[i] = static_cast<char>((i / 3) % 251 + (rng() % 4));
        break;
    default:
        // The cast keeps the low 8 bits of each draw, so these bytes have no pattern and hardly
        // compress.
        for (auto& c : s)
            c = static_cast<char>(rng());
    }
    return s;
}

struct Fixture {
    std::filesystem::path root;
    std::string folder;     // the plain files, packed into Textures.VXR beside it
    std::string compressed; // each file's compressed bytes as the archive stores them unscrambled
    std::vector<std::string> names;
    // Uncompressed size by file name. The inflating benchmark needs it to size its buffer before
    // it starts.
    std::map<std::string, std::uint32_t> fullSizes;

    Fixture() {
        // The process id keeps two runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        root =
            std::filesystem::temp_directory_path() / ("vexmor-archive-bench-" + std::to_string(::getpid()));
        folder = (root / "Textures").string();
        compressed = (root / "Compressed").string();
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(compressed);
        vxv::SetErrorBoxSink([](const std::string& text, const std::string&) {
            std::fprintf(stderr, "error: %s\n", text.c_str());
        });
        // A fixed seed gives the same sizes and contents on every run, so results can be compared
        // between runs.
        std::mt19937 rng(1234);
        std::size_t total = 0;
        for (std::size_t i = 0; total < kTotalBytes; ++i) {
            // Sizes are 16 KiB shifted by 0 to 5, and the last is cut to what remains. The loop
            // condition keeps total below kTotalBytes, so the subtraction can't wrap.
            const std::size_t size = std::min<std::size_t>((16u << 10) << (rng() % 6), kTotalBytes - total);
            char name[32];
            // Four digits are enough: with no size under 16 KiB there are at most 4,096 files,
            // numbered 0 to 4095.
            std::snprintf(name, sizeof name, "res%04zu.%s", i,
                          i % 3 == 0   ? "txt"
                          : i % 3 == 1 ? "vxt"
                                       : "wav");
            const std::string contents = MakeContents(i, size, rng);
            // The stream is a temporary, closed at the end of the statement, so the file is
            // complete on disk before the folder is packed below.
            std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << contents;
            vxv::OwnedByteBuffer packed;
            if (!vxv::CompressBuffer(vxv::ByteBlock(contents), packed))
                std::fprintf(stderr, "compressing failed\n");
            std::ofstream(std::filesystem::path(compressed) / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(packed.Data()), packed.Size());
            names.push_back(name);
            fullSizes[name] = static_cast<std::uint32_t>(size);
            total += size;
        }
        if (VXVPackDirectory(folder.c_str()) != 1) std::fprintf(stderr, "packing failed\n");
    }
    ~Fixture() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& Data() {
    // Built on the first call and destroyed at normal exit, after main returns, which is when the
    // temporary folder goes.
    static Fixture fixture;
    return fixture;
}

void BM_CompressedFilesInflated(benchmark::State& state) {
    Fixture& data = Data();
    // Adds up inflated bytes over all iterations, as BM_ArchiveEntries does with its entries'
    // sizes, so the two throughputs are in the same unit.
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so opening the folder is timed here just as opening the
        // archive is in the other benchmark.
        auto folder = vxv::MakeRef<vxv::DirectoryFolder>(data.compressed);
        if (!folder->Open()) state.SkipWithError("cannot open the folder");
        for (const auto& name : data.names) {
            auto packed = folder->OpenReader(name);
            if (!packed) {
                state.SkipWithError("a file is missing");
                return;
            }
            auto contents = vxv::MakeRef<vxv::MemoryByteSource>();
            // Must come before InflateInto, which writes through the raw pointer into storage that
            // has to exist already.
            contents->Array().resize(data.fullSizes[name]);
            const vxv::ByteBlock piece(packed->GetData(), packed->GetSize());
            if (!vxv::InflateInto(std::span(&piece, 1), contents->Array().data(), data.fullSizes[name]).ok())
                state.SkipWithError("a file does not inflate");
            bytes += contents->GetSize();
            benchmark::DoNotOptimize(contents->GetData());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
// UseRealTime adds "/real_time" to the reported name. The names given to PrintRatio in main must
// carry it too.
BENCHMARK(BM_CompressedFilesInflated)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveEntries(benchmark::State& state) {
    Fixture& data = Data();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto folder = vxv::MakeRef<vxv::ResourceArchive>(data.folder);
        if (!folder->Open()) state.SkipWithError("cannot open the archive");
        for (const auto& name : data.names) {
            auto source = folder->OpenReader(name);
            if (!source) {
                state.SkipWithError("an entry is missing");
                return;
            }
            bytes += source->GetSize();
            benchmark::DoNotOptimize(source->GetData());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ArchiveEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scramblers alone over 4 MiB.
template <void (*Scrambler)(const vxv::ScrambleTable&, std::uint8_t*, std::size_t)>
void Scramble(benchmark::State& state) {
    // Scrambled in place and never refilled, so each iteration works on the output of the one
    // before. Buffer and table are made outside the loop and stay out of the timing.
    std::vector<std::uint8_t> bytes(4u << 20, 0x5A);
    const vxv::ScrambleTable table(0x12345678u);
    for (auto _ : state) {
        Scrambler(table, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
void BM_ChainedScrambler(benchmark::State& state) {
    Scramble<&vxv::ChainedContentScrambler>(state);
}
void BM_ContentScrambler(benchmark::State& state) {
    Scramble<&vxv::ContentScrambler>(state);
}
BENCHMARK(BM_ChainedScrambler)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ContentScrambler)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the files before any benchmark runs. Otherwise the first one to call Data() would do
    // it, ahead of its timed loop.
    Data();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthe archive against the same compressed bytes in plain files (aim: at most 1.5x)\n");
    vxbench::PrintRatio(reporter, "BM_ArchiveEntries/real_time", "BM_CompressedFilesInflated/real_time");
    vxbench::PrintRatio(reporter, "BM_ContentScrambler/real_time", "BM_ChainedScrambler/real_time");
    benchmark::Shutdown();
    return 0;
}
