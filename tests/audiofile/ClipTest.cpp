/*
 * Opens small generated WAV and AIFF files as clips and checks what comes back through cursors,
 * status and the truncation flag. A ramp with known values goes into a scratch folder, a clip is
 * built on that path, and a cursor made by the clip carries the read position from one read to the
 * next. Failures are read from the status object handed to the constructor, so the tests look
 * there before using the clip. The later tests cover lifetimes, of the temporary file and of a
 * cursor that outlasts its clip, and reads from four threads at once.
 */
#include "audiofile/Clip.h"

#include "audiofile/AudioFixtures.h"
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

using namespace AudioFixtures;

namespace {

// 16-bit stereo: frame i holds (i, -i).
Bytes StereoRamp(uint32_t uFrames)
{
    Bytes bytes;
    // The mask keeps the low 16 bits of the two's complement, so frame 1 is stored as 0x0001 and
    // 0xFFFF, which reads back as 1 and -1. The ramp holds true up to frame 32767; beyond that the
    // left channel would wrap to negative values.
    for (uint32_t i = 0; i < uFrames; ++i)
        bytes.LE(i & 0xFFFF, 2).LE(uint32_t(-int32_t(i)) & 0xFFFF, 2);
    return bytes;
}

std::string WriteStereoWav(const Scratch& scratch, const std::string& sName, uint32_t uFrames)
{
    return scratch.Write(sName, Riff({Chunk("fmt ", WavFormatBody(1, 2, 22050, 16), false),
                                      Chunk("data", StereoRamp(uFrames), false)}));
}

// Keeps a clip together with the status and flag its constructor reports into, so that these live
// at least as long as the clip.
struct Made {
    Made(const std::string& sPath, int32_t nKind, checked_value<unsigned> tempId = checked_value<unsigned>(),
         const std::string& sTempFolder = "/tmp/")
        : status("Opening clip"),
          clip(status, tempId, FilePath(sPath.c_str()), FolderPath(sTempFolder.c_str()), nKind, 42, &nTruncated, {})
    {
    }
    Util::ErrorContext status;
    // Must stay declared before the clip: members are initialised in declaration order, and a
    // later initialiser would overwrite what the clip's constructor stored here. -1 is neither of
    // the reported values 0 and 1, so it shows that nothing was written.
    int32_t nTruncated = -1;
    Veltrin::Clip clip;
};

} // namespace

TEST(Clip, ReadsTheWholeFileThroughACursor)
{
    Scratch scratch;
    Made made(WriteStereoWav(scratch, "ramp.wav", 300), 2);
    ASSERT_FALSE(made.status.HasFailed()) << made.status.GetStep().CString();
    Veltrin::Clip& clip = made.clip;
    EXPECT_EQ(made.nTruncated, 0);
    EXPECT_EQ(clip.GetChannelCount(), 2u);
    EXPECT_EQ(clip.GetFrameCount(), 300u);
    EXPECT_EQ(clip.GetSampleRate(), 22050.0f);
    EXPECT_EQ(clip.GetTag(), 42u);
    EXPECT_EQ(clip.GetVersionCount(), 1u);
    EXPECT_EQ(clip.GetVersionFrameCount(0), 300u);
    EXPECT_EQ(clip.GetVersionFrameCount(1), 0u);
    // The file gives one version, number 0; asking for the next yields a null cursor and, above, a
    // frame count of 0.
    EXPECT_EQ(clip.CreateCursor(1), nullptr);

    std::unique_ptr<Veltrin::EditList::Cursor> pCursor = clip.CreateCursor(0);
    ASSERT_NE(pCursor, nullptr);
    EXPECT_TRUE(pCursor->IsValid());
    EXPECT_EQ(pCursor->GetVersion(), 0u);
    // In two reads, the second asking for more than is left.
    std::vector<float> v(2 * 400, 99.0f);
    uint32_t uRead = 0;
    int32_t nError = 0;
    ASSERT_TRUE(clip.Read(*pCursor, 120, v.data(), &uRead, &nError));
    EXPECT_EQ(uRead, 120u);
    // The first read left the cursor at frame 120, and 120 stereo frames fill 240 floats, so this
    // one goes on at index 240. Of the 400 frames asked for only 300 - 120 = 180 remain, and the
    // short count still comes with success.
    ASSERT_TRUE(clip.Read(*pCursor, 400, v.data() + 240, &uRead, &nError));
    EXPECT_EQ(uRead, 180u);
    for (uint32_t i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // Exact comparison is sound here: a small integer divided by 32768, a power of two, has no
        // rounding in a float.
        ASSERT_EQ(v[2 * i], float(i) / 32768.0f);
        ASSERT_EQ(v[2 * i + 1], -float(i) / 32768.0f);
    }
    // 300 frames of two channels end at index 599, so the fill value at 600 shows that the short
    // read wrote nothing past its last frame.
    EXPECT_EQ(v[600], 99.0f);
    EXPECT_FALSE(pCursor->IsValid());
    // Reading at the end is a success with zero frames, not an error, so callers must look at the
    // count to know when to stop.
    ASSERT_TRUE(clip.Read(*pCursor, 10, v.data(), &uRead, &nError));
    EXPECT_EQ(uRead, 0u);

    // Seeking back reads from there.
    pCursor->Seek(299);
    ASSERT_TRUE(clip.Read(*pCursor, 10, v.data(), &uRead, &nError));
    EXPECT_EQ(uRead, 1u);
    EXPECT_EQ(v[0], 299 / 32768.0f);
}

TEST(Clip, EmptyFileOpensWithoutSegments)
{
    Scratch scratch;
    // There is a format chunk but no data chunk, which opens as a valid clip of zero frames.
    Made made(scratch.Write("empty.wav", Riff({Chunk("fmt ", WavFormatBody(1, 1, 8000, 16), false)})), 2);
    ASSERT_FALSE(made.status.HasFailed());
    EXPECT_EQ(made.clip.GetVersionFrameCount(0), 0u);
    std::unique_ptr<Veltrin::EditList::Cursor> pCursor = made.clip.CreateCursor(0);
    ASSERT_NE(pCursor, nullptr);
    EXPECT_FALSE(pCursor->IsValid());
    float value = 5.0f;
    uint32_t uRead = 7;
    // One float is room enough for a request of 100 frames only because nothing is delivered; the
    // preset 5 must survive, while the preset count of 7 must be replaced by 0.
    EXPECT_TRUE(made.clip.Read(*pCursor, 100, &value, &uRead, nullptr));
    EXPECT_EQ(uRead, 0u);
    EXPECT_EQ(value, 5.0f);
}

TEST(Clip, OpenFailuresGoToTheStatus)
{
    Scratch scratch;
    const std::string sWav = WriteStereoWav(scratch, "ok.wav", 10);
    struct Case {
        const char* pName;
        std::string sPath;
        int32_t nKind;
        const char* pStep;
        // Whether a decoder exists after the failure: an unsupported kind is turned down before
        // one is made, whereas a file that fails to decode leaves its decoder in place.
        bool bDecoder;
    };
    const Case cases[] = {
        {"system kind", sWav, 7, "Decode error: Unsupported file format", false},
        {"no kind", sWav, 0, "Decode error: Unsupported file format", false},
        {"WAV read as AIFF", sWav, 3, "Decode error: Invalid AIFF header", true},
        {"missing file", scratch.Path() + "missing.wav", 2, "Decode error: ", true},
        {"corrupt WAV", scratch.Write("bad.wav", Bytes().Id("RIFF").LE(4, 4).Id("WAVE").Id("fmt ").LE(14, 4).Zeros(14)),
         2, "Decode error: Format chunk is 14 bytes, expected at least 16 bytes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Made made(c.sPath, c.nKind);
        ASSERT_TRUE(made.status.HasFailed());
        EXPECT_STREQ(made.status.GetStep().CString(), c.pStep);
        ASSERT_TRUE(made.status.GetCode().IsValid());
        // Decode failures carry a code that is set but zero; the text in the step tells them
        // apart. For the missing file that text is just the prefix, with an empty message after
        // it.
        EXPECT_EQ(made.status.GetCode().Get(), 0);
        EXPECT_EQ(made.clip.HasDecoder(), c.bDecoder);
        EXPECT_EQ(made.nTruncated, -1);
        EXPECT_EQ(made.clip.GetVersionCount(), 0u);
        EXPECT_EQ(made.clip.CreateCursor(0), nullptr);
    }
}

TEST(Clip, TruncatedFlagReachesTheCaller)
{
    Scratch scratch;
    const Bytes full = Form({Chunk("COMM", AiffCommonBody(1, 50, 16, 44100.0), true),
                             Chunk("SSND", AiffSoundBody(SampleBytes(2, false, true, 50)), true)});
    // The file ends with 50 mono frames of 2 bytes, 100 bytes in all. Cutting 21 leaves 79, which
    // is 39 whole frames and one odd byte that is not counted.
    Made made(scratch.Write("cut.aif", full.Left(full.Size() - 21)), 3);
    ASSERT_FALSE(made.status.HasFailed()) << made.status.GetStep().CString();
    EXPECT_EQ(made.nTruncated, 1);
    EXPECT_EQ(made.clip.GetFrameCount(), 39u);
    EXPECT_EQ(made.clip.GetVersionFrameCount(0), 39u);
}

TEST(Clip, TemporaryFileLivesAsLongAsTheClip)
{
    Scratch scratch;
    const std::string sWav = WriteStereoWav(scratch, "ok.wav", 10);
    FilePath tempPath;
    {
        Made made(sWav, 2, checked_value<unsigned>(5), scratch.Path());
        ASSERT_FALSE(made.status.HasFailed()) << made.status.GetStep().CString();
        // Taken out while the clip is alive, since the check after the block needs the path once
        // the clip is gone.
        tempPath = made.clip.GetTempFilePath();
        const String sName = tempPath.GetName();
        // The name joins the given id 5, the thread id and the process id, so the expected prefix
        // has to be built on the thread that made the clip.
        const String sPrefix =
            String("HvVeltrin.5.%1.%2").Arg((unsigned long long)Util::Thread::GetCurrentThreadId()).Arg(int(::getpid()));
        EXPECT_TRUE(sName.StartsWith(sPrefix)) << sName.CString();
        EXPECT_TRUE(sName.EndsWith(".tmp")) << sName.CString();
        EXPECT_EQ(tempPath.GetFolder(), FolderPath(scratch.Path().c_str()));
        EXPECT_EQ(::access(tempPath.ToString().CString(), F_OK), 0);
    }
    EXPECT_NE(::access(tempPath.ToString().CString(), F_OK), 0);

    // A folder where no file can be made: the step, the errno, no decoder.
    Made failed(sWav, 2, checked_value<unsigned>(6), scratch.Path() + "no/such/folder/");
    ASSERT_TRUE(failed.status.HasFailed());
    EXPECT_STREQ(failed.status.GetStep().CString(), "Opening temp file");
    // Here the code is a real errno, unlike the zero that goes with decode failures.
    EXPECT_EQ(failed.status.GetCode().Get(), ENOENT);
    EXPECT_FALSE(failed.clip.HasDecoder());
    EXPECT_EQ(failed.clip.GetChannelCount(), 0u);
}

// A cursor left over from a clip that is gone reads nothing and leaves safely.
TEST(Clip, CursorOutlivingItsClip)
{
    Scratch scratch;
    std::unique_ptr<Veltrin::EditList::Cursor> pCursor;
    {
        Made made(WriteStereoWav(scratch, "ok.wav", 10), 2);
        pCursor = made.clip.CreateCursor(0);
        ASSERT_TRUE(pCursor->IsValid());
    }
    EXPECT_FALSE(pCursor->IsValid());
    int32_t eKind = 0;
    uint64_t uSource = 0;
    uint64_t uOffset = 0;
    EXPECT_EQ(pCursor->NextRun(10, eKind, uSource, uOffset), 0u);
    // Destroyed explicitly, after the clip, so that the cursor's own cleanup is exercised without
    // a clip behind it.
    pCursor.reset();
}

// Reads from several threads through their own cursors are serialised by
// the clip's lock and each gets its own frames.
TEST(ConcurrencyClip, ReadsFromSeveralThreads)
{
    Scratch scratch;
    Made made(WriteStereoWav(scratch, "ramp.wav", 4000), 2);
    ASSERT_FALSE(made.status.HasFailed());
    // Each thread counts its mismatches in its own element, so the counters need no lock. With
    // bool elements the vector would pack them into shared words and the threads would race.
    std::vector<int> vBad(4, 0);
    std::vector<std::thread> vThreads;
    for (int t = 0; t < 4; ++t) {
        vThreads.emplace_back([&made, &vBad, t] {
            std::unique_ptr<Veltrin::EditList::Cursor> pCursor = made.clip.CreateCursor(0);
            // Thread t covers frames t * 1000 to t * 1000 + 999; the last one starts at 3000 and
            // makes its final read at 3990, ending exactly with the file.
            pCursor->Seek(uint64_t(t) * 1000);
            std::vector<float> v(2 * 10);
            for (uint32_t uFrame = uint32_t(t) * 1000; uFrame < uint32_t(t + 1) * 1000; uFrame += 10) {
                uint32_t uRead = 0;
                // Ten stereo frames make 20 floats: v[0] is the left sample of the first frame and
                // v[19] the right sample of the tenth, hence uFrame + 9 with a minus sign.
                // Checking both ends catches a read that mixes in another thread's position.
                if (!made.clip.Read(*pCursor, 10, v.data(), &uRead, nullptr) || uRead != 10 ||
                    v[0] != float(uFrame) / 32768.0f || v[19] != -float(uFrame + 9) / 32768.0f)
                    ++vBad[size_t(t)];
            }
        });
    }
    // The threads hold references to the clip and the counters, so they must be joined before the
    // counters are compared and before either goes out of scope.
    for (std::thread& thread : vThreads)
        thread.join();
    EXPECT_EQ(vBad, std::vector<int>(4, 0));
}
