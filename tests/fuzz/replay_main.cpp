// Runs a fuzz target without a fuzzing engine: every file in the folders named on the
// command line goes through LLVMFuzzerTestOneInput once, in name order. The first
// folder is the target's seed corpus and must hold inputs (a target whose corpus went
// missing would otherwise pass having run nothing); the others (saved crash inputs)
// may be missing. A finding aborts, as under the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsIn(const fs::path& folder) {
    std::vector<fs::path> inputs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder> [more folders...]\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const auto inputs = InputsIn(argv[i]);
        if (i == 1 && inputs.empty()) {
            std::fprintf(stderr, "%s: the seed corpus %s holds no input\n", argv[0], argv[1]);
            return 1;
        }
        for (const auto& path : inputs) {
            std::ifstream in(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            // A copy of exactly the input's size, so reading past it is caught by the sanitizers.
            std::vector<std::uint8_t> input(bytes);
            LLVMFuzzerTestOneInput(input.data(), input.size());
            ++replayed;
        }
    }
    std::printf("%s: %zu inputs replayed\n", argv[0], replayed);
    return 0;
}
