/*
 * Feeds an Ogg reader with whole files held in memory. A good track must open, report its format
 * and decode to a lasting end. Data that is no complete track must be refused by Open with a
 * reason, and yield no samples afterwards.
 */
#include "platform/sound/ogg_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty result and no error here.
Bytes Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(VEXMOR_SOUND_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The smaller size is taken so that a short file isn't padded with zeros.
Bytes FirstBytes(const std::string& name, std::size_t count) {
    Bytes bytes = Fixture(name);
    bytes.resize(std::min(bytes.size(), count));
    return bytes;
}

TEST(OggReader, ATrackOpensAndDecodesToItsEnd) {
    vxs::OggReader reader(Fixture("Track02.ogg"));
    std::string error;
    ASSERT_TRUE(reader.Open(error)) << error;
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_GT(reader.rate(), 0);
    // Read counts frames, and a stereo frame is two samples, hence 2 * 1024 for 1024 frames.
    std::array<std::int16_t, 2 * 1024> samples{};
    int frames = 0;
    for (int got = 0; (got = reader.Read(samples.data(), 1024)) > 0;)
        frames += got;
    // More than a tenth of a second must come out, for example over 4410 frames at 44100 per
    // second.
    EXPECT_GT(frames, reader.rate() / 10);
    EXPECT_EQ(reader.Read(samples.data(), 1024), 0) << "the end stays the end";
}

// What a music folder can hold instead of a track: each is refused with the reason.
struct RefusedCase {
    const char* name;
    Bytes bytes;
};

class OggRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(OggRefused, IsRefusedWithTheReason) {
    vxs::OggReader reader(GetParam().bytes);
    std::string error;
    EXPECT_FALSE(reader.Open(error));
    EXPECT_FALSE(error.empty());
    std::array<std::int16_t, 64> samples{};
    EXPECT_EQ(reader.Read(samples.data(), 32), 0) << "nothing is read from a refused track";
}

// Forty bytes reach past the fixed 27-byte part of an Ogg page header, while four hold just its
// "OggS" mark.
INSTANTIATE_TEST_SUITE_P(Files, OggRefused,
                         testing::ValuesIn(std::vector<RefusedCase>{
                             {"Empty", {}},
                             {"WaveFile", Fixture("Track03.wav")},
                             {"HeaderCutShort", FirstBytes("Track02.ogg", 40)},
                             {"CapturePatternOnly", FirstBytes("Track02.ogg", 4)},
                         }),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
