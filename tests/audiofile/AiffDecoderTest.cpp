/*
 * Builds small AIFF and AIFC files in memory, writes them to a scratch directory and checks what
 * the decoder makes of them. File, Ramp16 and Common16 supply the contents, and Open returns the
 * decoder together with its open result, which a test checks before it reads samples. Expected
 * samples come from a second reader, from an uncut copy of the same file, or from ramps whose
 * values follow from their index. The other tests pin down the status, message, frame count and
 * truncation flag for damaged or odd headers, and how much of a file is read while it opens.
 */
#include "audiofile/AiffDecoder.h"

#include "audiofile/AudioFixtures.h"
#include "audiofile/SndfileReference.h"
#include "support/BytesRead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using namespace AudioFixtures;
using Veltrin::Decode::OpenResult;

namespace {

// One file layout for the tests that run over a table. The name labels failures, and uSoundOffset
// goes into the sound data chunk as its offset field.
struct AiffVariant {
    const char* pName;
    const char* pCompression; // null for plain AIFF
    uint32_t uBits;
    uint32_t uChannels;
    bool bFloat;
    uint32_t uSoundOffset;
};

// Covers 16, 24 and 32 bits, one, two and six channels, and a nonzero sound data offset. Both
// spellings of the float compression type are listed, since either has to decode as float.
const AiffVariant kVariants[] = {
    {"aiff16-mono", nullptr, 16, 1, false, 0},
    {"aiff24-stereo", nullptr, 24, 2, false, 0},
    {"aiff32-stereo", nullptr, 32, 2, false, 0},
    {"aiff16-6ch-offset", nullptr, 16, 6, false, 4},
    {"aifc-none16-stereo", "NONE", 16, 2, false, 0},
    {"aifc-none24-mono", "NONE", 24, 1, false, 0},
    {"aifc-fl32-stereo", "fl32", 32, 2, true, 0},
    {"aifc-FL32-mono", "FL32", 32, 1, true, 0},
};

// An odd count: the 24-bit mono variant then has 37 * 3 = 111 bytes of samples, which brings the
// pad byte after an odd chunk into play.
const uint32_t kFrames = 37;
const double kRate = 44100.0;

Bytes Samples(const AiffVariant& variant, uint32_t uFrames)
{
    return SampleBytes(variant.uBits / 8, variant.bFloat, true, size_t(uFrames) * variant.uChannels);
}

Bytes File(const AiffVariant& variant, uint32_t uFrames)
{
    // The form type has to follow the common chunk: only an AIFC form carries a compression type
    // there.
    return Form({Chunk("COMM", AiffCommonBody(variant.uChannels, uFrames, variant.uBits, kRate, variant.pCompression), true),
                 Chunk("SSND", AiffSoundBody(Samples(variant, uFrames), variant.uSoundOffset), true)},
                variant.pCompression ? "AIFC" : "AIFF");
}

// A 16-bit mono file whose frame i holds nBase + i.
Bytes Ramp16(uint32_t uFrames, int32_t nBase)
{
    Bytes bytes;
    // The mask keeps the low 16 bits, which is the two's complement form of a negative value: -3
    // is written as 0xFFFD.
    for (uint32_t i = 0; i < uFrames; ++i)
        bytes.BE(uint32_t(nBase + int32_t(i)) & 0xFFFF, 2);
    return bytes;
}

Bytes Common16(uint32_t uFrames, uint32_t uChannels = 1)
{
    return Chunk("COMM", AiffCommonBody(uChannels, uFrames, 16, kRate), true);
}

struct Opened {
    OpenResult result;
    std::unique_ptr<Veltrin::Decode::AIFF::Decoder> pDecoder;
};

Opened Open(const std::string& sPath, const std::vector<uint32_t>& vExtra = {})
{
    Opened opened;
    // The constructor reports through opened.result, and a decoder object exists even when opening
    // failed. A test therefore looks at the status first.
    opened.pDecoder.reset(new Veltrin::Decode::AIFF::Decoder(FilePath(sPath.c_str()), opened.result, vExtra));
    return opened;
}

std::vector<float> ReadAllFloat(Veltrin::Decode::Decoder& decoder)
{
    // One float for each channel of each frame. A failed read is reported with its error code, and
    // the vector still goes back at full size, so callers can go on comparing.
    std::vector<float> v(size_t(decoder.GetFrameCount() * decoder.GetChannelCount()));
    int32_t nError = 0;
    EXPECT_TRUE(decoder.ReadFloat(0, uint32_t(decoder.GetFrameCount()), v.data(), &nError)) << nError;
    return v;
}

} // namespace

TEST(AiffDecoder, VariantsMatchSndfile)
{
    Scratch scratch;
    for (const AiffVariant& variant : kVariants) {
        SCOPED_TRACE(variant.pName);
        const std::string sPath = scratch.Write(std::string(variant.pName) + ".aif", File(variant, kFrames));
        Opened opened = Open(sPath);
        ASSERT_EQ(opened.result.m_nStatus, 0) << opened.result.m_strMessage.CString();
        Veltrin::Decode::Decoder& decoder = *opened.pDecoder;
        EXPECT_EQ(decoder.GetFormatType(), 0);
        EXPECT_EQ(decoder.GetChannelCount(), variant.uChannels);
        EXPECT_EQ(decoder.GetSampleRate(), float(kRate));
        EXPECT_EQ(decoder.GetFrameCount(), kFrames);
        EXPECT_FALSE(decoder.IsTruncated());
        int32_t nBits = 0;
        // Starts as the opposite of the expected answer, so that a GetSampleFormat that left it
        // untouched would fail the check below.
        bool bFloat = !variant.bFloat;
        decoder.GetSampleFormat(nBits, bFloat);
        EXPECT_EQ(nBits, int32_t(variant.uBits));
        EXPECT_EQ(bFloat, variant.bFloat);

        const Reference reference = ReadWithSndfile(sPath);
        ASSERT_TRUE(reference.m_bOpened);
        // Fatal, because the buffers below take their sizes from the reference and the decoder
        // fills them with kFrames frames.
        ASSERT_EQ(reference.m_vFloat.size(), size_t(kFrames * variant.uChannels));
        std::vector<float> vFloat(reference.m_vFloat.size());
        std::vector<double> vDouble(reference.m_vDouble.size());
        ASSERT_TRUE(decoder.ReadFloat(0, kFrames, vFloat.data(), nullptr));
        ASSERT_TRUE(decoder.ReadDouble(0, kFrames, vDouble.data(), nullptr));
        // Compared exactly, without a tolerance: any rounding of 32-bit samples to float has to
        // agree with the reference too.
        EXPECT_EQ(vFloat, reference.m_vFloat);
        EXPECT_EQ(vDouble, reference.m_vDouble);

        // The last frame reads; one beyond it does not.
        std::vector<float> vLast(variant.uChannels * 2);
        EXPECT_TRUE(decoder.ReadFloat(kFrames - 1, 1, vLast.data(), nullptr));
        EXPECT_TRUE(std::equal(vLast.begin(), vLast.begin() + variant.uChannels,
                               vFloat.end() - variant.uChannels));
        int32_t nError = 0;
        // Asks for frames 36 and 37, of which only 36 exists. The whole request has to be refused,
        // not shortened to the part that is there.
        EXPECT_FALSE(decoder.ReadFloat(kFrames - 1, 2, vLast.data(), &nError));
        EXPECT_EQ(nError, Veltrin::Decode::kErrorAIFFRangeOutsideData);
    }
}

// Sound data cut short: IsTruncated, and only the whole frames present.
TEST(AiffDecoder, TruncatedVariantsKeepTheWholeFramesPresent)
{
    Scratch scratch;
    for (const AiffVariant& variant : kVariants) {
        SCOPED_TRACE(variant.pName);
        const Bytes full = File(variant, kFrames);
        const uint32_t uFrameBytes = variant.uChannels * variant.uBits / 8;
        // Counts back from the end of the file, where the sound data is the last chunk. For 24-bit
        // mono that is 111 bytes of samples and 1 pad byte, so the data starts 112 bytes before
        // the end.
        const size_t uDataStart = full.Size() - kFrames * uFrameBytes - (kFrames * uFrameBytes) % 2;
        // Leaves 34 whole frames and all but the last byte of the next one. For 16-bit mono that
        // is 34 * 2 + 1 = 69 bytes of samples, so rounding up to 35 frames would show.
        const size_t uCut = uDataStart + (kFrames - 3) * uFrameBytes + (uFrameBytes - 1);
        Opened whole = Open(scratch.Write("whole.aif", full));
        Opened cut = Open(scratch.Write("cut.aif", full.Left(uCut)));
        ASSERT_EQ(cut.result.m_nStatus, 0) << cut.result.m_strMessage.CString();
        EXPECT_TRUE(cut.pDecoder->IsTruncated());
        // The incomplete 35th frame is not counted.
        ASSERT_EQ(cut.pDecoder->GetFrameCount(), kFrames - 3);
        const std::vector<float> vWhole = ReadAllFloat(*whole.pDecoder);
        const std::vector<float> vCut = ReadAllFloat(*cut.pDecoder);
        // Walks only the shorter, cut vector: its 34 frames must equal the first 34 of the whole
        // file.
        EXPECT_TRUE(std::equal(vCut.begin(), vCut.end(), vWhole.begin()));
    }
}

TEST(AiffDecoder, CorruptHeadersGiveTheirStatusAndMessage)
{
    // A good pair of chunks for the cases to share, so that each one goes wrong in the single way
    // its name tells.
    const Bytes sound = Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true);
    const Bytes common = Common16(4);
    struct Case {
        const char* pName;
        Bytes file;
        int32_t nStatus;
        const char* pMessage;
    };
    // Status 1 stands for a file that ends before its header is complete, 2 for one whose contents
    // are refused. An unknown compression type, a channel count of 0 or 7 and a common chunk one
    // byte short of its 18 all expect a reported depth of 0, although the chunk was built with 16
    // bits. Depths of 8 and 40 are reported as they are.
    const Case cases[] = {
        {"eight bytes", Bytes().Id("FORM").BE(0, 4), 1, "Can't read AIFF header at 8"},
        {"not FORM", Bytes().Id("RIFF").BE(0, 4).Id("AIFF").Append(common).Append(sound), 2, "Invalid AIFF header"},
        {"not AIFF", Form({common, sound}, "AIFX"), 2, "Invalid AIFF header"},
        {"no common chunk", Form({sound}), 2, "Didn't find 'common' chunk"},
        {"no sound data", Form({common}), 2, "Didn't find sound data chunk"},
        {"two common chunks", Form({common, sound, common}), 2, "Found duplicate 'common' chunk"},
        {"two sound data chunks", Form({common, sound, sound}), 2, "Found duplicate sound data chunk"},
        {"8 bits", Form({Chunk("COMM", AiffCommonBody(1, 4, 8, kRate), true), sound}), 2,
         "Unsupported bit depth: 8"},
        {"40 bits", Form({Chunk("COMM", AiffCommonBody(1, 4, 40, kRate), true), sound}), 2,
         "Unsupported bit depth: 40"},
        {"ulaw", Form({Chunk("COMM", AiffCommonBody(1, 4, 16, kRate, "ulaw"), true), sound}, "AIFC"), 2,
         "Unsupported bit depth: 0"},
        {"seven channels", Form({Chunk("COMM", AiffCommonBody(7, 4, 16, kRate), true), sound}), 2,
         "Unsupported bit depth: 0"},
        {"no channels", Form({Chunk("COMM", AiffCommonBody(0, 4, 16, kRate), true), sound}), 2,
         "Unsupported bit depth: 0"},
        {"common chunk of 17 bytes", Form({Chunk("COMM", AiffCommonBody(1, 4, 16, kRate).Left(17), true), sound}), 2,
         "Unsupported bit depth: 0"},
        // A foreign chunk that runs past the end ends the walk before "COMM".
        {"foreign chunk past the end", Form({Chunk("APPL", Bytes().Zeros(6), true, 1000)}).Append(common).Append(sound),
         2, "Didn't find 'common' chunk"},
    };
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Opened opened = Open(scratch.Write("corrupt.aif", c.file));
        EXPECT_EQ(opened.result.m_nStatus, c.nStatus);
        EXPECT_STREQ(opened.result.m_strMessage.CString(), c.pMessage);
    }

    // A file that isn't there shares status 1 with the one cut off in its header; the empty
    // message tells the two apart.
    Opened missing = Open(scratch.Path() + "missing.aif");
    EXPECT_EQ(missing.result.m_nStatus, 1);
    EXPECT_TRUE(missing.result.m_strMessage.IsEmpty());
}

// Headers that open though they are odd: each gives the frames it can back.
TEST(AiffDecoder, LenientHeaders)
{
    Scratch scratch;
    struct Case {
        const char* pName;
        Bytes file;
        uint64_t uFrames;
        float fRate;
        bool bTruncated;
    };
    // Each file must open with status 0. A rate of 400 Hz is answered as 0 while the frames stay
    // readable, but 1000000 Hz is passed on. An offset of 100 in a chunk of 16 bytes leaves 0
    // frames and still no error. The last case claims 100 bytes and has 16: its 4 frames all read,
    // yet it counts as truncated, unlike the chunk that lacks just its pad byte.
    const Case cases[] = {
        // "COMM" claims more frames than the sound data holds.
        {"common count too large", Form({Common16(1000), Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true)}), 4,
         float(kRate), false},
        {"common count smaller", Form({Common16(3), Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true)}), 3,
         float(kRate), false},
        {"rate 400 Hz", Form({Chunk("COMM", AiffCommonBody(1, 4, 16, 400.0), true),
                              Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true)}),
         4, 0.0f, false},
        {"rate 1000000 Hz", Form({Chunk("COMM", AiffCommonBody(1, 4, 16, 1000000.0), true),
                                  Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true)}),
         4, 1000000.0f, false},
        {"sound data offset beyond its chunk",
         Form({Common16(4), Chunk("SSND", Bytes().BE(100, 4).BE(0, 4).Append(Ramp16(4, 0)), true)}), 0, float(kRate),
         false},
        // 24-bit mono of 3 frames: an odd chunk at the very end, without its pad byte.
        {"odd chunk at the end unpadded",
         Form({Chunk("COMM", AiffCommonBody(1, 3, 24, kRate), true),
               Chunk("SSND", AiffSoundBody(SampleBytes(3, false, true, 3)), true, -1, false)}),
         3, float(kRate), false},
        {"sound data before common, foreign chunk between",
         Form({Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true), Chunk("MARK", Bytes().Zeros(3), true), Common16(4)}),
         4, float(kRate), false},
        {"sound data past the end", Form({Common16(4), Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true, 100)}), 4,
         float(kRate), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Opened opened = Open(scratch.Write("odd.aif", c.file));
        ASSERT_EQ(opened.result.m_nStatus, 0) << opened.result.m_strMessage.CString();
        EXPECT_EQ(opened.pDecoder->GetFrameCount(), c.uFrames);
        EXPECT_EQ(opened.pDecoder->GetSampleRate(), c.fRate);
        EXPECT_EQ(opened.pDecoder->IsTruncated(), c.bTruncated);
        // Every frame it counts can be read, and none after.
        std::vector<float> v(size_t(c.uFrames + 1));
        // With a count of 0 there is nothing to read, and only the refusal below is checked.
        if (c.uFrames > 0) {
            EXPECT_TRUE(opened.pDecoder->ReadFloat(0, uint32_t(c.uFrames), v.data(), nullptr));
        }
        int32_t nError = 0;
        // One frame more than the count, from the start. The files are all mono and the buffer has
        // room for that extra frame, so the range check alone decides.
        EXPECT_FALSE(opened.pDecoder->ReadFloat(0, uint32_t(c.uFrames + 1), v.data(), &nError));
        EXPECT_EQ(nError, Veltrin::Decode::kErrorAIFFRangeOutsideData);
    }
}

TEST(AiffDecoder, EdgeValuesAndExtraSoundDataIds)
{
    Scratch scratch;
    // The largest, the smallest and the last negative 24-bit value. Full scale is 2^23 = 8388608,
    // so 0x800000 is exactly -1, 0x7FFFFF lies just below 1 and 0xFFFFFF is one step below 0.
    Opened opened = Open(scratch.Write(
        "s24.aif", Form({Chunk("COMM", AiffCommonBody(1, 3, 24, kRate), true),
                         Chunk("SSND", AiffSoundBody(Bytes().BE(0x7FFFFF, 3).BE(0x800000, 3).BE(0xFFFFFF, 3)), true)})));
    ASSERT_EQ(opened.result.m_nStatus, 0);
    float values[3];
    ASSERT_TRUE(opened.pDecoder->ReadFloat(0, 3, values, nullptr));
    EXPECT_EQ(values[0], float(8388607.0 / 8388608.0));
    EXPECT_EQ(values[1], -1.0f);
    EXPECT_EQ(values[2], float(-1.0 / 8388608.0));

    // A listed identifier is sound data; it then counts against "SSND" too.
    const Bytes other = Chunk("XSND", AiffSoundBody(Ramp16(4, 100)), true);
    const std::string sPath = scratch.Write("extra.aif", Form({Common16(4), other}));
    // The same file is opened twice: without the list its sound data goes unnoticed, with the list
    // it decodes.
    Opened unlisted = Open(sPath);
    EXPECT_STREQ(unlisted.result.m_strMessage.CString(), "Didn't find sound data chunk");
    Opened listed = Open(sPath, {Veltrin::Decode::FourCC("XSND")});
    ASSERT_EQ(listed.result.m_nStatus, 0);
    double value = 0;
    ASSERT_TRUE(listed.pDecoder->ReadDouble(2, 1, &value, nullptr));
    // The ramp starts at 100, so frame 2 holds 102, scaled by 2^15 = 32768.
    EXPECT_EQ(value, 102 / 32768.0);
    Opened both = Open(scratch.Write("both.aif", Form({Common16(4), other, Chunk("SSND", AiffSoundBody(Ramp16(4, 0)), true)})),
                       {Veltrin::Decode::FourCC("XSND")});
    EXPECT_STREQ(both.result.m_strMessage.CString(), "Found duplicate sound data chunk");
}

// Whichever of "COMM" and the sound data counts fewer frames decides, and
// the frames read are the sound data's own.
TEST(AiffDecoder, CommonCountMismatchReadsTheSoundData)
{
    Scratch scratch;
    // Fewer frames than the sound data holds, just as many, more, and the largest count a 32-bit
    // field can state, which would overflow a byte size worked out in 32 bits.
    for (uint32_t uCommonFrames : {2u, 4u, 9u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(uCommonFrames);
        Opened opened = Open(scratch.Write(
            "count.aif", Form({Common16(uCommonFrames, 2), Chunk("SSND", AiffSoundBody(Ramp16(8, -3)), true)})));
        ASSERT_EQ(opened.result.m_nStatus, 0);
        // The ramp has 8 values, which in two channels make 4 frames.
        const uint64_t uFrames = std::min<uint64_t>(uCommonFrames, 4);
        ASSERT_EQ(opened.pDecoder->GetFrameCount(), uFrames);
        EXPECT_FALSE(opened.pDecoder->IsTruncated());
        const std::vector<float> v = ReadAllFloat(*opened.pDecoder);
        // Samples lie interleaved, so the index runs through the ramp across channels: with 2
        // frames the values are -3, -2, -1 and 0, each over 32768.
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i], float(int(i) - 3) / 32768.0f) << i;
    }
}

// What lies after the last chunk is not walked as chunks: followed by 400 MB
// of zeros (a hole in the file, no disk), a file opens with the frames it
// has without it, "COMM" found before or after the sound data and other
// chunks skipped as before, reading a few blocks of the file. The count is
// the bytes the process read while the decoder opened, as the kernel tells
// them.
TEST(AiffDecoder, BytesAfterTheChunksAreNotWalked)
{
    // The ramp runs from -5000 to 4999, 20000 bytes in all, so the file without its tail stays far
    // below the limit on bytes read.
    const Bytes sound = Chunk("SSND", AiffSoundBody(Ramp16(10000, -5000)), true);
    struct Case {
        const char* pName;
        Bytes file;
        int32_t nStatus;
        const char* pMessage;
    };
    const Case cases[] = {
        {"common, sound data", Form({Common16(10000), sound}), 0, ""},
        // Empty chunks, and one of zero identifier and some size, are chunks.
        {"common after the sound data",
         Form({Chunk("FVER", Bytes().BE(0xA2805140, 4), true), sound, Chunk("MARK", Bytes().Zeros(3), true),
               Chunk("APPL", Bytes(), true), Chunk("\0\0\0\0", Bytes().Zeros(4), true), Common16(10000),
               Chunk("ANNO", Bytes().Id("room"), true)}),
         0, ""},
        // Eight zero bytes are no chunk's header and end the walk: a "COMM"
        // after them is not the file's.
        {"zero header before common", Form({sound}).Zeros(8).Append(Common16(10000)), 2, "Didn't find 'common' chunk"},
    };
    const uint64_t uTail = uint64_t(400) << 20;
    Scratch scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        // The same bytes without a tail set the standard: the long file has to give the same
        // status, message and samples.
        Opened plain = Open(scratch.Write("plain.aif", c.file));
        EXPECT_EQ(plain.result.m_nStatus, c.nStatus);
        EXPECT_STREQ(plain.result.m_strMessage.CString(), c.pMessage);
        const std::string sPath = scratch.Write("tail.aif", c.file);
        // Growing a file this way fills the new part with zeros, so what follows the last chunk
        // looks like one empty header after another.
        std::filesystem::resize_file(sPath, c.file.Size() + uTail);

        const uint64_t uBefore = BytesRead();
        // The largest value is not a usable count, and a difference taken from it would mean
        // nothing, so the test stops here.
        ASSERT_NE(uBefore, UINT64_MAX);
        Opened tailed = Open(sPath);
        // Taken before any samples are read, so that only the opening is measured.
        const uint64_t uRead = BytesRead() - uBefore;
        // The limit is 1 MiB against a tail of 400 MiB: walking the zeros, even in large blocks,
        // would go far beyond it.
        EXPECT_LT(uRead, uint64_t(1) << 20);
        EXPECT_EQ(tailed.result.m_nStatus, c.nStatus);
        EXPECT_STREQ(tailed.result.m_strMessage.CString(), c.pMessage);
        // A refused file has no frames to compare; its status and message were checked above.
        if (c.nStatus != 0)
            continue;
        ASSERT_EQ(tailed.pDecoder->GetFrameCount(), 10000u);
        EXPECT_FALSE(tailed.pDecoder->IsTruncated());
        EXPECT_EQ(ReadAllFloat(*tailed.pDecoder), ReadAllFloat(*plain.pDecoder));
    }
}
