/*
 * Probes generated files and checks which kind is reported: 2 for WAV, 3 for AIFF, 7 for what only
 * the system library opens and 0 for none. A table pairs contents with file names and the two
 * switches, so that signature, system library and extension can each be made the deciding step.
 * Paths that are not regular files, or do not exist, are probed after the table.
 */
#include "audiofile/FileKind.h"

#include "audiofile/AudioFixtures.h"
#include "../support/TestFifo.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstring>
#include <vector>

using namespace AudioFixtures;

namespace {

Bytes SmallWav()
{
    return Riff({Chunk("fmt ", WavFormatBody(1, 1, 8000, 16), false), Chunk("data", Bytes().Zeros(8), false)});
}

Bytes SmallAiff(const char* pType)
{
    // Only the AIFC form gets a compression id in its common chunk; the null pointer ends the body
    // after the rate for plain AIFF. Four frames of 16 bits match the 8 zero bytes of sound.
    return Form({Chunk("COMM", AiffCommonBody(1, 4, 16, 8000.0, std::strcmp(pType, "AIFC") == 0 ? "NONE" : nullptr),
                       true),
                 Chunk("SSND", AiffSoundBody(Bytes().Zeros(8)), true)},
                pType);
}

// A file only the system library reads here: Sun/NeXT audio.
Bytes SmallAu()
{
    Bytes bytes;
    // The first number is the offset of the samples: six fields of 4 bytes make a header of 24.
    // The second is their size, the 8 zeros at the end.
    bytes.Id(".snd").BE(24, 4).BE(8, 4).BE(3, 4).BE(8000, 4).BE(1, 4).Zeros(8);
    return bytes;
}

} // namespace

TEST(ProbeFileKind, RecognisesBySignatureThenSystemThenExtension)
{
    Scratch scratch;
    Bytes junk;
    // 64 zero bytes match no signature but are long enough for the extension to be considered; the
    // 11-byte cut of the same junk is refused despite its name.
    junk.Zeros(64);
    struct Case {
        const char* pName;
        const char* pFile;
        Bytes content;
        bool bUseExtension;
        bool bAcceptAIFC;
        bool bFound;
        int32_t nKind;
        bool bSystemReadable;
    };
    // Contents win over the name, as the WAV called a.aif shows, and extensions match in either
    // case. The same junk is found or not depending on the extension switch alone.
    const Case cases[] = {
        {"wav", "a.wav", SmallWav(), true, true, true, 2, false},
        {"wav named aif", "a.aif", SmallWav(), false, true, true, 2, false},
        {"aiff", "a.snd", SmallAiff("AIFF"), false, false, true, 3, false},
        {"aifc accepted", "a.aifc", SmallAiff("AIFC"), false, true, true, 3, false},
        // Not accepted: the system library opens it.
        {"aifc refused", "b.aifc", SmallAiff("AIFC"), false, false, true, 7, true},
        {"system only", "a.au", SmallAu(), true, true, true, 7, true},
        {"extension WAV", "junk.WAV", junk, true, true, true, 2, false},
        {"extension bwf", "junk.bwf", junk, true, true, true, 2, false},
        {"extension Aiff", "junk.Aiff", junk, true, true, true, 3, false},
        {"extension aif unused", "junk.aif", junk, false, true, false, 0, false},
        {"unknown extension", "junk.mp3", junk, true, true, false, 0, false},
        {"8 bytes named wav", "tiny.wav", Bytes().Id("RIFF").BE(0, 4), true, true, false, 0, false},
        {"11 bytes named wav", "eleven.wav", junk.Left(11), true, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::string sPath = scratch.Write(c.pFile, c.content);
        // Both outputs start with values the probe must replace, the flag as the opposite of what
        // is expected, so a result left unwritten fails the row.
        bool bSystemReadable = !c.bSystemReadable;
        int32_t nKind = -1;
        EXPECT_EQ(Audio::Decode::ProbeFileKind(FilePath(sPath.c_str()), bSystemReadable, nKind, c.bUseExtension,
                                               c.bAcceptAIFC),
                  c.bFound);
        EXPECT_EQ(nKind, c.nKind);
        EXPECT_EQ(bSystemReadable, c.bSystemReadable);
    }

    bool bSystemReadable = true;
    int32_t nKind = -1;
    EXPECT_FALSE(Audio::Decode::ProbeFileKind(FilePath((scratch.Path() + "missing.wav").c_str()), bSystemReadable,
                                              nKind, true, true));
    // A failed probe still resets both outputs, here from -1 and true.
    EXPECT_EQ(nKind, 0);
    EXPECT_FALSE(bSystemReadable);
    // A folder is no audio file, whatever its name.
    EXPECT_FALSE(Audio::Decode::ProbeFileKind(FilePath(scratch.Path().c_str()), bSystemReadable, nKind, true, true));
    // Nor is a FIFO, which is refused without waiting for a writer.
    TestFifo fifo(scratch.Path() + "fifo.wav");
    EXPECT_FALSE(Audio::Decode::ProbeFileKind(FilePath(fifo.GetPath().c_str()), bSystemReadable, nKind, true, true));
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal alone
    // would not show that the probe returned at once.
    EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
}
