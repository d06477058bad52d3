/*
 * Builds small WAV files in memory, writes them to a scratch directory and checks what the decoder
 * makes of them. Valid files are compared with libsndfile's output or with values worked out by
 * hand, and corrupt ones with an exact status and message. Most tests go through Open, which
 * returns a decoder together with the result of its construction. Samples are interleaved and
 * reads are addressed in frames, so buffer sizes and offsets are multiplied by the channel count.
 * Each test has its own Scratch and shares no state with the others.
 */
#include "audiofile/WavDecoder.h"

#include "audiofile/AudioFixtures.h"
#include "audiofile/SndfileReference.h"
#include "support/BytesRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

using namespace AudioFixtures;
using Veltrin::Decode::OpenResult;

namespace {

// One sample format to build a file from. uBits is the count the header states, not the storage
// size: 20 bits occupy 3 bytes per sample.
struct WavVariant {
    const char* pName;
    uint32_t uTag; // 1, 3, or 0xFFFE with uSubFormat
    uint32_t uSubFormat;
    uint32_t uBits;
    uint32_t uChannels;
    bool bFloat;
};

const WavVariant kVariants[] = {
    {"pcm8-mono", 1, 0, 8, 1, false},
    {"pcm16-stereo", 1, 0, 16, 2, false},
    {"pcm24-stereo", 1, 0, 24, 2, false},
    {"pcm32-mono", 1, 0, 32, 1, false},
    {"float32-stereo", 3, 0, 32, 2, true},
    {"ext-pcm16-stereo", 0xFFFE, 1, 16, 2, false},
    {"ext-pcm24-3ch", 0xFFFE, 1, 24, 3, false},
    {"ext-pcm32-mono", 0xFFFE, 1, 32, 1, false},
    {"ext-float32-stereo", 0xFFFE, 3, 32, 2, true},
    {"pcm20-in-3-bytes", 1, 0, 20, 1, false},
};

// Odd on purpose of coverage: with an odd frame size the data chunk has an odd length, such as 37
// bytes for 8-bit mono or 37 * 9 = 333 for 24-bit with three channels, and so needs a pad byte.
const uint32_t kFrames = 37;
const uint32_t kRate = 48000;

// Tag 0xFFFE needs the longer extensible body, where the real encoding is given by uSubFormat; the
// other tags go straight into the plain body and leave uSubFormat unused.
Bytes FormatChunk(const WavVariant& variant)
{
    if (variant.uTag == 0xFFFE)
        return Chunk("fmt ", WavExtensibleBody(variant.uChannels, kRate, variant.uBits, variant.uSubFormat), false);
    return Chunk("fmt ", WavFormatBody(variant.uTag, variant.uChannels, kRate, variant.uBits), false);
}

Bytes Samples(const WavVariant& variant, uint32_t uFrames)
{
    // Rounds the bit count up to whole bytes, (20 + 7) / 8 = 3, and counts samples over all
    // channels, so 37 stereo frames ask for 74 samples.
    return SampleBytes((variant.uBits + 7) / 8, variant.bFloat, false, size_t(uFrames) * variant.uChannels);
}

// A constructor has no return value, so its status and message are kept here beside the decoder,
// which this struct owns.
struct Opened {
    OpenResult result;
    std::unique_ptr<Veltrin::Decode::WAV::Decoder> pDecoder;
};

// The decoder object exists even when opening fails, so callers look at result, or at IsOpen, and
// need no null check on pDecoder. vExtra lists further chunk identifiers to be read as sample
// data.
Opened Open(const std::string& sPath, const std::vector<uint32_t>& vExtra = {})
{
    Opened opened;
    opened.pDecoder.reset(new Veltrin::Decode::WAV::Decoder(FilePath(sPath.c_str()), opened.result, vExtra));
    return opened;
}

// Reads the whole stream in one call. EXPECT is used because the fatal ASSERT macros work only in
// functions returning void; after a failed read the test is marked as failed and the buffer is
// still returned.
std::vector<float> ReadAllFloat(Veltrin::Decode::Decoder& decoder)
{
    std::vector<float> v(size_t(decoder.GetFrameCount() * decoder.GetChannelCount()));
    int32_t nError = 0;
    EXPECT_TRUE(decoder.ReadFloat(0, uint32_t(decoder.GetFrameCount()), v.data(), &nError)) << nError;
    return v;
}

// Samples of a 16-bit mono file: frame i holds uBase + i.
Bytes Ramp16(uint32_t uFrames, int32_t nBase)
{
    Bytes bytes;
    // Masking to 16 bits gives the two's complement pattern of negative values: -2000 is stored as
    // 0xF830.
    for (uint32_t i = 0; i < uFrames; ++i)
        bytes.LE(uint32_t(nBase + int32_t(i)) & 0xFFFF, 2);
    return bytes;
}

} // namespace

// Every accepted variant decodes as libsndfile decodes it, to the bit.
TEST(WavDecoder, VariantsMatchSndfile)
{
    Scratch scratch;
    for (const WavVariant& variant : kVariants) {
        SCOPED_TRACE(variant.pName);
        const std::string sPath = scratch.Write(std::string(variant.pName) + ".wav",
                                                Riff({FormatChunk(variant), Chunk("data", Samples(variant, kFrames), false)}));
        Opened opened = Open(sPath);
        ASSERT_EQ(opened.result.m_nStatus, 0) << opened.result.m_strMessage.CString();
        EXPECT_TRUE(opened.result.m_strMessage.IsEmpty());
        Veltrin::Decode::Decoder& decoder = *opened.pDecoder;
        // The same type is expected for integer, float and extensible files, so this value is not
        // the tag stored in the format chunk.
        EXPECT_EQ(decoder.GetFormatType(), 1);
        EXPECT_EQ(decoder.GetChannelCount(), variant.uChannels);
        EXPECT_EQ(decoder.GetSampleRate(), float(kRate));
        EXPECT_EQ(decoder.GetFrameCount(), kFrames);
        EXPECT_FALSE(decoder.IsTruncated());
        // Both start at values that a call writing nothing would leave behind: no variant has 0
        // bits, and the integer ones are not float.
        int32_t nBits = 0;
        bool bFloat = true;
        decoder.GetSampleFormat(nBits, bFloat);
        EXPECT_EQ(nBits, int32_t(variant.uBits));
        EXPECT_EQ(bFloat, variant.bFloat);

        const Reference reference = ReadWithSndfile(sPath);
        ASSERT_TRUE(reference.m_bOpened);
        // Fatal, because the buffers below take their size from the reference while the decoder is
        // asked for kFrames frames; a shorter reference would let those reads run past the end.
        ASSERT_EQ(reference.m_vFloat.size(), size_t(kFrames * variant.uChannels));
        std::vector<float> vFloat(reference.m_vFloat.size());
        std::vector<double> vDouble(reference.m_vDouble.size());
        ASSERT_TRUE(decoder.ReadFloat(0, kFrames, vFloat.data(), nullptr));
        ASSERT_TRUE(decoder.ReadDouble(0, kFrames, vDouble.data(), nullptr));
        EXPECT_EQ(vFloat, reference.m_vFloat);
        EXPECT_EQ(vDouble, reference.m_vDouble);

        // A read from the middle gives the same frames as the whole read.
        std::vector<float> vMiddle(size_t(5 * variant.uChannels));
        ASSERT_TRUE(decoder.ReadFloat(30, 5, vMiddle.data(), nullptr));
        // Frames 30 to 34 begin 30 * channels values into the interleaved buffer, at index 60 for
        // stereo.
        EXPECT_TRUE(std::equal(vMiddle.begin(), vMiddle.end(), vFloat.begin() + 30 * variant.uChannels));
    }
}

// A data chunk that claims more than the file holds is cut to the whole
// frames present; those decode as before.
TEST(WavDecoder, TruncatedVariantsKeepTheWholeFramesPresent)
{
    Scratch scratch;
    for (const WavVariant& variant : kVariants) {
        SCOPED_TRACE(variant.pName);
        const Bytes full = Riff({FormatChunk(variant), Chunk("data", Samples(variant, kFrames), false)});
        const uint32_t uFrameBytes = variant.uChannels * ((variant.uBits + 7) / 8);
        // Counts back from the end, since the data chunk is the last one. The final term takes off
        // the pad byte of an odd chunk: 8-bit mono has 37 data bytes and one pad byte, so its data
        // starts 38 bytes before the end.
        const size_t uDataStart = full.Size() - kFrames * uFrameBytes - (kFrames * uFrameBytes) % 2;
        // Three frames short, with part of the last one present.
        const size_t uCut = uDataStart + (kFrames - 3) * uFrameBytes + (uFrameBytes - 1);
        // For 16-bit stereo the cut keeps 34 * 4 + 3 = 139 of the 148 data bytes, which is 34
        // whole frames. With 8-bit mono a frame is one byte, so no partial frame remains and only
        // the chunk's claimed size shows that data is lacking.
        Opened whole = Open(scratch.Write("whole.wav", full));
        Opened cut = Open(scratch.Write("cut.wav", full.Left(uCut)));
        ASSERT_EQ(cut.result.m_nStatus, 0) << cut.result.m_strMessage.CString();
        EXPECT_TRUE(cut.pDecoder->IsTruncated());
        ASSERT_EQ(cut.pDecoder->GetFrameCount(), kFrames - 3);
        const std::vector<float> vWhole = ReadAllFloat(*whole.pDecoder);
        const std::vector<float> vCut = ReadAllFloat(*cut.pDecoder);
        // The shorter buffer sets the range, so the comparison stops after 34 frames, inside the
        // whole file's 37.
        EXPECT_TRUE(std::equal(vCut.begin(), vCut.end(), vWhole.begin()));

        std::vector<float> vOne(variant.uChannels);
        int32_t nError = 0;
        // Frame 34 is the first one past the cut. It was partly present in most variants, yet must
        // not be readable.
        EXPECT_FALSE(cut.pDecoder->ReadFloat(kFrames - 3, 1, vOne.data(), &nError));
        EXPECT_EQ(nError, Veltrin::Decode::kErrorWAVFrameOutOfRange);
    }
}

// Each case breaks one thing in an otherwise minimal file and expects the exact message, so
// changing a message's wording or number format in the decoder means changing this table as well.
TEST(WavDecoder, CorruptHeadersGiveTheirStatusAndMessage)
{
    const Bytes format16 = Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false);
    const Bytes data = Chunk("data", Ramp16(4, 0), false);
    struct Case {
        const char* pName;
        Bytes file;
        int32_t nStatus;
        const char* pMessage;
    };
    // Positions in the messages are where the file ends: the RIFF header takes 12 bytes and a
    // chunk header 8, so a format body cut to 10 bytes ends at 12 + 8 + 10 = 30. Tags are printed
    // as signed 16-bit numbers, which turns 0x8001 into -32767, and GUID fields as hexadecimal
    // without leading zeros. Status does not follow simply from a file being cut: a missing chunk
    // size gives 2, a cut chunk body gives 1.
    const Case cases[] = {
        {"eleven bytes", Bytes().Id("RIFF").LE(3, 4).U8('W').U8('A').U8('V'), 2,
         "File size too small to contain a valid RIFF header: 11 bytes"},
        {"not RIFF", Bytes().Id("RIFX").LE(0, 4).Id("WAVE").Append(format16).Append(data), 2,
         "Invalid RIFF header"},
        {"not WAVE", Riff({format16, data}, "AVI "), 2, "Invalid RIFF header"},
        {"no format chunk", Riff({data}), 2, "Cannot find format chunk"},
        {"format size missing", Riff({}).Id("fmt "), 2, "Can't read format chunk size at 16"},
        {"format chunk too short", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 16).Left(14), false), data}), 2,
         "Format chunk is 14 bytes, expected at least 16 bytes"},
        {"format data cut", Riff({}).Id("fmt ").LE(16, 4).Append(WavFormatBody(1, 1, kRate, 16).Left(10)), 1,
         "Can't read format chunk at 30"},
        {"tag 0x55", Riff({Chunk("fmt ", WavFormatBody(0x55, 1, kRate, 16), false), data}), 2,
         "Bad wave format tag: 85"},
        {"tag 0x8001", Riff({Chunk("fmt ", WavFormatBody(0x8001, 1, kRate, 16), false), data}), 2,
         "Bad wave format tag: -32767"},
        {"extensible without extension", Riff({}).Id("fmt ").LE(16, 4).Append(WavFormatBody(0xFFFE, 1, kRate, 16)),
         1, "Reading extensible extra bytes failed at 36"},
        {"extensible extension too small",
         Riff({Chunk("fmt ", WavExtensibleBody(1, kRate, 16, 1, 21), false), data}), 2,
         "Expected wave format extensible chunk, but only 21 extra bytes found"},
        {"extensible extension cut",
         Riff({}).Id("fmt ").LE(40, 4).Append(WavExtensibleBody(1, kRate, 16, 1).Left(24)), 1,
         "Reading wave format extensible chunk failed at 44"},
        {"extensible ADPCM GUID", Riff({Chunk("fmt ", WavExtensibleBody(1, kRate, 16, 2, 22, 0, 0x10, kGuidTail), false), data}),
         2, "Invalid wave format extensible subtype GUID 2/0/10/8000AA0389B71"},
        {"extensible foreign GUID",
         Riff({Chunk("fmt ", WavExtensibleBody(1, kRate, 16, 0xDEADBEEF, 22, 0x1234, 0xABCD, kGuidTail), false), data}), 2,
         "Invalid wave format extensible subtype GUID DEADBEEF/1234/ABCD/8000AA0389B71"},
        {"no channels", Riff({Chunk("fmt ", WavFormatBody(1, 0, kRate, 16), false), data}), 2,
         "Invalid channel count: 0"},
        {"no rate", Riff({Chunk("fmt ", WavFormatBody(1, 1, 0, 16), false), data}), 2, "Invalid sampling rate: 0"},
        {"no bits", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 0), false), data}), 2,
         "Invalid bits per sample: 0"},
        {"40 bits", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 40), false), data}), 2, "Unsupported bit depth"},
        {"16-bit float", Riff({Chunk("fmt ", WavFormatBody(3, 1, kRate, 16), false), data}), 2,
         "Unsupported bit depth"},
        {"extensible 24-bit float", Riff({Chunk("fmt ", WavExtensibleBody(1, kRate, 24, 3), false), data}), 2,
         "Unsupported bit depth"},
    };
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The same file name serves every case. The decoder of the previous round is destroyed at
        // the end of the loop body, before the file is written again.
        Opened opened = Open(scratch.Write("corrupt.wav", c.file));
        EXPECT_EQ(opened.result.m_nStatus, c.nStatus);
        EXPECT_STREQ(opened.result.m_strMessage.CString(), c.pMessage);
    }

    // A file that cannot be opened shares status 1 with the cut bodies above; the empty message
    // tells the two apart.
    Opened missing = Open(scratch.Path() + "missing.wav");
    EXPECT_EQ(missing.result.m_nStatus, 1);
    EXPECT_TRUE(missing.result.m_strMessage.IsEmpty());
    EXPECT_FALSE(missing.pDecoder->IsOpen());
}

// Data chunks read as one run of frames; the pad byte after an odd chunk is
// never a sample; other chunks between them are skipped.
TEST(WavDecoder, SeveralDataChunksReadAsOneStream)
{
    Scratch scratch;
    const Bytes format16 = Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false);
    // The LIST body is 5 bytes, an odd size, so the second data chunk is found only if the pad
    // byte after it is skipped as well.
    Opened opened = Open(scratch.Write(
        "two.wav", Riff({format16, Chunk("data", Ramp16(100, 1000), false), Chunk("LIST", Bytes().Id("INFO").U8(7), false),
                         Chunk("data", Ramp16(50, -2000), false)})));
    ASSERT_EQ(opened.result.m_nStatus, 0);
    ASSERT_EQ(opened.pDecoder->GetFrameCount(), 150u);
    float values[20];
    // Frames 90 to 109 cross the border at frame 100, so one read has to take ten frames from each
    // chunk.
    ASSERT_TRUE(opened.pDecoder->ReadFloat(90, 20, values, nullptr));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Frame 90 holds 1000 + 90 = 1090 and frame 99 holds 1099; at i = 10 the second ramp
        // starts at -2000.
        const int32_t nExpected = i < 10 ? 1090 + i : -2000 + (i - 10);
        EXPECT_EQ(values[i], float(nExpected) / 32768.0f);
    }

    // The second chunk cut short: its whole frames count, after the first's.
    const Bytes cut = Riff({format16, Chunk("data", Ramp16(100, 1000), false), Chunk("data", Ramp16(50, -2000), false)});
    // Dropping 41 of the second chunk's 100 bytes leaves 59, which is 29 whole frames and one
    // stray byte, so the total is 100 + 29 = 129.
    Opened truncated = Open(scratch.Write("cut.wav", cut.Left(cut.Size() - 41)));
    ASSERT_EQ(truncated.result.m_nStatus, 0);
    EXPECT_TRUE(truncated.pDecoder->IsTruncated());
    ASSERT_EQ(truncated.pDecoder->GetFrameCount(), 129u);
    // Reads the last ten whole frames, 119 to 128. Frame 119 is number 19 of the second chunk and
    // holds -2000 + 19 = -1981.
    ASSERT_TRUE(truncated.pDecoder->ReadFloat(119, 10, values, nullptr));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(values[i], float(-2000 + 19 + i) / 32768.0f) << i;

    // 8-bit mono, 101 bytes and a pad byte, then a second data chunk.
    Bytes odd;
    for (int i = 0; i < 101; ++i)
        odd.U8(uint32_t(i));
    Opened eight = Open(scratch.Write(
        "odd.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 8), false), Chunk("data", odd, false),
                         Chunk("data", Bytes().U8(200).U8(255).U8(128), false)})));
    ASSERT_EQ(eight.result.m_nStatus, 0);
    // 101 + 3 samples. Counting the first chunk's pad byte as a sample would give 105 and move
    // everything after it by one.
    ASSERT_EQ(eight.pDecoder->GetFrameCount(), 104u);
    float tail[5];
    ASSERT_TRUE(eight.pDecoder->ReadFloat(99, 5, tail, nullptr));
    // 8-bit samples are unsigned with silence at 128, so 255 becomes 127 / 128 = 0.9921875 and 128
    // becomes 0. The first two values come from the first chunk, the other three from the second.
    const float expected[5] = {(99 - 128) / 128.0f, (100 - 128) / 128.0f, (200 - 128) / 128.0f, 0.9921875f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tail[i], expected[i]) << i;
}

// A chunk identifier outside the list handed to the decoder is skipped like any other foreign
// chunk, so the same file has 10 frames without the list and 16 with it.
TEST(WavDecoder, ExtraDataChunkIdsCountOnlyWhenListed)
{
    Scratch scratch;
    const std::string sPath = scratch.Write(
        "extra.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false), Chunk("data", Ramp16(10, 0), false),
                           Chunk("dat2", Ramp16(6, 500), false)}));
    Opened plain = Open(sPath);
    ASSERT_EQ(plain.result.m_nStatus, 0);
    EXPECT_EQ(plain.pDecoder->GetFrameCount(), 10u);
    Opened listed = Open(sPath, {Veltrin::Decode::FourCC("dat2")});
    ASSERT_EQ(listed.result.m_nStatus, 0);
    ASSERT_EQ(listed.pDecoder->GetFrameCount(), 16u);
    float value = 0;
    // Frame 12 is number 2 of the listed chunk, after the ten frames of the data chunk, and so
    // holds 500 + 2.
    ASSERT_TRUE(listed.pDecoder->ReadFloat(12, 1, &value, nullptr));
    EXPECT_EQ(value, 502 / 32768.0f);
}

TEST(WavDecoder, EdgeValuesAndEmptyFiles)
{
    Scratch scratch;
    // The divisor is 32768 for both signs: the lowest value reaches exactly -1.0, while the
    // highest stays just below 1.0.
    Opened sixteen = Open(scratch.Write(
        "s16.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false),
                         Chunk("data", Bytes().LE(0x8000, 2).LE(0x7FFF, 2).LE(0, 2), false)})));
    ASSERT_EQ(sixteen.result.m_nStatus, 0);
    double values[3];
    ASSERT_TRUE(sixteen.pDecoder->ReadDouble(0, 3, values, nullptr));
    EXPECT_EQ(values[0], -1.0);
    EXPECT_EQ(values[1], 32767 / 32768.0);
    EXPECT_EQ(values[2], 0.0);

    Opened twentyFour = Open(scratch.Write(
        "s24.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 24), false),
                         Chunk("data", Bytes().LE(0x7FFFFF, 3).LE(0x800000, 3), false)})));
    float f24[2];
    ASSERT_TRUE(twentyFour.pDecoder->ReadFloat(0, 2, f24, nullptr));
    // 8388607 / 8388608 fits a float's 24-bit significand exactly, so comparing for equality is
    // sound here.
    EXPECT_EQ(f24[0], float(8388607.0 / 8388608.0));
    EXPECT_EQ(f24[1], -1.0f);

    Opened eight = Open(scratch.Write(
        "s8.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 8), false), Chunk("data", Bytes().U8(0).U8(255), false)})));
    float f8[2];
    ASSERT_TRUE(eight.pDecoder->ReadFloat(0, 2, f8, nullptr));
    EXPECT_EQ(f8[0], -1.0f);
    EXPECT_EQ(f8[1], 0.9921875f);

    // No data chunk: opens with no frames, and every read but an empty one fails.
    Opened empty = Open(scratch.Write("empty.wav", Riff({Chunk("fmt ", WavFormatBody(1, 2, kRate, 16), false)})));
    ASSERT_EQ(empty.result.m_nStatus, 0);
    EXPECT_EQ(empty.pDecoder->GetFrameCount(), 0u);
    // The start equals the frame count and the buffer is null; with zero frames requested, neither
    // is an error.
    EXPECT_TRUE(empty.pDecoder->ReadFloat(0, 0, nullptr, nullptr));
    int32_t nError = 0;
    EXPECT_FALSE(empty.pDecoder->ReadFloat(0, 1, f8, &nError));
    EXPECT_EQ(nError, Veltrin::Decode::kErrorWAVFrameOutOfRange);
}

// A read that reaches past the data fails before it allocates for the
// request, and leaves the decoder usable.
TEST(WavDecoder, ReadsBeyondTheDataFailCleanly)
{
    Scratch scratch;
    // The largest 16-bit channel count makes a frame of 65535 * 4 = 262140 bytes, so two frames
    // suffice for a request of enormous size below.
    Opened opened = Open(scratch.Write(
        "short.wav", Riff({Chunk("fmt ", WavFormatBody(1, 0xFFFF, kRate, 32), false),
                           Chunk("data", Bytes().Zeros(0xFFFF * 4 * 2), false)})));
    ASSERT_EQ(opened.result.m_nStatus, 0);
    ASSERT_EQ(opened.pDecoder->GetFrameCount(), 2u);
    int32_t nError = 0;
    // The start is valid but only one frame follows it, which gives a different error from a start
    // past the end. The request would come to more than 10^15 bytes, and the null buffer means
    // that nothing may be written before the refusal.
    EXPECT_FALSE(opened.pDecoder->ReadFloat(1, 0xFFFFFFFFu, nullptr, &nError));
    EXPECT_EQ(nError, Veltrin::Decode::kErrorWAVDataSpansExhausted);
    nError = 0;
    // Frame 2 equals the frame count, so here the start itself is out of range.
    EXPECT_FALSE(opened.pDecoder->ReadFloat(2, 1, nullptr, &nError));
    EXPECT_EQ(nError, Veltrin::Decode::kErrorWAVFrameOutOfRange);
    std::vector<float> v(0xFFFF);
    EXPECT_TRUE(opened.pDecoder->ReadFloat(1, 1, v.data(), nullptr));
}

// Open parses again, at a new path when one is given.
TEST(WavDecoder, OpenReparses)
{
    Scratch scratch;
    const std::string sMono = scratch.Write(
        "mono.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false), Chunk("data", Ramp16(10, 0), false)}));
    const std::string sStereo = scratch.Write(
        "stereo.wav", Riff({Chunk("fmt ", WavFormatBody(3, 2, 44100, 32), false),
                            Chunk("data", SampleBytes(4, true, false, 8), false)}));
    // One decoder goes through every step below, so each check depends on the state the previous
    // one left.
    Opened opened = Open(sMono);
    ASSERT_TRUE(opened.pDecoder->Close());
    EXPECT_FALSE(opened.pDecoder->IsOpen());
    EXPECT_EQ(opened.pDecoder->GetFrameCount(), 10u);
    // Closed, it keeps its format but reads nothing.
    float value = 0;
    int32_t nError = 0;
    EXPECT_FALSE(opened.pDecoder->ReadFloat(0, 1, &value, &nError));
    // EBADF is the system's error for a bad file descriptor, not one of the decoder's own
    // kErrorWAV codes.
    EXPECT_EQ(nError, EBADF);

    // An empty path means the path used before, so the decoder has to keep it across Close.
    OpenResult again = opened.pDecoder->Open(FilePath());
    EXPECT_EQ(again.m_nStatus, 0);
    EXPECT_TRUE(opened.pDecoder->IsOpen());
    EXPECT_EQ(opened.pDecoder->GetFrameCount(), 10u);

    // Called while the mono file is still open: a new path replaces the file and its whole format
    // without a Close in between. Eight float samples in two channels make 4 frames.
    again = opened.pDecoder->Open(FilePath(sStereo.c_str()));
    ASSERT_EQ(again.m_nStatus, 0);
    EXPECT_EQ(opened.pDecoder->GetChannelCount(), 2u);
    EXPECT_EQ(opened.pDecoder->GetFrameCount(), 4u);
    EXPECT_EQ(opened.pDecoder->GetSampleRate(), 44100.0f);

    again = opened.pDecoder->Open(FilePath((scratch.Path() + "gone.wav").c_str()));
    EXPECT_EQ(again.m_nStatus, 1);
    EXPECT_TRUE(again.m_strMessage.IsEmpty());
}

// What lies after the last chunk is not walked as chunks: followed by 400 MB
// of zeros (a hole in the file, no disk), a file opens with the frames it
// has without it, the chunks before, between and after its data skipped as
// before, reading a few blocks of the file. The count is the bytes the
// process read while the decoder opened, as the kernel tells them.
TEST(WavDecoder, BytesAfterTheChunksAreNotWalked)
{
    const Bytes format16 = Chunk("fmt ", WavFormatBody(1, 1, kRate, 16), false);
    // A chunk nested inside LIST. The walk has to step over the outer chunk as a whole.
    const Bytes info = Chunk("LIST", Bytes().Id("INFO").Append(Chunk("ICMT", Bytes().Id("room").U8(0), false)), false);
    struct Case {
        const char* pName;
        Bytes file;
        uint64_t uFrames;
    };
    const Case cases[] = {
        {"data", Riff({format16, Chunk("data", Ramp16(10000, -5000), false)}), 10000},
        // Empty chunks, and one of zero identifier and some size, are chunks.
        {"chunks around two data chunks",
         Riff({Chunk("JUNK", Bytes().Zeros(28), false), format16, Chunk("data", Ramp16(10000, -5000), false), info,
               Chunk("JUNK", Bytes(), false), Chunk("\0\0\0\0", Bytes().Zeros(4), false),
               Chunk("data", Ramp16(77, 3000), false), Chunk("cue ", Bytes().LE(0, 4), false)}),
         10077},
        // Eight zero bytes are no chunk's header and end the walk: a data
        // chunk after them is not the file's.
        {"zero header before data",
         Riff({format16, Chunk("data", Ramp16(100, 0), false)}).Zeros(16).Append(Chunk("data", Ramp16(50, 0), false)),
         100},
    };
    const uint64_t uTail = uint64_t(400) << 20;
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Opened plain = Open(scratch.Write("plain.wav", c.file));
        ASSERT_EQ(plain.result.m_nStatus, 0) << plain.result.m_strMessage.CString();
        ASSERT_EQ(plain.pDecoder->GetFrameCount(), c.uFrames);
        const std::string sPath = scratch.Write("tail.wav", c.file);
        // Growing the file adds zeros at the end and leaves the existing bytes, sizes in the
        // headers included, as they were.
        std::filesystem::resize_file(sPath, c.file.Size() + uTail);

        // The count covers the whole process, so only the difference matters and nothing else may
        // read in between. The plain file was opened earlier and stays out of it.
        const uint64_t uBefore = BytesRead();
        ASSERT_NE(uBefore, UINT64_MAX);
        Opened tailed = Open(sPath);
        const uint64_t uRead = BytesRead() - uBefore;
        ASSERT_EQ(tailed.result.m_nStatus, 0) << tailed.result.m_strMessage.CString();
        // The chunks take about 20 KB, so 1 MiB leaves room for buffered reading, yet is a small
        // fraction of the 400 MiB tail. Stepping through that tail in 8-byte headers would mean
        // over 52 million of them.
        EXPECT_LT(uRead, uint64_t(1) << 20);
        ASSERT_EQ(tailed.pDecoder->GetFrameCount(), c.uFrames);
        EXPECT_FALSE(tailed.pDecoder->IsTruncated());
        EXPECT_EQ(ReadAllFloat(*tailed.pDecoder), ReadAllFloat(*plain.pDecoder));
    }
}
