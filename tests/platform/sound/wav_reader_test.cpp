/*
 * Checks ReadWav against fixture files and against headers built in memory, then checks how the
 * samples of accepted sounds are converted. Both table-driven suites pass bytes to ReadWav and
 * compare either the sound's shape or the error text. The in-memory cases start from a WavShape,
 * go through FormatChunk, Chunk and Riff, and are mostly spoiled in one place so that a particular
 * refusal is reached. The last tests use a few hand-picked bytes whose sample values can be worked
 * out on paper.
 */
#include "platform/sound/wav_reader.hpp"

#include "tests/platform/sound/wav_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using vxstest::Chunk;
using vxstest::FormatChunk;
using vxstest::Riff;
using vxstest::WavShape;

// A file that can't be opened gives an empty vector rather than an error, so the caller has to
// check for that. Stream buffer iterators are used because they don't skip bytes that look like
// white space.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(VEXMOR_SOUND_FIXTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files written by another program (sox): the PCM shapes are read as they are, the rest refused.
struct FileCase {
    const char* file;
    bool accepted;
    // Left at 0 in the refused rows, where the test returns before comparing them.
    int channels, bits, rate;
    std::size_t frames;
};

class WavFromOtherTools : public testing::TestWithParam<FileCase> {};

TEST_P(WavFromOtherTools, ReadsPcmAndRefusesTheRest) {
    const auto& c = GetParam();
    const auto bytes = Fixture(c.file);
    // Without this a missing fixture would look like a correct refusal in the rows that expect
    // one.
    ASSERT_FALSE(bytes.empty()) << c.file;
    vxs::PcmSound pcm;
    std::string error;
    ASSERT_EQ(vxs::ReadWav(bytes, pcm, error), c.accepted) << c.file << ": " << error;
    if (!c.accepted) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.bits, c.bits);
    EXPECT_EQ(pcm.rate, c.rate);
    // Frames count one sample for each channel together: 551 frames of 8-bit stereo are 1102 bytes
    // of data.
    EXPECT_EQ(pcm.Frames(), c.frames);
}

// The accepted rows cover 8 and 16 bits in one and two channels. A refused row asks only for some
// error text, not for a particular reason.
INSTANTIATE_TEST_SUITE_P(Sox, WavFromOtherTools,
                         testing::ValuesIn(std::vector<FileCase>{
                             {"pcm8_mono.wav", true, 1, 8, 8000, 400},
                             {"pcm8_stereo.wav", true, 2, 8, 11025, 551},
                             {"pcm16_mono.wav", true, 1, 16, 11025, 551},
                             {"pcm16_stereo.wav", true, 2, 16, 22050, 1103},
                             {"Track03.wav", true, 1, 16, 11025, 3307},
                             {"float32.wav", false, 0, 0, 0, 0},
                             {"ulaw.wav", false, 0, 0, 0, 0},
                             {"pcm24.wav", false, 0, 0, 0, 0},
                             {"adpcm.wav", false, 0, 0, 0, 0},
                             {"pcm16_three.wav", false, 0, 0, 0, 0},
                         }),
                         [](const auto& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "pcm8_mono.wav" becomes "pcm8_mono_wav". Two files that
                             // differ only in punctuation would clash.
                             std::string n = p.param.file;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The value of the bytes doesn't matter, since the cases using them check only errors and frame
// counts.
std::vector<std::uint8_t> Data(std::size_t n) {
    return std::vector<std::uint8_t>(n, 0x40);
}

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Looked for as a part of the reader's message, so the message may say more around it.
    const char* error; // empty: accepted
    std::size_t frames;
};

std::vector<HostileCase> HostileCases() {
    WavShape mono16;
    WavShape zeroChannels;
    zeroChannels.channels = 0;
    WavShape twelveBits;
    // The block size worked out from this shape is 12 / 8 = 1.
    twelveBits.bits = 12;
    WavShape badAlign;
    // One channel of 16 bits would need 2.
    badAlign.blockAlign = 7;
    WavShape zeroRate;
    zeroRate.rate = 0;
    auto truncated = Riff({FormatChunk(mono16), Chunk("data", Data(8))});
    // The whole file is 52 bytes. The first 30 hold the 12-byte RIFF header, the 8-byte chunk
    // header and only 10 of the 16 format bytes, while the size fields still claim everything.
    truncated.resize(30);
    // Unlike the cut file, this chunk states its size of 10 truthfully; it is just too small to be
    // a format.
    auto shortFormat = Chunk("fmt ", Data(10));
    // HalfAFrame has one byte where a frame takes two, so no whole frame is left. HugeUnknownChunk
    // claims so much that the format chunk behind it must not be found; a 32-bit position of 20
    // plus that size would wrap round to 4. DataSizeOpen has 9 bytes, giving 4 frames and a byte
    // left over. In OddChunkPadded the lone {0} is the pad byte, which Chunk doesn't write itself.
    return {
        {"Empty", {}, "not a RIFF WAVE file", 0},
        {"NotRiff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE file", 0},
        {"HeaderOnly", Riff({}), "no format chunk", 0},
        {"CutInsideFormat", truncated, "format chunk runs past the end", 0},
        {"ShortFormat", Riff({shortFormat, Chunk("data", Data(8))}), "format chunk of 10 bytes", 0},
        {"DataBeforeFormat", Riff({Chunk("data", Data(8)), FormatChunk(mono16)}),
         "data before the format chunk", 0},
        {"NoData", Riff({FormatChunk(mono16)}), "no data chunk", 0},
        {"ZeroChannels", Riff({FormatChunk(zeroChannels), Chunk("data", Data(8))}), "0 channels", 0},
        {"TwelveBits", Riff({FormatChunk(twelveBits), Chunk("data", Data(8))}), "12 bits a sample", 0},
        {"BlockSizeLies", Riff({FormatChunk(badAlign), Chunk("data", Data(8))}), "block size 7", 0},
        {"ZeroRate", Riff({FormatChunk(zeroRate), Chunk("data", Data(8))}), "rate 0", 0},
        {"HalfAFrame", Riff({FormatChunk(mono16), Chunk("data", Data(1))}), "no sound data", 0},
        {"HugeUnknownChunk", Riff({Chunk("LIST", Data(4), 0xFFFFFFF0u), FormatChunk(mono16)}),
         "no format chunk", 0},
        // A data size left open by a streaming writer: cut to the whole frames that are there.
        {"DataSizeOpen", Riff({FormatChunk(mono16), Chunk("data", Data(9), 0xFFFFFFFFu)}), "", 4},
        // Odd chunks are padded to an even size before the next one.
        {"OddChunkPadded", Riff({Chunk("LIST", Data(3)), {0}, FormatChunk(mono16), Chunk("data", Data(6))}),
         "", 3},
    };
}

class WavHostileHeaders : public testing::TestWithParam<HostileCase> {};

TEST_P(WavHostileHeaders, RefusesWithTheReasonOrCutsToWhatIsThere) {
    const auto& c = GetParam();
    vxs::PcmSound pcm;
    std::string error;
    const bool accepted = vxs::ReadWav(c.bytes, pcm, error);
    if (std::string(c.error).empty()) {
        ASSERT_TRUE(accepted) << error;
        // Compared only for accepted input; the refused rows carry 0 here.
        EXPECT_EQ(pcm.Frames(), c.frames);
    } else {
        EXPECT_FALSE(accepted);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The case names are used unchanged as test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(InMemory, WavHostileHeaders, testing::ValuesIn(HostileCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WavSamples, EightBitIsCentredAndStereoMixesToMono) {
    WavShape s;
    s.channels = 2;
    s.bits = 8;
    const auto bytes = Riff({FormatChunk(s), Chunk("data", {128, 128, 255, 1, 0, 0})});
    vxs::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(vxs::ReadWav(bytes, pcm, error)) << error;
    // Each byte becomes (value - 128) * 256: 128 gives 0, 255 gives 32512, 1 gives -32512 and 0
    // gives -32768.
    EXPECT_EQ(vxs::Samples16(pcm), (std::vector<std::int16_t>{0, 0, 127 * 256, -127 * 256, -32768, -32768}));
    // The second frame averages 32512 and -32512 to 0. The third adds up to -65536, which doesn't
    // fit in 16 bits, so the sum has to be formed in a wider type before halving.
    EXPECT_EQ(vxs::MonoSamples(pcm), (std::vector<std::int16_t>{0, 0, -32768}));
}

TEST(WavSamples, SixteenBitIsLittleEndianSigned) {
    WavShape s;
    const auto bytes = Riff({FormatChunk(s), Chunk("data", {0x01, 0x80, 0xFF, 0x7F})});
    vxs::PcmSound pcm;
    std::string error;
    ASSERT_TRUE(vxs::ReadWav(bytes, pcm, error)) << error;
    // 01 80 is 0x8001, or -32767 as a signed number, and FF 7F is 0x7FFF, or 32767. Swapped bytes
    // or an unsigned reading would change both results. With one channel the mix leaves them as
    // they are.
    EXPECT_EQ(vxs::MonoSamples(pcm), (std::vector<std::int16_t>{-32767, 32767}));
}

} // namespace
