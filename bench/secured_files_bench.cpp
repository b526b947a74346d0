// Opening, reading and resealing a secured file against plainly reading and writing
// the same bytes (in place, and through the same flushed atomic replace), measured in
// the same run; prints the ratios for each size (aim: at most 2x).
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

// Reads a plain file of the same size whole and writes the bytes back: in place
// (`atomic` false), or the way a sealed file is written, to a temporary file flushed to
// disk and renamed over the old one, so that the difference to the secured run is the
// scrambling and checking alone.
template <bool atomic> void PlainRead(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto path = MakeFile(atomic ? "plain-atomic.bin" : "plain.bin", n + vx::kSecuredHeaderSize, false);
    for (auto _ : state) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        auto bytes = vb::GetBytes(fn, 1, static_cast<std::size_t>(vb::Lof(fn)));
        benchmark::DoNotOptimize(bytes.data());
        if constexpr (atomic)
            vb::WriteFileAtomically(fn, bytes);
        else
            vb::PutBytes(fn, 1, bytes);
        vb::CloseFile(fn);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void PlainReadWrite(benchmark::State& state) {
    PlainRead<false>(state);
}
void PlainReadAtomicWrite(benchmark::State& state) {
    PlainRead<true>(state);
}

void SecuredOpenReadReseal(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    vx::SetSecurityKeyTexts({"01/02/2003", "BENCH", "Vexmor"});
    const auto path = MakeFile("sealed.vxd", n, true);
    for (auto _ : state) {
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, path);
        if (!vx::QVDecryptFile(fn)) state.SkipWithError("unsealing failed");
        auto bytes = vb::GetBytes(fn, vx::SecuredDataStart, n);
        benchmark::DoNotOptimize(bytes.data());
        if (!vx::QVEncryptFile(fn)) state.SkipWithError("resealing failed");
        vb::CloseFile(fn);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(PlainReadWrite)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadAtomicWrite)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(SecuredOpenReadReseal)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    vxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* baseline, const std::string& size) {
        const auto base = reporter.times.find(baseline + ("/" + size));
        const auto sealed = reporter.times.find("SecuredOpenReadReseal/" + size);
        if (base == reporter.times.end() || sealed == reporter.times.end() || base->second <= 0) return;
        std::printf("secured / %s at %s bytes: %.2fx\n", baseline, size.c_str(),
                    sealed->second / base->second);
    };
    for (const char* size : {"1048576", "16777216"}) {
        ratio("PlainReadWrite", size);
        ratio("PlainReadAtomicWrite", size);
    }
    benchmark::Shutdown();
    return 0;
}
