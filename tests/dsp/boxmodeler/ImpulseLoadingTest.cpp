/*
 * Checks how BoxModelsLoader turns an impulse file on disk into channels of float samples: by
 * extension, processing rate, microphone index and maximum length, and what comes back when the
 * file or the rate is bad. Each test builds the file's bytes with ImpulseFixtures, stores them
 * through the fixture's Write, loads them with GetImpulse and compares the samples, then often the
 * messages recorded by the headless dialog. The long-recording tests take their expected values
 * from WholeFileImpulse, a plain model that processes every frame, and demand equality to the last
 * bit. The fixture's editor flag decides whether a failed load may show a message, and its library
 * reads that flag through a callback, so a test can flip it between two loads.
 */
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "ImpulseFixtures.h"
#include "TemporaryHome.h"
#include "base/ConfigFile.h"
#include "base/Exception.h"
#include "dsp/toolkit/Resampler.h"
#include "platform/MessageDialog.h"
#include "support/BytesRead.h"
#include "support/ResidentPages.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using DSP::BoxModelsLoader::BoxModelsLoader;
using ImpulseFixtures::BoxFile;
using ImpulseFixtures::BoxRecord;
using ImpulseFixtures::Bytes;
using ImpulseFixtures::FloatWav;
using ImpulseFixtures::Pcm16Aiff;
using Message = Platform::MessageDialog::Message;
using Impulse = BoxModelsLoader::Impulse;

namespace {

// The values climb from 0 to 99 steps and start again every 100 samples, so a long ramp stays
// small and the value at any index is known: sample 7999 is 99 steps.
std::vector<float> Ramp(size_t uCount, float fStep)
{
    std::vector<float> v(uCount);
    for (size_t i = 0; i < uCount; ++i)
        v[i] = fStep * float(i % 100);
    return v;
}

// Euclidean norm, the measure by which loud imports are scaled. The sum is kept in double so that
// 288000 squared floats add up without visible rounding.
double Norm(const std::vector<float>& v)
{
    double d = 0.0;
    for (float f : v)
        d += double(f) * f;
    return std::sqrt(d);
}

// The box modeler's longest impulse, in samples at the processing rate.
const uint32_t kMaxLength = 288000;

// A recording's worth of frames: a decaying noise over a steady tone, loud
// to its last frame, on the 16-bit grid so that every format holds it
// exactly.
std::vector<std::vector<float>> Recording(uint32_t uChannels, size_t uFrames, double dRate)
{
    // The generator starts from a fixed state, so each run gets the same recording. The state is
    // not reset between channels, so each channel carries different noise.
    std::vector<std::vector<float>> vChannels(uChannels, std::vector<float>(uFrames));
    uint32_t uState = 12345;
    for (uint32_t c = 0; c < uChannels; ++c)
        for (size_t i = 0; i < uFrames; ++i) {
            // Unsigned arithmetic wraps by definition, which this step relies on; the same step on
            // a signed integer would overflow.
            uState = uState * 1664525u + 1013904223u;
            // Reading the state as signed and dividing by 2^31 spreads the noise over [-1, 1).
            const double dNoise = double(int32_t(uState)) / 2147483648.0;
            const double dTone = std::sin(0.03 * double(i) * double(c + 1));
            // The noise is bounded by 0.6 and the tone by 0.2, so the sum stays within 0.8 and the
            // cast to 16 bits below cannot overflow. The tone does not decay, which keeps the last
            // frames loud enough for a wrong cut or a missing tail to show.
            const double d = 0.6 * std::exp(-double(i) / (0.4 * dRate)) * dNoise + 0.2 * dTone;
            // Dividing by 32768 gives a multiple of 1/32768, which a float holds exactly and which
            // Pcm16Aiff turns back into the same integer when it multiplies by 32768.
            vChannels[c][i] = float(int16_t(std::lround(d * 32767.0))) / 32768.0f;
        }
    return vChannels;
}

// The frame count comes from the first channel, so there must be at least one channel and the
// others must not be shorter.
std::vector<float> Interleave(const std::vector<std::vector<float>>& vChannels)
{
    std::vector<float> v;
    for (size_t i = 0; i < vChannels[0].size(); ++i)
        for (const std::vector<float>& vChannel : vChannels)
            v.push_back(vChannel[i]);
    return v;
}

// What reading every frame of the file gives: each channel at the
// processing rate with its level kept, cut to the longest impulse, then
// normalised by the loudest channel.
Impulse WholeFileImpulse(std::vector<std::vector<float>> vChannels, float fFileRate, float fRate)
{
    // The order of steps and the float arithmetic are part of the expectation, because results are
    // compared bit for bit. Scaling in double, or normalising before the cut, would change the
    // last bits or the level.
    for (std::vector<float>& vChannel : vChannels) {
        // At equal rates the samples bypass the resampler, so they stay exactly as stored.
        if (fFileRate != fRate) {
            std::vector<float> vOut;
            DSP::Resampler::ResampleBuffer(std::trunc(fFileRate), std::trunc(fRate), int32_t(vChannel.size()),
                                           vChannel.data(), vOut);
            // An impulse with twice as many samples would sum to twice the gain, so each sample is
            // scaled by the rate ratio: from 44100 to 88200 Hz, 0.8 becomes 0.4.
            for (float& f : vOut)
                f *= fFileRate / fRate;
            vChannel.swap(vOut);
        }
        // The minimum keeps resize from padding a short channel with zeros.
        vChannel.resize(std::min<size_t>(vChannel.size(), kMaxLength));
    }
    // Starting at 1 means that channels whose norms are all below 1 are multiplied by exactly 1
    // and stay unchanged; an impulse is turned down but not up.
    double dLargest = 1.0;
    for (const std::vector<float>& vChannel : vChannels)
        dLargest = std::max(dLargest, Norm(vChannel));
    // One common factor for all channels keeps their balance. It is rounded to float once, before
    // the multiplication.
    for (std::vector<float>& vChannel : vChannels)
        for (float& f : vChannel)
            f *= float(1.0 / dLargest);
    return vChannels;
}

// A library over a fresh impulse folder, with an editor that a test opens
// and closes; every message it shows is recorded by the headless dialog.
class ImpulseLoadingTest : public ::testing::Test {
protected:
    // The default values of m_bEditorOpen and m_window are set before this body runs, so the
    // callback given to the library finds them ready even if it is called during construction.
    ImpulseLoadingTest()
        : m_prefs("imp-load"), m_root(m_prefs.GetRoot() + "/impulses/"),
          m_store(std::make_unique<Util::ConfigFile>(String("com.test.scrall-impload")))
    {
        std::filesystem::create_directories(m_root + "Cabs");
        // The folder exists and its setting is stored before the library is built over the store.
        m_store->SetString(String("ImpulseFolder"), String(m_root.c_str()));
        // The callback reads the flag at each call instead of capturing its value, so a test can
        // close the editor after the library exists. The address of m_window stands in for the
        // editor's window and is what a message should name as its parent.
        m_pLibrary = std::make_unique<BoxModelsLoader>(*m_store, [this](void*& pWindow) {
            pWindow = &m_window;
            return m_bEditorOpen;
        });
        // The recorded messages belong to the dialog, not to the fixture, so they outlive a test.
        // Clearing them here and in the destructor lets a test count from zero.
        Platform::MessageDialog::ClearRecordedMessages();
    }
    ~ImpulseLoadingTest() override
    {
        Platform::MessageDialog::ClearRecordedMessages();
    }

    // Creates missing parent folders and replaces an existing file of the same name. The stream
    // closes on return, so the bytes have left its buffer before the caller loads the path.
    std::string Write(const std::string& sRelative, const Bytes& bytes)
    {
        const std::string sPath = m_root + sRelative;
        std::filesystem::create_directories(std::filesystem::path(sPath).parent_path());
        std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.Data().data()), std::streamsize(bytes.Size()));
        return sPath;
    }

    static std::vector<Message> Messages() { return Platform::MessageDialog::GetRecordedMessages(); }

    // The declaration order matters: m_home and m_root are built from the root of m_prefs, and the
    // library holds on to the store's settings. Destruction runs in reverse, so the library goes
    // before the store and the store before the folders.
    TemporaryPreferences m_prefs;
    TemporaryHome m_home{m_prefs.GetRoot() + "/home"};
    std::string m_root;
    std::unique_ptr<Util::ConfigFile> m_store;
    std::unique_ptr<BoxModelsLoader> m_pLibrary;
    bool m_bEditorOpen = true;
    // Its value is not used, just its address, as the parent window expected in messages.
    int m_window = 0;
};

// The records differ in every sample, so picking the wrong one cannot pass. No count is stated, so
// each record is written with its true count of 3.
const std::vector<BoxRecord> kThreeRecords = {
    {{0.1f, 0.2f, 0.3f}}, {{-0.4f, 0.5f, -0.6f}}, {{0.7f, 0.8f, 0.9f}}};

// The microphone index selects the record by position. The format's header holds no sampling rate;
// at 44100 Hz the samples come back untouched, hence the exact comparison.
TEST_F(ImpulseLoadingTest, OwnFormatGivesTheRecordOfTheMicType)
{
    const std::string sPath = Write("Cabs/A.scrallbox", BoxFile(kThreeRecords));
    for (uint32_t uMic = 0; uMic < 3; ++uMic) {
        SCOPED_TRACE(uMic);
        const auto impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), uMic, 8000);
        ASSERT_EQ(impulse.size(), 1u);
        EXPECT_EQ(impulse[0], kThreeRecords[uMic].vSamples);
    }
    // Any case of the extension is the own format; the text is skipped.
    const std::string sUpper = Write("Cabs/B.SCRALLBOX", BoxFile(kThreeRecords, 7321432, 2, "made by hand"));
    // The text puts 12 bytes between the header and the first record. Asking for the last record
    // means that the text and two records must be skipped correctly.
    const auto impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sUpper.c_str())), 2, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_EQ(impulse[0], kThreeRecords[2].vSamples);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImpulseLoadingTest, OwnFormatIsResampledWithItsLevelKept)
{
    const std::string sShort = Write("Cabs/Short.scrallbox", BoxFile(kThreeRecords));
    // Twice the rate gives twice the samples: 3 become 6.
    auto impulse = m_pLibrary->GetImpulse(88200.0f, FilePath(String(sShort.c_str())), 1, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_EQ(impulse[0].size(), 6u);

    // A steady record keeps its value times 44100 / rate away from the edges.
    const std::string sSteady = Write("Cabs/Steady.scrallbox", BoxFile({{std::vector<float>(400, 0.8f)}}));
    impulse = m_pLibrary->GetImpulse(88200.0f, FilePath(String(sSteady.c_str())), 0, 8000);
    ASSERT_EQ(impulse[0].size(), 800u);
    // Index 400 is the middle of 800 samples, far from the resampler's edge effects; 0.8 * 44100 /
    // 88200 is 0.4.
    EXPECT_NEAR(impulse[0][400], 0.4f, 0.01f);
}

TEST_F(ImpulseLoadingTest, OwnFormatRecordsAreCutToTheMaximumLength)
{
    const std::string sPath = Write("Cabs/Long.scrallbox", BoxFile({{Ramp(10000, 0.001f)}}));
    const auto impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    ASSERT_EQ(impulse[0].size(), 8000u);
    // The same float expression as in Ramp, so exact equality holds: 99 steps of 0.001. It shows
    // that the cut drops the end of the record and not its start.
    EXPECT_EQ(impulse[0][7999], 0.001f * float(7999 % 100));
}

TEST_F(ImpulseLoadingTest, OwnFormatCountLimit)
{
    // Above the limit: no samples and no message, whatever follows.
    std::string sPath = Write("Cabs/Huge.scrallbox", BoxFile({{{0.1f}, 1000001}}));
    // The record states 1000001 samples but holds one. The result is still one channel, empty, and
    // no exception as for a truncated record.
    auto impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_TRUE(impulse[0].empty());
    EXPECT_TRUE(Messages().empty());

    sPath = Write("Cabs/Limit.scrallbox", BoxFile({{std::vector<float>(1000000, 0.25f)}}));
    // ReadImpulseBox takes no maximum length, so the whole record comes back and shows that a
    // count of exactly 1000000 is accepted.
    const std::vector<float> vSamples = m_pLibrary->ReadImpulseBox(FilePath(String(sPath.c_str())), 0, 44100.0f);
    ASSERT_EQ(vSamples.size(), 1000000u);
    EXPECT_EQ(vSamples.back(), 0.25f);
}

// Two kinds of error are told apart: contents that were read but are invalid throw FileIO with a
// message naming the file, while running out of bytes throws the stream's own DataStreamIO.
TEST_F(ImpulseLoadingTest, DamagedOwnFormatFilesThrow)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* pName;
        Bytes bytes;
        uint32_t uMic;
        bool bFileIO; // else the stream's error
        std::string sMessage; // %P stands for the path
    };
    Bytes truncated = BoxFile(kThreeRecords);
    // Dropping two bytes leaves half of the last float, so just the third record is damaged and
    // the case has to ask for index 2.
    truncated = truncated.Left(truncated.Size() - 2);
    // The same number with its bytes reversed: 7321432 is 0x006FB758, which reads as 0x58B76F00,
    // the 1488416512 in the expected message.
    Bytes bigEndianMagic;
    bigEndianMagic.BE(7321432, 4).LE(2, 4).LE(0, 4);
    // Each index points at the record where the damage is met. In the wrapping case the first
    // record is merely skipped: 0x40000000 samples of 4 bytes are 2^32 bytes, which is 0 in 32
    // bits, so a wrapped skip would go on reading inside the file.
    const Case cases[] = {
        {"v1", BoxFile(kThreeRecords, 7321432, 1), 0, true, "Invalid version 1 in file %P"},
        {"v3", BoxFile(kThreeRecords, 7321432, 3), 0, true, "Invalid version 3 in file %P"},
        {"magic", bigEndianMagic, 0, true, "Invalid magic number 1488416512 in file %P"},
        {"nan", BoxFile({{{0.1f, fNaN}}}), 0, true, "Invalid sample value in file %P"},
        {"inf", BoxFile({{{0.1f}}, {{-fInf}}}), 1, true, "Invalid sample value in file %P"},
        {"no-record", BoxFile({{{0.1f}}, {{0.2f}}}), 2, false, ""},
        {"cut-samples", truncated, 2, false, ""},
        {"header-only", Bytes().LE(7321432, 4).LE(2, 4), 0, false, ""},
        // A count that would wrap a 32-bit position must not land back inside the file.
        {"wrapping-skip", BoxFile({{{0.1f}, 0x40000000}, {{0.2f}}}), 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::string sPath = Write(std::string("Cabs/") + c.pName + ".scrallbox", c.bytes);
        const FilePath path(String(sPath.c_str()));
        if (c.bFileIO) {
            // Written out instead of EXPECT_THROW because the message is checked as well. Without
            // ADD_FAILURE a load that throws nothing would pass.
            try {
                m_pLibrary->GetImpulse(44100.0f, path, c.uMic, 8000);
                ADD_FAILURE() << "no error";
            } catch (const Util::Exception::FileIO& e) {
                std::string sExpected = c.sMessage;
                // The full path depends on the temporary root, so it is put into the expected text
                // at run time.
                sExpected.replace(sExpected.find("%P"), 2, path.ToString().CString());
                EXPECT_EQ(std::string(e.GetMessage().CString()), sExpected);
            }
        } else {
            EXPECT_THROW(m_pLibrary->GetImpulse(44100.0f, path, c.uMic, 8000), Util::Exception::DataStreamIO);
        }
    }
}

TEST_F(ImpulseLoadingTest, MissingOwnFormatFileIsToldOnlyWhileTheEditorIsOpen)
{
    const FilePath path(String((m_root + "Cabs/Gone.scrallbox").c_str()));
    auto impulse = m_pLibrary->GetImpulse(44100.0f, path, 0, 8000);
    // A missing file of the own format gives one empty channel, whereas the empty path at the end
    // of this test gives no channel at all. Callers must cope with both shapes.
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_TRUE(impulse[0].empty());
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].sTitle, "File Not Found");
    EXPECT_EQ(messages[0].sText, std::string("File '") + path.ToString().CString() + "' not found.");
    EXPECT_EQ(messages[0].pParentWindow, &m_window);

    // The same path is loaded again with just the flag changed, so the missing message is due to
    // the closed editor.
    m_bEditorOpen = false;
    Platform::MessageDialog::ClearRecordedMessages();
    impulse = m_pLibrary->GetImpulse(44100.0f, path, 0, 8000);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(m_pLibrary->GetImpulse(44100.0f, FilePath(), 0, 8000).empty());
}

TEST_F(ImpulseLoadingTest, ImportKeepsQuietResponsesAndNormalisesLoudOnes)
{
    // The norm of this ramp is about 0.18, below 1, so the import must return the samples bit for
    // bit.
    const std::vector<float> vQuiet = Ramp(1000, 0.0001f);
    std::string sPath = Write("Cabs/Quiet.wav", FloatWav(1, 44100, vQuiet));
    auto impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_EQ(impulse[0], vQuiet);

    // The cut comes before the normalisation, which sees only what is left.
    sPath = Write("Cabs/Long.wav", FloatWav(1, 44100, std::vector<float>(100000, 0.1f)));
    // The 8000 samples left have the norm 0.1 * sqrt(8000), about 8.94, which brings each to about
    // 0.0112. Normalising all 100000 samples first would divide by about 31.6 and leave a norm
    // near 0.28.
    impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse[0].size(), 8000u);
    EXPECT_NEAR(Norm(impulse[0]), 1.0, 1e-5);
    EXPECT_NEAR(impulse[0][0], 1.0 / std::sqrt(8000.0), 1e-6);

    // Stereo: the louder channel ends at norm 1, the other keeps its ratio.
    std::vector<float> vStereo;
    // The channel norms are about 6.32 and 3.16. Both are divided by the larger, which gives 1 and
    // 0.5; scaling each channel on its own would lose the stereo balance.
    for (int i = 0; i < 1000; ++i) {
        vStereo.push_back(0.2f);
        vStereo.push_back(0.1f);
    }
    sPath = Write("Cabs/Stereo.wav", FloatWav(2, 44100, vStereo));
    impulse = m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse.size(), 2u);
    EXPECT_NEAR(Norm(impulse[0]), 1.0, 1e-5);
    EXPECT_NEAR(Norm(impulse[1]), 0.5, 1e-5);
}

TEST_F(ImpulseLoadingTest, ImportResamplesStereoAiffWithItsLevelKept)
{
    std::vector<float> vStereo;
    for (int i = 0; i < 480; ++i) {
        vStereo.push_back(0.01f);
        vStereo.push_back(-0.02f);
    }
    const std::string sPath = Write("Cabs/Room.aif", Pcm16Aiff(2, 48000.0, vStereo));
    // Going from 48000 to 96000 Hz doubles 480 frames to 960 and halves the level, so 0.01 becomes
    // 0.005 and -0.02 becomes -0.01. The tolerance also covers the rounding to 16 bits. Opposite
    // signs reveal swapped channels.
    const auto impulse = m_pLibrary->GetImpulse(96000.0f, FilePath(String(sPath.c_str())), 0, 8000);
    ASSERT_EQ(impulse.size(), 2u);
    ASSERT_EQ(impulse[0].size(), 960u);
    ASSERT_EQ(impulse[1].size(), 960u);
    EXPECT_NEAR(impulse[0][480], 0.005f, 2e-4f);
    EXPECT_NEAR(impulse[1][480], -0.01f, 2e-4f);
}

// Recordings a few seconds longer than the longest impulse load as they
// would if every frame were read, to the last bit.
TEST_F(ImpulseLoadingTest, LongRecordingsLoadAsTheirWholeFileWould)
{
    struct Case {
        const char* pFile;
        uint32_t uChannels;
        uint32_t uFileRate;
        float fRate;
    };
    const Case cases[] = {
        {"Up.wav", 2, 44100, 48000.0f},   {"Down.wav", 1, 96000, 44100.0f}, {"Same.wav", 2, 48000, 48000.0f},
        {"Up.aif", 2, 44100, 88200.0f},   {"Stated.wav", 2, 44100, 48000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pFile);
        // The frames that fill the longest impulse at the file's rate, plus three seconds. For
        // 44100 to 48000 Hz that is 264600 + 132300 = 396900 frames, so the cut always has
        // something to remove.
        const size_t uFrames = size_t(double(kMaxLength) * c.uFileRate / c.fRate) + 3 * c.uFileRate;
        const std::vector<std::vector<float>> vChannels = Recording(c.uChannels, uFrames, c.uFileRate);
        const std::vector<float> vInterleaved = Interleave(vChannels);
        Bytes file;
        if (std::string(c.pFile) == "Up.aif")
            file = Pcm16Aiff(c.uChannels, c.uFileRate, vInterleaved);
        else if (std::string(c.pFile) == "Stated.wav")
            // A header that states far more data than the file holds.
            file = FloatWav(c.uChannels, c.uFileRate, vInterleaved, 1ll << 31);
        else
            file = FloatWav(c.uChannels, c.uFileRate, vInterleaved);
        const std::string sPath = Write(std::string("Cabs/") + c.pFile, file);
        const Impulse impulse = m_pLibrary->GetImpulse(c.fRate, FilePath(String(sPath.c_str())), 0, kMaxLength);
        const Impulse expected = WholeFileImpulse(vChannels, float(c.uFileRate), c.fRate);
        ASSERT_EQ(impulse.size(), expected.size());
        for (size_t i = 0; i < impulse.size(); ++i) {
            // Checked first so that a wrong length is reported as such and not as a long list of
            // differing samples.
            ASSERT_EQ(impulse[i].size(), kMaxLength);
            EXPECT_EQ(impulse[i], expected[i]) << "channel " << i;
        }
        EXPECT_TRUE(Messages().empty());
    }
}

// Headers stating 256 MB of samples of which only the first few hundred are
// written, the rest a hole in the file: the load keeps its memory to what
// the longest impulse needs.
TEST_F(ImpulseLoadingTest, AHugeFileCostsOnlyWhatItsImpulseKeeps)
{
    const uint64_t uStated = uint64_t(256) << 20;
    // On the 16-bit grid, so that both formats hold it exactly.
    const std::vector<float> vStart = Ramp(300, 1.0f / 4096.0f);
    Bytes samples16;
    for (float f : vStart)
        samples16.BE(uint16_t(int16_t(f * 32768.0f)), 2);
    struct Case {
        const char* pFile;
        Bytes bytes;
        // Bytes of samples really present at the end of the file, needed to work out how far to
        // extend it.
        size_t uWritten;
    };
    const Case cases[] = {
        {"Huge.wav", FloatWav(1, 44100, vStart, (long long)uStated), vStart.size() * 4},
        {"Huge.aif",
         AudioFixtures::Form({AudioFixtures::Chunk("COMM",
                                                   AudioFixtures::AiffCommonBody(1, uint32_t(uStated / 2), 16, 44100.0),
                                                   true),
                              AudioFixtures::Chunk("SSND", AudioFixtures::AiffSoundBody(samples16), true,
                                                   (long long)uStated + 8)}),
         samples16.Size()},
    };
    for (const Case& c : cases)
        for (float fRate : {44100.0f, 48000.0f}) {
            SCOPED_TRACE(testing::Message() << c.pFile << " at " << fRate);
            const std::string sPath = Write(std::string("Cabs/") + c.pFile, c.bytes);
            // Replaces the length of the written samples by the stated length, so the file ends
            // where its header says. The added part reads as zeros.
            std::filesystem::resize_file(sPath, std::filesystem::file_size(sPath) - c.uWritten + uStated);

            // The peak is reset before the baseline is taken; otherwise an earlier, higher peak
            // could hide what this load uses.
            ResetPeakResident();
            const size_t uBefore = PeakResident();
            const Impulse impulse = m_pLibrary->GetImpulse(fRate, FilePath(String(sPath.c_str())), 0, kMaxLength);
            const size_t uPeak = PeakResident() - uBefore;
            ASSERT_EQ(impulse.size(), 1u);
            ASSERT_EQ(impulse[0].size(), kMaxLength);
            // The longest impulse needs 288000 * 4 bytes, a little over 1 MB, so 32 MB leaves
            // ample room for working buffers but not for the 256 MB of samples.
            EXPECT_LT(uPeak, size_t(32) << 20);
            // At 48000 Hz the samples are resampled and no longer match the written ones, so just
            // the length and the memory are checked there.
            if (fRate == 44100.0f) {
                EXPECT_TRUE(std::equal(vStart.begin(), vStart.end(), impulse[0].begin()));
                EXPECT_TRUE(std::all_of(impulse[0].begin() + 300, impulse[0].end(), [](float f) { return f == 0.0f; }));
            }
        }
}

// Recordings followed by 400 MB of zeros (a hole in the file) load as they
// would without them, reading a few blocks of the file: the bytes the
// process read during the load, as the kernel tells them.
TEST_F(ImpulseLoadingTest, BytesAfterTheSamplesAreNotRead)
{
    const std::vector<std::vector<float>> vChannels = Recording(2, 10000, 44100.0);
    const std::vector<float> vInterleaved = Interleave(vChannels);
    struct Case {
        const char* pFile;
        Bytes bytes;
    };
    const Case cases[] = {{"Tail.wav", FloatWav(2, 44100, vInterleaved)},
                          {"Tail.aif", Pcm16Aiff(2, 44100.0, vInterleaved)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pFile);
        const std::string sPath = Write(std::string("Cabs/") + c.pFile, c.bytes);
        // The file grows but its chunk sizes do not, so the zeros lie outside the sample data.
        std::filesystem::resize_file(sPath, c.bytes.Size() + (uint64_t(400) << 20));
        const uint64_t uBefore = BytesRead();
        // The difference taken below needs a real counter value, so the test stops here on
        // UINT64_MAX.
        ASSERT_NE(uBefore, UINT64_MAX);
        const Impulse impulse = m_pLibrary->GetImpulse(48000.0f, FilePath(String(sPath.c_str())), 0, kMaxLength);
        EXPECT_LT(BytesRead() - uBefore, uint64_t(4) << 20);
        // The 10000 frames become far fewer samples than the maximum, so nothing is cut, and zeros
        // taken for samples would show as extra length.
        EXPECT_EQ(impulse, WholeFileImpulse(vChannels, 44100.0f, 48000.0f));
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(ImpulseLoadingTest, RefusedImportsGiveNothingAndOneMessage)
{
    // 100 frames of five channels.
    const std::vector<float> vFive(5 * 100, 0.01f);
    // Under 12 bytes the probe refuses; a longer text goes by its extension
    // and fails in the decoder.
    Bytes shortText;
    shortText.Id("text").Id("!\n\n\n");
    Bytes longText = shortText;
    longText.Append(shortText);
    // A well-formed file whose data chunk holds no samples, which gets its own message instead of
    // a read error.
    Bytes empty = FloatWav(1, 44100, {});
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* pFile;
        Bytes bytes;
        const char* pTitle;
        const char* pText;
    };
    const Case cases[] = {
        {"Five.wav", FloatWav(5, 44100, vFive), "Channel Format Not Supported",
         "This audio file has 5 channels. Scrall only supports convolution files that are mono or stereo."},
        {"Slow.wav", FloatWav(1, 4000, std::vector<float>(100, 0.01f)), "Invalid sampling rate",
         "This audio file has a sampling rate of 4000 Hz. Scrall only supports sampling rates between 6 kHz and "
         "192 kHz."},
        {"Fast.wav", FloatWav(1, 192001, std::vector<float>(100, 0.01f)), "Invalid sampling rate",
         "This audio file has a sampling rate of 192001 Hz. Scrall only supports sampling rates between 6 kHz and "
         "192 kHz."},
        {"X.wav", shortText, "Invalid Audio File", "The format of file 'X.wav' is not supported."},
        {"Y.wav", longText, "File Read Error", "Scrall could not read the selected file."},
        {"Empty.wav", empty, "Empty File", "Scrall does not support empty convolution files."},
        {"NaN.wav", FloatWav(1, 44100, {0.1f, fNaN, 0.1f}), "File Read Error",
         "Scrall could not read the selected file."},
        // The file ends inside its format chunk.
        {"Cut.wav", FloatWav(1, 44100, std::vector<float>(100, 0.01f)).Left(30), "File Read Error",
         "Scrall could not read the selected file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pFile);
        // Cleared for each file, so the count of one below belongs to this load alone.
        Platform::MessageDialog::ClearRecordedMessages();
        const std::string sPath = Write(std::string("Cabs/") + c.pFile, c.bytes);
        EXPECT_TRUE(m_pLibrary->GetImpulse(44100.0f, FilePath(String(sPath.c_str())), 0, 8000).empty());
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].sTitle, c.pTitle);
        EXPECT_EQ(messages[0].sText, c.pText);
    }

    // The edges of the accepted rates.
    for (uint32_t uRate : {6000u, 192000u}) {
        SCOPED_TRACE(uRate);
        const std::string sPath = Write("Cabs/Edge.wav", FloatWav(1, uRate, std::vector<float>(100, 0.01f)));
        // Processing at the file's own rate keeps resampling out of the check. The upper edge is
        // sharp: 192000 Hz loads while 192001 Hz is refused above.
        EXPECT_EQ(m_pLibrary->GetImpulse(float(uRate), FilePath(String(sPath.c_str())), 0, 8000).size(), 1u);
    }

    // With the editor closed the refusal is silent.
    m_bEditorOpen = false;
    Platform::MessageDialog::ClearRecordedMessages();
    // Five.wav is still there from the loop above, where it raised a message with the editor open.
    EXPECT_TRUE(m_pLibrary->GetImpulse(44100.0f, FilePath(String((m_root + "Cabs/Five.wav").c_str())), 0, 8000)
                    .empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ImpulseLoadingTest, MicTypeChoosesTheVariantFileOfACompleteSet)
{
    const char* const suffixes[] = {"-dynamic", "-condenser", "-ribbon"};
    // Each variant holds a single sample of its own value, 0.01, 0.02 or 0.03, which tells which
    // file was loaded. No file with the common name exists yet.
    for (int i = 0; i < 3; ++i)
        Write(std::string("Cabs/Cab") + suffixes[i] + ".WAV", FloatWav(1, 44100, {0.01f * float(i + 1)}));
    // The files were written after the library was built, so the folder is scanned again before
    // the set is used.
    m_pLibrary->RescanImpulseFolder();
    const FilePath common(String((m_root + "Cabs/Cab.WAV").c_str()));
    for (uint32_t uMic = 0; uMic < 3; ++uMic) {
        SCOPED_TRACE(uMic);
        const auto impulse = m_pLibrary->GetImpulse(44100.0f, common, uMic, 8000);
        ASSERT_EQ(impulse.size(), 1u);
        EXPECT_EQ(impulse[0], std::vector<float>{0.01f * float(uMic + 1)});
    }

    // Without the complete set the common name itself is looked for.
    std::filesystem::remove(m_root + "Cabs/Cab-condenser.WAV");
    EXPECT_TRUE(m_pLibrary->GetImpulse(44100.0f, common, 1, 8000).empty());
    Write("Cabs/Cab.WAV", FloatWav(1, 44100, {0.5f}));
    const auto impulse = m_pLibrary->GetImpulse(44100.0f, common, 1, 8000);
    ASSERT_EQ(impulse.size(), 1u);
    EXPECT_EQ(impulse[0], std::vector<float>{0.5f});
}

TEST_F(ImpulseLoadingTest, MissingModelFileIsMarkedWithoutAMessage)
{
    const std::string sPath = Write("Cabs/Gone.wav", FloatWav(1, 44100, {0.1f, 0.2f}));
    m_pLibrary->RescanImpulseFolder();
    const FilePath path = m_pLibrary->GetModelImpulsePath(2, 0);
    // Makes sure that the model at (2, 0) is the file just written; the checks of its missing mark
    // below would otherwise say nothing.
    ASSERT_EQ(path.ToString(), String(sPath.c_str()));

    // The file disappears without a rescan, so the library still lists the model and finds out
    // when it loads it.
    std::filesystem::rename(sPath, sPath + ".away");
    EXPECT_TRUE(m_pLibrary->GetImpulse(44100.0f, path, 0, 8000).empty());
    EXPECT_TRUE(m_pLibrary->GetModelInfo(2, 0).m_bMissing);
    // The editor is open here, yet nothing is shown: for a listed model the mark takes the place
    // of the message.
    EXPECT_TRUE(Messages().empty());

    std::filesystem::rename(sPath + ".away", sPath);
    // A successful load clears the mark again, with no rescan needed.
    EXPECT_EQ(m_pLibrary->GetImpulse(44100.0f, path, 0, 8000).size(), 1u);
    EXPECT_FALSE(m_pLibrary->GetModelInfo(2, 0).m_bMissing);
}

// Both files are valid, so the rate alone is at fault. The two formats answer in different shapes:
// one empty channel for the own format, no channels for an imported file. The last rate is finite
// and positive but too high, so a check for NaN and sign alone would not be enough.
TEST_F(ImpulseLoadingTest, UnusableProcessingRatesGiveNothing)
{
    const std::string sBox = Write("Cabs/A.scrallbox", BoxFile(kThreeRecords));
    const std::string sWav = Write("Cabs/A.wav", FloatWav(1, 44100, {0.1f, 0.2f}));
    for (float fRate : {std::numeric_limits<float>::quiet_NaN(), 0.0f, -44100.0f, 1.0e9f}) {
        SCOPED_TRACE(fRate);
        const auto box = m_pLibrary->GetImpulse(fRate, FilePath(String(sBox.c_str())), 0, 8000);
        ASSERT_EQ(box.size(), 1u);
        EXPECT_TRUE(box[0].empty());
        EXPECT_TRUE(m_pLibrary->GetImpulse(fRate, FilePath(String(sWav.c_str())), 0, 8000).empty());
    }
}

} // namespace
