// Frames of the headless driver as P6 pictures (small, and readable without a
// library): written under the test-shots folder and compared with stored references
// within a tolerance, since rasterisers may round edges and filtering differently.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vxvtest {

// Pixels are 0x00RRGGBB, top-down.
inline void WritePpm(const std::filesystem::path& path, int width, int height,
                     const std::vector<std::uint32_t>& rgb) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t p : rgb) {
        const char bytes[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(bytes, 3);
    }
}

inline bool ReadPpm(const std::filesystem::path& path, int& width, int& height,
                    std::vector<std::uint32_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255) return false;
    in.get();
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::uint32_t& p : rgb) {
        unsigned char b[3];
        if (!in.read(reinterpret_cast<char*>(b), 3)) return false;
        p = std::uint32_t{b[0]} << 16 | std::uint32_t{b[1]} << 8 | b[2];
    }
    return true;
}

inline std::filesystem::path ShotsFolder() {
    const char* shots = std::getenv("VEXMOR_TEST_SHOTS");
    std::filesystem::path folder = shots && *shots ? shots : "test-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Saves the frame as `name` under the shots folder and compares it with the reference
// of the same name: the mean difference of a channel at most 2 of 255, and at most 1 %
// of the pixels off by more than 48 in a channel.
inline void ExpectFrameLikeReference(const std::filesystem::path& referenceFolder, const std::string& name,
                                     int width, int height, const std::vector<std::uint32_t>& pixels) {
    WritePpm(ShotsFolder() / name, width, height, pixels);
    int w = 0, h = 0;
    std::vector<std::uint32_t> reference;
    ASSERT_TRUE(ReadPpm(referenceFolder / name, w, h, reference))
        << "no reference picture " << name << "; this frame is in the test-shots folder";
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    long long total = 0;
    int far = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                   static_cast<int>((reference[i] >> shift) & 0xFF));
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 48;
    }
    EXPECT_LE(static_cast<double>(total) / static_cast<double>(reference.size() * 3), 2.0) << name;
    EXPECT_LE(far, width * height / 100) << name;
}

} // namespace vxvtest
