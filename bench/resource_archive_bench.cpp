// Reading every entry of a 64 MiB resource archive of mixed files against reading
// the same files from a plain folder, in one run; prints the time ratio.
#include "view/engine/error_box.hpp"
#include "view/engine/vxv_exports.hpp"
#include "view/resources/directory_folder.hpp"
#include "view/resources/resource_archive.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kTotalBytes = 64u << 20;

// Texts, pictures with smooth runs, and noise, in sizes from 16 KiB to 512 KiB.
std::string MakeContents(std::size_t kind, std::size_t size, std::mt19937& rng) {
    std::string s(size, '\0');
    switch (kind % 3) {
    case 0: {
        static const char* words[] = {"wall ", "door ", "torch ", "goblin ", "stairs ", "chest ", "\r\n"};
        std::size_t i = 0;
        while (i < size)
            for (const char* c = words[rng() % 7]; *c && i < size; ++c)
                s[i++] = *c;
        break;
    }
    case 1:
        for (std::size_t i = 0; i < size; ++i)
            s[i] = static_cast<char>((i / 3) % 251 + (rng() % 4));
        break;
    default:
        for (auto& c : s)
            c = static_cast<char>(rng());
    }
    return s;
}

struct Fixture {
    std::filesystem::path root;
    std::string folder;
    std::vector<std::string> names;

    Fixture() {
        root =
            std::filesystem::temp_directory_path() / ("vexmor-archive-bench-" + std::to_string(::getpid()));
        folder = (root / "Textures").string();
        std::filesystem::create_directories(folder);
        std::mt19937 rng(1234);
        std::size_t total = 0;
        for (std::size_t i = 0; total < kTotalBytes; ++i) {
            const std::size_t size = std::min<std::size_t>((16u << 10) << (rng() % 6), kTotalBytes - total);
            char name[32];
            std::snprintf(name, sizeof name, "res%04zu.%s", i,
                          i % 3 == 0   ? "txt"
                          : i % 3 == 1 ? "vxt"
                                       : "wav");
            std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
                << MakeContents(i, size, rng);
            names.push_back(name);
            total += size;
        }
        vxv::SetErrorBoxSink([](const std::string& text, const std::string&) {
            std::fprintf(stderr, "error: %s\n", text.c_str());
        });
        if (VXVPackDirectory(folder.c_str()) != 1) std::fprintf(stderr, "packing failed\n");
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

template <class Folder> void ReadEverything(benchmark::State& state) {
    Fixture& data = Data();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto folder = vxv::MakeRef<Folder>(data.folder);
        if (!folder->Open()) state.SkipWithError("cannot open the folder");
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

void BM_PlainFiles(benchmark::State& state) {
    ReadEverything<vxv::DirectoryFolder>(state);
}
BENCHMARK(BM_PlainFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveEntries(benchmark::State& state) {
    ReadEverything<vxv::ResourceArchive>(state);
}
BENCHMARK(BM_ArchiveEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Data();
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto plain = reporter.times.find("BM_PlainFiles/real_time");
    const auto archive = reporter.times.find("BM_ArchiveEntries/real_time");
    if (plain != reporter.times.end() && archive != reporter.times.end() && plain->second > 0)
        std::printf("archive / plain files time ratio: %.2f\n", archive->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
