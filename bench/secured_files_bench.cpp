// Opening, reading and resealing a secured file against plainly reading and writing
// the same bytes (in place, and through the same flushed atomic replace), measured in
// the same run; prints the ratios for each size, each secured case against the plain case of
// the same kind (read-only with read-only, written with written).
#include "client/data/secured_files.hpp"
#include "platform/vbrt/files.hpp"

#include "bench/ratio_reporter.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("vexmor-bench-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

BenchFolder& Folder() {
    static BenchFolder folder;
    return folder;
}

std::vector<std::uint8_t> Data(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::mt19937 rng(1);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

std::string MakeFile(const std::string& name, std::size_t n, bool sealed) {
    const auto path = (Folder().path / name).string();
    fs::remove(path);
    const int fn = vb::FreeFile();
    vb::OpenBinary(fn, path);
    vb::PutBytes(fn, sealed ? vx::SecuredDataStart : 1, Data(n));
    if (sealed && !vx::QVEncryptFile(fn)) std::fprintf(stderr, "sealing the bench file failed\n");
    vb::CloseFile(fn);
    return path;
}

// Like with like: each secured run against the plain run that reads and writes the same way.
// Without a change, the plain side opens the file, reads it whole and closes it; the secured
// side opens, unseals, reads the data, seals again (which finds nothing to write) and closes.
// With a change, both change one byte and write the file back through the same flushed
// replace (temporary file, flush, rename), so the difference is the checking and scrambling.
template <bool change> void PlainRead(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto path = MakeFile(change ? "plain-changed.bin" : "plain.bin", n + vx::kSecuredHeaderSize, false);
    std::uint8_t value = 0;
    for (auto _ : state) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        auto bytes = vb::GetBytes(fn, 1, static_cast<std::size_t>(vb::Lof(fn)));
        benchmark::DoNotOptimize(bytes.data());
        if constexpr (change) {
            bytes[vx::kSecuredHeaderSize] = ++value;
            vb::WriteFileAtomically(fn, bytes);
        }
        vb::CloseFile(fn);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

template <bool change> void SecuredRead(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    vx::SetSecurityKeyTexts({"01/02/2003", "BENCH", "Vexmor"});
    const auto path = MakeFile(change ? "sealed-changed.vxd" : "sealed.vxd", n, true);
    std::uint8_t value = 0;
    for (auto _ : state) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        if (!vx::QVDecryptFile(fn)) state.SkipWithError("unsealing failed");
        auto bytes = vb::GetBytes(fn, vx::SecuredDataStart, n);
        benchmark::DoNotOptimize(bytes.data());
        if constexpr (change) vb::PutByte(fn, vx::SecuredDataStart, ++value);
        if (!vx::QVEncryptFile(fn)) state.SkipWithError("resealing failed");
        vb::CloseFile(fn);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void PlainReadOnly(benchmark::State& state) {
    PlainRead<false>(state);
}
// For reference, with no ratio: reading the file whole and writing it back in place, unflushed.
void PlainReadWriteInPlace(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto path = MakeFile("plain-in-place.bin", n + vx::kSecuredHeaderSize, false);
    for (auto _ : state) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        auto bytes = vb::GetBytes(fn, 1, static_cast<std::size_t>(vb::Lof(fn)));
        benchmark::DoNotOptimize(bytes.data());
        vb::PutBytes(fn, 1, bytes);
        vb::CloseFile(fn);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
void SecuredReadOnly(benchmark::State& state) {
    SecuredRead<false>(state);
}
void PlainChangeAndWrite(benchmark::State& state) {
    PlainRead<true>(state);
}
void SecuredChangeAndWrite(benchmark::State& state) {
    SecuredRead<true>(state);
}

BENCHMARK(PlainReadOnly)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadWriteInPlace)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(SecuredReadOnly)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainChangeAndWrite)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(SecuredChangeAndWrite)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nsecured file against the plain file that reads and writes the same way: read-only against "
                "read-only (aim: at most 3x), a change written back against the same change\n");
    for (const char* size : {"1048576", "16777216"}) {
        vxbench::PrintRatio(reporter, std::string("SecuredReadOnly/") + size,
                            std::string("PlainReadOnly/") + size);
        vxbench::PrintRatio(reporter, std::string("SecuredChangeAndWrite/") + size,
                            std::string("PlainChangeAndWrite/") + size);
    }
    // Reading a file in the page cache never waits: on a busy machine the processor time shows
    // the work without the turns other programs took.
    std::printf("\nthe same read-only pairs on processor time\n");
    for (const char* size : {"1048576", "16777216"})
        vxbench::PrintRatio(reporter, std::string("SecuredReadOnly/") + size,
                            std::string("PlainReadOnly/") + size, true);
    benchmark::Shutdown();
    return 0;
}
