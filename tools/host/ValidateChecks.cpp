/*
 * Drives plug-in instances through their entry the way hosts do and turns broken rules into
 * failures. Checks open instances with OpenInstance, draw values from a generator salted per
 * check, and send audio through a Stream on the processing thread while the calling thread pumps
 * the plug-in. Require throws a CheckFailure at the first broken rule, while Findings gathers
 * several and throws them together; a check that returns has passed and leaves a summary in
 * sDetail. The RunContext carries the processing thread, the seed, the strictness and the absent
 * names from check to check. GetChecks ties names and levels to the functions.
 */
#include "host/ValidateChecks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <set>

namespace Host {
namespace Validation {

namespace {

// These numbers are the layout values handed to Open and SetFormat. Checks that change the layout
// ask GetChannelCount for the channels that result; those that stay in stereo use 2.
const uint32_t kMono = 0;
const uint32_t kStereo = 1;
const uint32_t kSurround = 5;  // 5.1
const float kPeak = 0.25f;     // -12 dBFS noise
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A named setting of the product graph: a host name of the automatable list,
// or else an "Element Parameter" name of the element-parameter list.
struct NamedSetting {
    // Compared as it stands, so it must match the plug-in's spelling exactly.
    const char* m_pName;
    float m_fValue;
};

// Every module switched on, multiband paths included.
const NamedSetting kEveryModuleOn[] = {
    {"Distortion Module Bypass", 0.0f}, {"Distortion Enable Multiband", 1.0f},
    {"Box Modeler Bypass", 0.0f},       {"Delay Bypass", 0.0f},
    {"Dynamics Bypass", 0.0f},          {"Dynamics Enable Multiband", 1.0f},
    {"Primary Filter Bypass", 0.0f},    {"Secondary Filter Bypass", 0.0f},
    {"Limiter On", 1.0f},
};

// Settings under which the plug-in reports latency.
const NamedSetting kLimiterLookahead[] = {{"Limiter On", 1.0f}, {"Limiter Zero Latency", 0.0f}};
// CheckLatency uses such a list only if every name in it was found, since a partly applied one
// would measure another case.
const NamedSetting kOversampledDistortion[] = {{"Distortion Module Bypass", 0.0f},
                                               {"Distortion Enable Multiband", 1.0f},
                                               {"Distortion Oversampling", 1.0f}};

// sWhy is built before the call even when bHolds is true. A bare error string may be filled in by
// the condition of the same call, as it is bound by reference; a text put together from it must
// wait until the condition has run, as in OpenInstance. It throws on the calling thread, so jobs
// for the processing thread store their result and leave Require to the caller.
void Require(bool bHolds, const std::string& sWhy)
{
    if (!bHolds)
        throw CheckFailure(sWhy);
}

// Collects every broken expectation of a check, to report them together.
class Findings {
public:
    void Expect(bool bHolds, const std::string& sWhat)
    {
        if (!bHolds)
            m_vFailed.push_back(sWhat);
    }
    // Shows the first six findings and counts the rest: eight give six texts joined by semicolons,
    // then "; and 2 more". The list is not cleared, but a check goes on after this call only when
    // it was empty.
    void ThrowIfAny() const
    {
        if (m_vFailed.empty())
            return;
        std::string sText;
        for (size_t i = 0; i < m_vFailed.size() && i < 6; ++i)
            sText += (i == 0 ? "" : "; ") + m_vFailed[i];
        if (m_vFailed.size() > 6)
            sText += "; and " + std::to_string(m_vFailed.size() - 6) + " more";
        throw CheckFailure(sText);
    }

private:
    std::vector<std::string> m_vFailed;
};

// %g keeps six significant digits and drops trailing zeros, so 0.25 prints as 0.25; NaN and
// infinities also come out as text.
std::string Text(float fValue)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(fValue));
    return buffer;
}

// 44100 gives "44.1 kHz" and 48000 gives "48 kHz".
std::string RateText(float fRate)
{
    return Text(fRate / 1000.0f) + " kHz";
}

std::string LayoutText(uint32_t uConfig)
{
    return uConfig == kMono ? "mono" : uConfig == kStereo ? "stereo" : uConfig == kSurround ? "5.1" : "config " + std::to_string(uConfig);
}

// The generator depends on the run's seed and the salt alone, not on what ran before. A check
// therefore draws the same values run by itself with --check as in a full run, provided it keeps a
// salt of its own and the strictness is the same.
std::mt19937 MakeRandom(const RunContext& run, uint32_t uSalt)
{
    std::seed_seq seed{run.m_uSeed, uSalt};
    return std::mt19937(seed);
}

// Answers an opened instance or throws, so callers need no null test. The caller owns it; a Stream
// on it has to be declared after it, so that the stream is destroyed first.
std::unique_ptr<PluginUnderTest> OpenInstance(RunContext& run, float fRate, uint32_t uConfig)
{
    auto pPlugin = std::make_unique<PluginUnderTest>(run.m_sBundle, run.m_faults);
    std::string error;
    // The message is built only after the call has filled in the reason.
    const bool bOpened = pPlugin->Open(fRate, uConfig, error);
    Require(bOpened, error + " (" + RateText(fRate) + ", " + LayoutText(uConfig) + ")");
    return pPlugin;
}

// [UI] Runs the job on the processing thread while this thread pumps the plug-in.
void OnProcessing(RunContext& run, PluginUnderTest& plugin, const std::function<void()>& job)
{
    // The job and the caller share variables by reference, and callers read the results as soon as
    // this returns, so they rely on Run coming back only once the job has ended.
    run.m_processing.Run(job, [&plugin] {
        plugin.Pump();
        return uint32_t(10);
    });
}

// [UI] Processes the audio in host blocks on the processing thread.
void ProcessAudio(RunContext& run, PluginUnderTest& plugin, Stream& stream, Audio& audio, uint32_t uBlock,
                  const std::string& sWhere)
{
    int32_t iResult = 0;
    // Audio without channels has no first channel to ask for its length and counts as 0 frames.
    // The output replaces the input in audio, which is why callers examine the same object
    // afterwards.
    OnProcessing(run, plugin, [&] { iResult = stream.Process(audio, 0, audio.empty() ? 0 : audio[0].size(), uBlock); });
    Require(iResult == 0, "processing answered " + std::to_string(iResult) + " (" + sWhere + ")");
}

// FindBadSample answers an empty text when it finds nothing; otherwise its text and the case in
// sWhere make up the message.
void RequireClean(const Audio& audio, const std::string& sWhere)
{
    const std::string sBad = FindBadSample(audio);
    Require(sBad.empty(), "output has " + sBad + " (" + sWhere + ")");
}

// The position in the answered list is the index that GetParam and SetParam take, for the list
// that bElement chooses.
std::vector<ParamInfo> ReadParams(PluginUnderTest& plugin, bool bElement)
{
    std::vector<ParamInfo> vParams;
    std::string error;
    Require(plugin.ReadParams(bElement, vParams, error), error);
    return vParams;
}

// An empty chunk is no error here, so callers that cut bytes off must look at its size first.
std::vector<uint8_t> SaveState(PluginUnderTest& plugin)
{
    std::vector<uint8_t> vChunk;
    std::string error;
    Require(plugin.SaveState(vChunk, error), error);
    return vChunk;
}

// Both bounds belong to the range. isfinite turns down NaN, and also an infinite value that an
// infinite bound would let through.
bool InRange(const ParamInfo& param, float fValue)
{
    return std::isfinite(fValue) && fValue >= param.m_fMin && fValue <= param.m_fMax;
}

// [UI] Sets the named settings that exist; the others are noted as absent.
// Answers how many were set.
size_t ApplyNamed(RunContext& run, PluginUnderTest& plugin, const NamedSetting* pSettings, size_t uCount)
{
    const std::vector<ParamInfo> vHost = ReadParams(plugin, false);
    const std::vector<ParamInfo> vElement = ReadParams(plugin, true);
    size_t uApplied = 0;
    for (size_t i = 0; i < uCount; ++i) {
        const std::string sName = pSettings[i].m_pName;
        const auto byName = [&sName](const ParamInfo& param) { return param.m_sName == sName; };
        const auto itHost = std::find_if(vHost.begin(), vHost.end(), byName);
        const auto itElement = std::find_if(vElement.begin(), vElement.end(), byName);
        int32_t iResult = 0;
        // The automatable list goes first; an element parameter is set only when that list lacks
        // the name. The distance from begin() is the parameter's index.
        if (itHost != vHost.end())
            iResult = plugin.SetParam(false, uint32_t(itHost - vHost.begin()), pSettings[i].m_fValue);
        else if (itElement != vElement.end())
            iResult = plugin.SetParam(true, uint32_t(itElement - vElement.begin()), pSettings[i].m_fValue);
        else {
            // Several checks and layouts can miss the same name, so it is added once. An absent
            // name does not fail the check here; Validate reports the list after the last check.
            if (std::find(run.m_vAbsent.begin(), run.m_vAbsent.end(), sName) == run.m_vAbsent.end())
                run.m_vAbsent.push_back(sName);
            continue;
        }
        Require(iResult == 0, "setting \"" + sName + "\" answered " + std::to_string(iResult));
        ++uApplied;
    }
    plugin.Pump();
    // Callers compare this with 0 or with the length of the list to learn whether the case they
    // asked for came about.
    return uApplied;
}

// Takes the length from the array type; a list held as a pointer needs the overload with a count.
template <size_t N>
size_t ApplyNamed(RunContext& run, PluginUnderTest& plugin, const NamedSetting (&settings)[N])
{
    return ApplyNamed(run, plugin, settings, N);
}

// [UI] Random values on every parameter kept in the state chunk.
void Randomise(PluginUnderTest& plugin, const std::vector<ParamInfo>& vParams, bool bElement, std::mt19937& random)
{
    // The index also counts the skipped parameters, since it must stay the position in the full
    // list. Nothing is drawn for those, so two generators in the same state give two instances the
    // same values for the same list.
    for (uint32_t i = 0; i < vParams.size(); ++i) {
        if (vParams[i].m_uPersistence != 0)
            continue;
        const int32_t iResult = plugin.SetParam(bElement, i, RandomValue(vParams[i], random));
        Require(iResult == 0, "setting \"" + vParams[i].m_sName + "\" answered " + std::to_string(iResult));
    }
    plugin.Pump();
}

// --- protocol -----------------------------------------------------------------------

void CheckProtocol(RunContext& run, std::string& sDetail)
{
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    Findings findings;
    uint32_t uCount = 0;
    uint32_t uElementCount = 0;
    // Required and not just collected, because the steps below size their buffers and choose their
    // indexes by these counts.
    Require(plugin.Call(8, 1, &uCount) == 0 && plugin.Call(12, 1, &uElementCount) == 0,
            "the parameter counts cannot be read");
    // Bounds the memory asked for below, which is uTotal + 1 records.
    Require(uCount <= kMaxParameters && uElementCount <= kMaxParameters,
            "the parameter counts " + std::to_string(uCount) + " and " + std::to_string(uElementCount) +
                " are not plausible");

    unsigned char scratch[64] = {};
    struct RawCase {
        const char* m_pWhat;
        int32_t iMagic;
        uint32_t uSelector;
        uint32_t uThread;
        bool bInstance;
        bool bBlock;
        int32_t iExpected;
    };
    // Where a row breaks several rules, the answer of the first one tested is expected: the third
    // has a wrong magic, selector 39, thread 7, no instance and no block, and must still answer 1.
    // A bad selector answers 3, a lacking instance 4 and a lacking block 5. Selector 22 comes with
    // thread 0, as from thread 1 it would answer 2.
    const RawCase kRaw[] = {
        {"magic 1061, selector 0", 1061, 0, 1, false, true, 1},
        {"magic 1061, selector 8", 1061, 8, 1, true, true, 1},
        {"magic 1061, selector 39", 1061, 39, 7, false, false, 1},
        {"selector 39", 1062, 39, 1, true, true, 3},
        {"selector 8 without an instance", 1062, 8, 1, false, true, 4},
        {"selector 38 without an instance", 1062, 38, 1, false, true, 4},
        {"selector 8 without a block", 1062, 8, 1, true, false, 5},
        {"selector 22 without a block", 1062, 22, 0, true, false, 5},
        {"selector 31 without a block", 1062, 31, 1, true, false, 5},
    };
    for (const RawCase& c : kRaw) {
        const int32_t iResult = plugin.CallRaw(c.iMagic, c.uSelector, c.uThread, c.bInstance, c.bBlock ? scratch : nullptr);
        findings.Expect(iResult == c.iExpected, std::string(c.m_pWhat) + " answered " + std::to_string(iResult) +
                                                    ", not " + std::to_string(c.iExpected));
    }

    // The wrong threads, with blocks that would be harmless if they ran.
    std::mt19937 random = MakeRandom(run, 1);
    Audio audio = MakeAudio(2, 64, kPeak, random);
    Stream stream(plugin);
    float* pointers[2] = {audio[0].data(), audio[1].data()};
    // The frame count sits at byte 0 of the record and the address of the channel pointers at byte
    // 8. The record keeps only that address, so pointers and audio must last until the call is
    // over.
    Put<uint32_t>(stream.GetRecord(), 0, 64);
    Put<float* const*>(stream.GetRecord(), 8, pointers);
    int32_t iResult = plugin.Call(22, 1, stream.GetRecord());
    findings.Expect(iResult == 2, "processing from thread 1 answered " + std::to_string(iResult));
    std::vector<unsigned char> editor(1024, 0);
    Put<uint32_t>(editor.data(), 0, 1);  // close: nothing to harm
    // Editor requests belong to thread 1, so the processing thread's number and a foreign one must
    // both answer 2.
    for (uint32_t uThread : {0u, 2u}) {
        iResult = plugin.Call(28, uThread, editor.data());
        findings.Expect(iResult == 2, "an editor request from thread " + std::to_string(uThread) + " answered " +
                                          std::to_string(iResult));
    }

    // A 0-frame block reads nothing: null channels and context.
    int32_t iZero = -1;
    int32_t iAfter = -1;
    std::vector<unsigned char> empty(kProcessRecordSize, 0);
    // Both calls go in one job, so the ordinary block follows the empty one directly. The starting
    // values of -1 cannot pass for the expected 0 if a call is not made.
    OnProcessing(run, plugin, [&] {
        iZero = plugin.Call(22, 0, empty.data());
        iAfter = stream.Process(audio, 0, 64, 64);
    });
    findings.Expect(iZero == 0, "a 0-frame block answered " + std::to_string(iZero));
    findings.Expect(iAfter == 0 && FindBadSample(audio).empty(), "processing after a 0-frame block failed");

    // Counts one short and indexes past the end, with nothing written.
    for (bool bElement : {false, true}) {
        const uint32_t uTotal = bElement ? uElementCount : uCount;
        const size_t uSize = bElement ? kElementInfoSize : kParamInfoSize;
        const char* pList = bElement ? "element" : "automatable";
        // One record more than the plug-in has, so the buffer is never empty and a plug-in that
        // ignores the count still writes into memory held here. The 0xA5 filling makes such a
        // write show in the comparison with untouched.
        std::vector<unsigned char> records(size_t(uTotal + 1) * uSize, 0xA5);
        const std::vector<unsigned char> untouched = records;
        unsigned char request[16] = {};
        // With 10 parameters the request says 9. With none there is no count one short, so 1 is
        // sent, which is just as wrong.
        Put<uint32_t>(request, 0, uTotal == 0 ? 1 : uTotal - 1);
        Put<void*>(request, 8, records.data());
        iResult = plugin.Call(bElement ? 13 : 9, 1, request);
        findings.Expect(iResult == 6, std::string("an ") + pList + " info count one short answered " +
                                          std::to_string(iResult));
        findings.Expect(records == untouched, std::string("an ") + pList + " info count one short wrote records");
        float fValue = 0.0f;
        // The last index is uTotal - 1, so uTotal is the first that must answer 6.
        iResult = plugin.GetParam(bElement, uTotal, fValue);
        findings.Expect(iResult == 6, std::string("reading ") + pList + " index " + std::to_string(uTotal) +
                                          " (past the end) answered " + std::to_string(iResult));
        iResult = plugin.SetParam(bElement, uTotal, 0.0f);
        findings.Expect(iResult == 6, std::string("setting ") + pList + " index " + std::to_string(uTotal) +
                                          " (past the end) answered " + std::to_string(iResult));
    }

    // State chunks of the wrong length and an unknown sub-type.
    std::vector<uint8_t> vChunk = SaveState(plugin);
    // The bytes before the added one are the plug-in's own, so the length alone has to make it
    // refuse the chunk.
    std::vector<uint8_t> vLonger = vChunk;
    vLonger.push_back(0);
    bool bRefused = false;
    std::string error;
    Require(plugin.LoadState(vLonger, bRefused, error), error);
    findings.Expect(bRefused, "a state chunk one byte longer than its elements was loaded");
    // An empty chunk cannot be one byte short: size() - 1 would wrap to a huge length.
    if (!vChunk.empty()) {
        std::vector<uint8_t> vShort(vChunk.size() - 1, 0);
        unsigned char record[kStateRecordSize] = {};
        // Sub-type 2 saves, with the buffer's length at byte 8 and its address at byte 16. The
        // call answers 0 even when saving fails; the failure shows as a non-zero byte 4, so both
        // are tested.
        Put<uint32_t>(record, 0, 2);
        Put<uint32_t>(record, 8, uint32_t(vShort.size()));
        Put<void*>(record, 16, vShort.data());
        iResult = plugin.Call(31, 1, record);
        findings.Expect(iResult == 0 && record[4] != 0, "saving into a buffer one byte short did not fail");
    }
    unsigned char record[kStateRecordSize] = {};
    Put<uint32_t>(record, 0, 5);
    iResult = plugin.Call(31, 1, record);
    findings.Expect(iResult == 6, "state sub-type 5 answered " + std::to_string(iResult));
    findings.ThrowIfAny();
    sDetail = "magic, selector, instance, block and thread rules, info counts, state lengths";
}

// --- description ---------------------------------------------------------------------

void ExpectSaneParams(Findings& findings, const std::vector<ParamInfo>& vParams, const char* pList)
{
    std::set<std::string> names;
    for (size_t i = 0; i < vParams.size(); ++i) {
        const ParamInfo& p = vParams[i];
        const std::string sWho = std::string(pList) + " parameter " + std::to_string(i) +
                                 (p.m_sName.empty() ? "" : " \"" + p.m_sName + "\"");
        findings.Expect(!p.m_sName.empty(), sWho + " has no name");
        // insert answers false for a name already in the set, so the second owner of a name is
        // reported and not the first. Nameless parameters are left out, having been reported just
        // above.
        findings.Expect(p.m_sName.empty() || names.insert(p.m_sName).second, sWho + " has the name of another");
        findings.Expect(p.m_uKind <= 2, sWho + " has kind " + std::to_string(p.m_uKind));
        findings.Expect(p.m_uPersistence <= 2, sWho + " has persistence " + std::to_string(p.m_uPersistence));
        findings.Expect(p.m_uHostNumber <= 25, sWho + " has host number " + std::to_string(p.m_uHostNumber));
        const bool bFinite = std::isfinite(p.m_fMin) && std::isfinite(p.m_fMax) && std::isfinite(p.m_fDefault);
        findings.Expect(bFinite, sWho + " has a range or default that is not finite");
        // A range that is not finite has its finding already. Comparing it could add a second one,
        // since comparisons with NaN are false.
        findings.Expect(!bFinite || (p.m_fMin <= p.m_fDefault && p.m_fDefault <= p.m_fMax),
                        sWho + " has the default " + Text(p.m_fDefault) + " outside " + Text(p.m_fMin) + " to " +
                            Text(p.m_fMax));
        // A flag must run from exactly 0 to 1 and start at one of the two ends.
        if (p.m_uKind == 1)
            findings.Expect(p.m_fMin == 0.0f && p.m_fMax == 1.0f && (p.m_fDefault == 0.0f || p.m_fDefault == 1.0f),
                            sWho + " is a flag with range " + Text(p.m_fMin) + " to " + Text(p.m_fMax));
        if (p.m_uKind == 2 && bFinite) {
            findings.Expect(p.m_fMin == std::floor(p.m_fMin) && p.m_fMax == std::floor(p.m_fMax) &&
                                p.m_fDefault == std::floor(p.m_fDefault),
                            sWho + " is an enumeration with indexes that are not whole");
            if (!p.m_sValueNames.empty()) {
                // Names are parted by tabs, so three tabs mean four names, which fit a range of 0
                // to 3 (3 - 0 + 1 = 4). An enumeration without names is let through by the test
                // above.
                const size_t uNames = size_t(std::count(p.m_sValueNames.begin(), p.m_sValueNames.end(), '\t')) + 1;
                findings.Expect(double(uNames) == double(p.m_fMax) - double(p.m_fMin) + 1.0,
                                sWho + " has " + std::to_string(uNames) + " value names for its range");
            }
        }
        if (p.m_uKind != 2)
            findings.Expect(p.m_sValueNames.empty(), sWho + " has value names but is no enumeration");
    }
}

void CheckDescription(RunContext& run, std::string& sDetail)
{
    // Loaded but not opened: the description has to be readable before there is an instance.
    auto pPlugin = std::make_unique<PluginUnderTest>(run.m_sBundle, run.m_faults);
    std::string error;
    Require(pPlugin->Load(error), error);
    Description description;
    const int32_t iResult = pPlugin->Describe(description);
    Require(iResult == 0, "describing the product answered " + std::to_string(iResult));
    Findings findings;
    const std::pair<const char*, const std::string*> kNames[] = {
        {"maker name", &description.m_sMakerName},     {"maker company name", &description.m_sMakerCompanyName},
        {"short name", &description.m_sShortName},     {"product name", &description.m_sProductName},
        {"full name", &description.m_sFullName},       {"version text", &description.m_sVersionText},
    };
    for (const auto& name : kNames)
        findings.Expect(!name.second->empty(), std::string("the ") + name.first + " is empty");
    findings.Expect(description.m_iVersionNumber > 0, "the version number is not positive");
    findings.Expect(description.m_iEditorWidth > 0 && description.m_iEditorHeight > 0,
                    "the editor size is " + std::to_string(description.m_iEditorWidth) + " x " +
                        std::to_string(description.m_iEditorHeight));
    // Reports a broken description before any instance is opened. Getting past this line means
    // that findings is empty and can be used again.
    findings.ThrowIfAny();

    // The new instance is opened before the assignment destroys the old object, so both exist for
    // a moment.
    pPlugin = OpenInstance(run, 48000.0f, kStereo);
    const std::vector<ParamInfo> vHost = ReadParams(*pPlugin, false);
    const std::vector<ParamInfo> vElement = ReadParams(*pPlugin, true);
    ExpectSaneParams(findings, vHost, "automatable");
    ExpectSaneParams(findings, vElement, "element");
    // Nothing has been set yet, so this holds the values a fresh instance starts with against the
    // ranges it reports.
    for (bool bElement : {false, true}) {
        const std::vector<ParamInfo>& vParams = bElement ? vElement : vHost;
        for (uint32_t i = 0; i < vParams.size(); ++i) {
            float fValue = 0.0f;
            const int32_t iRead = pPlugin->GetParam(bElement, i, fValue);
            findings.Expect(iRead == 0 && InRange(vParams[i], fValue),
                            "\"" + vParams[i].m_sName + "\" reads " + Text(fValue) + " (result " +
                                std::to_string(iRead) + ")");
        }
    }
    findings.Expect(vElement.size() >= vHost.size(), "fewer element parameters than automatable ones");
    findings.ThrowIfAny();
    sDetail = "\"" + description.m_sFullName + "\" " + description.m_sVersionText + ", " +
              std::to_string(vHost.size()) + " automatable and " + std::to_string(vElement.size()) +
              " element parameters";
}

// --- open and close --------------------------------------------------------------------

void CheckOpenClose(RunContext& run, std::string& sDetail)
{
    std::mt19937 random = MakeRandom(run, 3);
    const int kRounds = 20;
    // Rounds alternate between 48 and 44.1 kHz, so an instance never gets the rate of the one
    // before it. The instance is closed at the end of its round, after the stream and audio
    // declared below it are gone.
    for (int i = 0; i < kRounds; ++i) {
        auto pPlugin = OpenInstance(run, i % 2 == 0 ? 48000.0f : 44100.0f, kStereo);
        Stream stream(*pPlugin);
        Audio audio = MakeAudio(2, 4 * 512, kPeak, random);
        ProcessAudio(run, *pPlugin, stream, audio, 512, "round " + std::to_string(i + 1));
        RequireClean(audio, "round " + std::to_string(i + 1));
    }

    // Two at once, A and B, with C beside A as its reference: B's settings
    // must not reach A.
    auto pA = OpenInstance(run, 48000.0f, kStereo);
    auto pB = OpenInstance(run, 48000.0f, kStereo);
    auto pC = OpenInstance(run, 48000.0f, kStereo);
    // Only B gets random settings; A and C stay at the defaults, so C shows what A should give.
    Randomise(*pB, ReadParams(*pB, false), false, random);
    Stream streamA(*pA), streamB(*pB), streamC(*pC);
    const size_t uFrames = 48000 / 2;
    Audio input = MakeAudio(2, uFrames, kPeak, random);
    // Three copies of one input, since processing overwrites what it is given.
    Audio a = input, b = input, c = input;
    int32_t iResult = 0;
    // The instances take turns block by block, with B between A and C, so that state shared by
    // mistake has many chances to show. The last of the 47 blocks has 24000 - 46 * 512 = 448
    // frames.
    OnProcessing(run, *pA, [&] {
        for (size_t uStart = 0; uStart < uFrames && iResult == 0; uStart += 512) {
            const size_t uEnd = std::min(uFrames, uStart + 512);
            iResult = streamA.Process(a, uStart, uEnd, 512);
            if (iResult == 0)
                iResult = streamB.Process(b, uStart, uEnd, 512);
            if (iResult == 0)
                iResult = streamC.Process(c, uStart, uEnd, 512);
        }
    });
    Require(iResult == 0, "processing three instances at once answered " + std::to_string(iResult));
    RequireClean(a, "instance A");
    RequireClean(b, "instance B");
    double dWorst = 0.0;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < uFrames; ++i)
            dWorst = std::max(dWorst, std::fabs(double(a[ch][i]) - double(c[ch][i])));
    Require(dWorst <= 1e-6, "two instances with the same settings differ by " + std::to_string(dWorst) +
                                " while a third one runs other settings");
    sDetail = std::to_string(kRounds) + " rounds, then three instances at once";
}

// --- process records --------------------------------------------------------------------

void CheckProcessRecords(RunContext& run, std::string& sDetail)
{
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    std::mt19937 random = MakeRandom(run, 4);
    Stream stream(plugin);
    Audio bus = MakeAudio(2, 4096, kPeak, random);
    float* busPointers[2] = {bus[0].data(), bus[1].data()};

    // Side-chain buses: real ones, null bus pointers and empty buses mixed.
    for (uint32_t uBuses : {0u, 1u, 2u, 5u, 16u}) {
        unsigned char* pRecord = stream.GetRecord();
        // The bus count is at byte 24, the bus pointers start at 160 with 8 bytes each, and the
        // channel counts at 288 with 4 bytes each: sixteen pointers end right at 288.
        Put<uint32_t>(pRecord, 24, uBuses);
        for (uint32_t b = 0; b < kMaxSidechains; ++b) {
            // b % 3 picks the kind of bus: 0 is a real stereo bus, 1 claims two channels but has a
            // null pointer, 2 has a pointer but no channels. Five buses are thus real, null,
            // empty, real, null. Entries past uBuses are written as null and 0, since the stream's
            // record is used again from run to run.
            const bool bUsed = b < uBuses;
            Put<float**>(pRecord, 160 + 8 * b, bUsed && b % 3 != 1 ? busPointers : nullptr);
            Put<uint32_t>(pRecord, 288 + 4 * b, bUsed && b % 3 != 2 ? 2 : 0);
        }
        const std::string sWhere = std::to_string(uBuses) + " side-chain buses";
        Audio audio = MakeAudio(2, 4096, kPeak, random);
        ProcessAudio(run, plugin, stream, audio, 512, sWhere);
        RequireClean(audio, sWhere);
    }
    // The same stream serves the musical contexts below, which are to run without side chains.
    Put<uint32_t>(stream.GetRecord(), 24, 0);

    // Musical contexts a host may really send.
    struct ContextCase {
        const char* m_pWhat;
        double m_dTempo;
        uint32_t m_uTransport;
        uint32_t m_uPositionGiven;
        uint32_t m_uNumerator;
    };
    // Each case differs in one field from tempo 120, transport 2, position given and numerator 4,
    // so a failure points at that field.
    const ContextCase kContexts[] = {
        {"tempo 0", 0.0, 2, 1, 4},        {"tempo -120", -120.0, 2, 1, 4},
        {"tempo NaN", double(kNaN), 2, 1, 4}, {"transport state 7", 120.0, 7, 1, 4},
        {"no position", 120.0, 2, 0, 4},  {"time signature 0/4", 120.0, 2, 1, 0},
    };
    for (const ContextCase& c : kContexts) {
        unsigned char* pContext = stream.GetContext();
        Put<double>(pContext, 0, c.m_dTempo);
        Put<uint32_t>(pContext, 8, c.m_uTransport);
        Put<uint32_t>(pContext, 12, c.m_uNumerator);
        Put<uint32_t>(pContext, 32, c.m_uPositionGiven);
        // Of the 2048 frames, blocks of 17 make 120 whole ones and a last one of 8 frames, while
        // blocks of 512 come out even.
        for (uint32_t uBlock : {17u, 512u}) {
            const std::string sWhere = std::string(c.m_pWhat) + ", blocks of " + std::to_string(uBlock);
            Audio audio = MakeAudio(2, 2048, kPeak, random);
            ProcessAudio(run, plugin, stream, audio, uBlock, sWhere);
            RequireClean(audio, sWhere);
        }
        // The context stays in the stream, so the plain values go back once the case is done.
        Put<double>(pContext, 0, 120.0);
        Put<uint32_t>(pContext, 8, 2);
        Put<uint32_t>(pContext, 12, 4);
        Put<uint32_t>(pContext, 32, 1);
    }
    sDetail = "0 to 16 side-chain buses, null bus pointers, empty buses, odd musical contexts";
}

// --- processing --------------------------------------------------------------------------

void CheckProcessing(RunContext& run, std::string& sDetail)
{
    // Level 5 widens rates, blocks and layouts, and level 7 adds a second pass with the modules
    // on. That makes 1 x 4 x 1 = 4 runs below 5, 4 x 6 x 3 = 72 from 5, and 144 from 7 if the
    // plug-in knows at least one of the names.
    const bool bFull = run.m_iStrictness >= 5;
    const bool bModules = run.m_iStrictness >= 7;
    const std::vector<float> vRates = bFull ? std::vector<float>{44100.0f, 48000.0f, 96000.0f, 192000.0f}
                                            : std::vector<float>{48000.0f};
    const std::vector<uint32_t> vBlocks = bFull ? std::vector<uint32_t>{1, 17, 64, 512, 4096, 8192}
                                                : std::vector<uint32_t>{1, 64, 512, 8192};
    const std::vector<uint32_t> vConfigs = bFull ? std::vector<uint32_t>{kMono, kStereo, kSurround}
                                                 : std::vector<uint32_t>{kStereo};
    std::mt19937 random = MakeRandom(run, 5);
    size_t uRuns = 0;
    bool bModulesRan = false;
    for (uint32_t uConfig : vConfigs) {
        for (int iSettings = 0; iSettings < (bModules ? 2 : 1); ++iSettings) {
            auto pPlugin = OpenInstance(run, vRates[0], uConfig);
            // One known name is enough for the second pass. With none it would only repeat the
            // defaults, so it is skipped and sDetail does not claim it.
            if (iSettings == 1 && ApplyNamed(run, *pPlugin, kEveryModuleOn) == 0)
                continue;
            bModulesRan |= iSettings == 1;
            Stream stream(*pPlugin);
            for (float fRate : vRates) {
                // One instance is carried through the rates, so going from one rate to the next is
                // tried as well. The first call repeats the format the instance was opened with.
                const int32_t iFormat = pPlugin->SetFormat(fRate, uConfig);
                Require(iFormat == 0, "setting " + RateText(fRate) + " answered " + std::to_string(iFormat));
                for (uint32_t uBlock : vBlocks) {
                    // At least a tenth of a second, and at least two whole blocks with 17 frames
                    // over. Blocks of 8192 at 48 kHz take 16401 frames, not 4800, and so end with
                    // a block of 17.
                    const size_t uFrames = std::max<size_t>(2 * size_t(uBlock) + 17, size_t(fRate / 10.0f));
                    Audio audio = MakeAudio(pPlugin->GetChannelCount(), uFrames, kPeak, random);
                    const std::string sWhere = RateText(fRate) + ", " + LayoutText(uConfig) + ", blocks of " +
                                               std::to_string(uBlock) +
                                               (iSettings == 1 ? ", every module on" : ", defaults");
                    ProcessAudio(run, *pPlugin, stream, audio, uBlock, sWhere);
                    RequireClean(audio, sWhere);
                    ++uRuns;
                }
            }
        }
    }
    sDetail = std::to_string(uRuns) + " runs: " + std::to_string(vRates.size()) + " rates, " +
              std::to_string(vBlocks.size()) + " block sizes, " + std::to_string(vConfigs.size()) + " layouts" +
              (bModulesRan ? ", defaults and every module on" : ", defaults");
}

// --- silence ----------------------------------------------------------------------------

int32_t ReadLatency(RunContext& run, PluginUnderTest& plugin, Stream& stream)
{
    // A block first: the processing call recomputes a pending latency.
    std::mt19937 unused(1);
    // A peak of 0 makes this silence, so that the block feeds no sound into the measurement that
    // follows; the generator's values do not matter then.
    Audio audio = MakeAudio(plugin.GetChannelCount(), 512, 0.0f, unused);
    int32_t iProcess = 0;
    int32_t iRead = 0;
    int32_t iLatency = 0;
    OnProcessing(run, plugin, [&] {
        iProcess = stream.Process(audio, 0, 512, 512);
        iRead = plugin.Call(18, 0, &iLatency);
    });
    Require(iProcess == 0 && iRead == 0, "reading the latency failed");
    // Callers use the latency as an unsigned frame count, so a negative one must stop here. The
    // upper limit of ten seconds, 480000 samples at 48 kHz, also bounds the audio they allocate.
    Require(iLatency >= 0 && iLatency < int32_t(plugin.GetRate() * 10.0f),
            "the latency is " + std::to_string(iLatency) + " samples");
    return iLatency;
}

void CheckSilence(RunContext& run, std::string& sDetail)
{
    const bool bModules = run.m_iStrictness >= 8;
    const float fRate = 48000.0f;
    const double dTailSeconds = bModules ? 4.0 : 2.0;
    std::mt19937 random = MakeRandom(run, 6);
    bool bModulesRan = false;
    for (int iSettings = 0; iSettings < (bModules ? 2 : 1); ++iSettings) {
        auto pPlugin = OpenInstance(run, fRate, kStereo);
        if (iSettings == 1 && ApplyNamed(run, *pPlugin, kEveryModuleOn) == 0)
            break;
        bModulesRan |= iSettings == 1;
        Stream stream(*pPlugin);
        const size_t uLatency = size_t(ReadLatency(run, *pPlugin, stream));
        // Silence, a burst of noise, then silence for the tail and one second more.
        const size_t uSecond = size_t(fRate);
        // The noise runs from frame 48000 to 72000. With the 2 s tail and a latency of L, silence
        // is due again from frame 168000 + L, and the audio ends 48000 frames later.
        const size_t uBurstEnd = uSecond + uSecond / 2;
        const size_t uQuietFrom = uBurstEnd + uLatency + size_t(dTailSeconds * fRate);
        const size_t uFrames = uQuietFrom + uSecond;
        Audio audio = MakeAudio(2, uFrames, 0.0f, random);
        std::uniform_real_distribution<float> noise(-kPeak, kPeak);
        for (auto& channel : audio)
            for (size_t i = uSecond; i < uBurstEnd; ++i)
                channel[i] = noise(random);
        const std::string sWhere = iSettings == 1 ? "every module on" : "defaults";
        ProcessAudio(run, *pPlugin, stream, audio, 512, sWhere);
        RequireClean(audio, sWhere);
        for (size_t c = 0; c < audio.size(); ++c) {
            double dSum = 0.0;
            for (size_t i = 0; i < uFrames; ++i) {
                // The first uLatency frames are not judged, nor is the stretch from the start of
                // the burst to the end of its tail. A latency of a second or more leaves just the
                // end to judge.
                const bool bQuiet = (i >= uLatency && i < uSecond) || i >= uQuietFrom;
                if (bQuiet)
                    Require(std::fabs(audio[c][i]) < 1e-7f,
                            "sample " + Text(audio[c][i]) + " at " + Text(float(i) / fRate) + " s of channel " +
                                std::to_string(c) + " where silence was due (" + sWhere + ")");
                if (i >= uFrames - uSecond)
                    dSum += audio[c][i];
            }
            const double dMean = dSum / double(uSecond);
            // Catches a constant offset too small for the test of single samples: 5e-8 throughout
            // passes the 1e-7 limit, yet its mean is fifty times what is allowed here.
            Require(std::fabs(dMean) < 1e-9, "the last second of channel " + std::to_string(c) + " has the mean " +
                                                 std::to_string(dMean) + " (" + sWhere + ")");
        }
    }
    sDetail = "a burst of noise decays below -140 dBFS within " + Text(float(dTailSeconds)) + " s plus the latency" +
              (bModulesRan ? ", defaults and every module on" : "");
}

// [UI] Whether a UI-side change right after the step reaches the processing
// side at once. Right after a block it waits in the queue for the next one;
// after a rebuild processing no longer counts as running, so it is run at once.
bool AppliedAtOnce(RunContext& run, PluginUnderTest& plugin, Stream& stream, uint32_t uIndex, const ParamInfo& param,
                   const std::function<void()>& step)
{
    std::mt19937 unused(1);
    Audio audio = MakeAudio(plugin.GetChannelCount(), 64, 0.0f, unused);
    // Makes processing count as running, so that the change made below waits in the queue unless
    // step rebuilds the plug-in.
    ProcessAudio(run, plugin, stream, audio, 64, "before a format request");
    step();
    float fBefore = 0.0f;
    float fAfter = 0.0f;
    OnProcessing(run, plugin, [&] { plugin.GetParam(false, uIndex, fBefore, 0); });
    // Takes the end of the range that the parameter is not at, so that the change can be seen. The
    // caller must pass a parameter with m_fMin below m_fMax; with both equal the answer would be
    // true whatever happened.
    const float fValue = fBefore == param.m_fMax ? param.m_fMin : param.m_fMax;
    Require(plugin.SetParam(false, uIndex, fValue) == 0, "setting \"" + param.m_sName + "\" failed");
    OnProcessing(run, plugin, [&] { plugin.GetParam(false, uIndex, fAfter, 0); });
    // Lets a change that still waits in the queue be run, so that the next call does not find it
    // there. fAfter was read before this and keeps its value.
    audio = MakeAudio(plugin.GetChannelCount(), 64, 0.0f, unused);
    ProcessAudio(run, plugin, stream, audio, 64, "after a format request");
    return fAfter == fValue;
}

// --- format changes ---------------------------------------------------------------------

void CheckFormatChanges(RunContext& run, std::string& sDetail)
{
    std::mt19937 random = MakeRandom(run, 7);
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    // Random settings make a lost state show: at the defaults, a change that reset the parameters
    // could still compare equal.
    Randomise(plugin, ReadParams(plugin, false), false, random);
    const std::vector<uint8_t> vSaved = SaveState(plugin);
    Stream stream(plugin);
    // From 48 kHz stereo this changes the rate alone, then the layout alone, then both, and then
    // both again, back to the format the instance began with.
    const std::pair<float, uint32_t> kFormats[] = {
        {96000.0f, kStereo}, {96000.0f, kMono}, {44100.0f, kSurround}, {48000.0f, kStereo}};
    for (const auto& format : kFormats) {
        const std::string sWhere = RateText(format.first) + ", " + LayoutText(format.second);
        Audio audio = MakeAudio(plugin.GetChannelCount(), 2048, kPeak, random);
        ProcessAudio(run, plugin, stream, audio, 512, "before " + sWhere);
        const int32_t iResult = plugin.SetFormat(format.first, format.second);
        Require(iResult == 0, "changing to " + sWhere + " answered " + std::to_string(iResult));
        // The audio is made anew with the channel count asked again, because the layout may have
        // changed.
        audio = MakeAudio(plugin.GetChannelCount(), 2048, kPeak, random);
        ProcessAudio(run, plugin, stream, audio, 512, sWhere);
        RequireClean(audio, sWhere);
        bool bEqual = false;
        std::string error;
        const bool bCompared = plugin.CompareState(vSaved, bEqual, error);
        Require(bCompared, error + " (" + sWhere + ")");
        Require(bEqual, "the state changed with the change to " + sWhere);
    }

    // Sending a format the plug-in already has must not rebuild it: its output
    // goes on as if nothing had been sent.
    std::mt19937 values = MakeRandom(run, 8);
    const std::vector<ParamInfo> vParams = ReadParams(plugin, false);
    auto pReference = OpenInstance(run, 48000.0f, kStereo);
    auto pRepeated = OpenInstance(run, 48000.0f, kStereo);
    // Copied before values is drawn from, so both instances get the same random settings and a
    // difference in output comes from the repeated format.
    std::mt19937 same = values;
    Randomise(*pReference, vParams, false, values);
    Randomise(*pRepeated, vParams, false, same);
    Stream reference(*pReference), repeated(*pRepeated);
    const size_t uFrames = 16 * 512;
    Audio input = MakeAudio(2, uFrames, kPeak, random);
    Audio expected = input, seen = input;
    // Four parts of 2048 frames: both instances run the first at 48 kHz and change to 96 kHz
    // before the second. Before the third and the fourth only pRepeated is sent 96 kHz again, so a
    // rebuild could show from frame 4096 on.
    for (size_t uPart = 0; uPart < 4; ++uPart) {
        const size_t uFrom = uPart * uFrames / 4;
        const size_t uTo = uFrom + uFrames / 4;
        if (uPart == 1) {
            Require(pReference->SetFormat(96000.0f, kStereo) == 0 && pRepeated->SetFormat(96000.0f, kStereo) == 0,
                    "changing to 96 kHz failed");
        } else if (uPart >= 2) {
            Require(pRepeated->SetFormat(96000.0f, kStereo) == 0, "repeating 96 kHz failed");
        }
        int32_t iResult = 0;
        OnProcessing(run, *pReference, [&] {
            iResult = reference.Process(expected, uFrom, uTo, 512);
            if (iResult == 0)
                iResult = repeated.Process(seen, uFrom, uTo, 512);
        });
        Require(iResult == 0, "processing answered " + std::to_string(iResult));
    }
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < uFrames; ++i)
            Require(std::fabs(double(expected[c][i]) - double(seen[c][i])) <= 1e-6,
                    "the output changed at frame " + std::to_string(i) +
                        " after the same format was sent again: the plug-in rebuilt");

    // The same seen through the parameter dispatch, where the graph keeps no
    // audio that would show it: a real change is the control.
    const auto itParam = std::find_if(vParams.begin(), vParams.end(),
                                      [](const ParamInfo& p) { return p.m_uPersistence == 0 && p.m_fMax > p.m_fMin; });
    bool bObserved = false;
    if (itParam != vParams.end()) {
        const uint32_t uIndex = uint32_t(itParam - vParams.begin());
        Stream probe(*pRepeated);
        // pRepeated is at 96 kHz by now, so 48 kHz is a real change. If even that does not show,
        // this method cannot tell a rebuild from none, and the repeat is not judged by it.
        const bool bRebuildShows = AppliedAtOnce(run, *pRepeated, probe, uIndex, *itParam,
                                                 [&] { pRepeated->SetFormat(48000.0f, kStereo); });
        if (bRebuildShows) {
            bObserved = true;
            // The control has left the instance at 48 kHz, so this request repeats it, and a
            // change applied at once now means a needless rebuild.
            Require(!AppliedAtOnce(run, *pRepeated, probe, uIndex, *itParam,
                                   [&] { pRepeated->SetFormat(48000.0f, kStereo); }),
                    "sending the format the plug-in already has rebuilt it");
        }
    }
    sDetail = std::string("rate and layout changes keep the state; the same format twice rebuilds once") +
              (bObserved ? "" : " (seen in the output only)");
}

// --- latency --------------------------------------------------------------------------

// [UI] The delay of an impulse through the plug-in, or -1 when none comes out.
int32_t MeasureDelay(RunContext& run, PluginUnderTest& plugin, Stream& stream, int32_t iLatency)
{
    const size_t uAt = size_t(plugin.GetRate() / 4.0f);
    // At 48 kHz the impulse goes in at frame 12000, and the audio runs on for one second past the
    // frame where it is due to come out.
    const size_t uFrames = uAt + size_t(iLatency) + size_t(plugin.GetRate());
    std::mt19937 unused(1);
    Audio audio = MakeAudio(plugin.GetChannelCount(), uFrames, 0.0f, unused);
    for (auto& channel : audio)
        channel[uAt] = 0.5f;
    ProcessAudio(run, plugin, stream, audio, 512, "impulse");
    RequireClean(audio, "impulse");
    size_t uPeak = 0;
    float fPeak = 0.0f;
    // The strict comparison keeps the earliest of equal peaks. The impulse is put into every
    // channel, but only channel 0 is searched.
    for (size_t i = 0; i < uFrames; ++i)
        if (std::fabs(audio[0][i]) > fPeak) {
            fPeak = std::fabs(audio[0][i]);
            uPeak = i;
        }
    // A peak below 1e-4, against the 0.5 that went in, counts as nothing. Otherwise a peak at
    // frame 12064 at 48 kHz answers 64; one ahead of the impulse gives a negative number, which
    // the caller turns down too.
    if (fPeak < 1e-4f)
        return -1;
    return int32_t(uPeak) - int32_t(uAt);
}

void CheckLatency(RunContext& run, std::string& sDetail)
{
    const bool bMore = run.m_iStrictness >= 6;
    struct LatencyCase {
        const char* m_pWhat;
        const NamedSetting* m_pSettings;
        size_t m_uCount;
    };
    // A null list stands for the defaults, for which ApplyNamed is not called.
    std::vector<LatencyCase> vCases = {{"defaults", nullptr, 0}};
    if (bMore) {
        vCases.push_back({"limiter with lookahead", kLimiterLookahead, std::size(kLimiterLookahead)});
        vCases.push_back({"oversampled multiband distortion", kOversampledDistortion, std::size(kOversampledDistortion)});
    }
    const std::vector<float> vRates = bMore ? std::vector<float>{44100.0f, 48000.0f, 96000.0f}
                                            : std::vector<float>{48000.0f};
    std::string sSeen;
    for (const LatencyCase& c : vCases) {
        for (float fRate : vRates) {
            // A new instance for each case and rate, so that neither settings nor ringing sound
            // pass from one measurement to the next.
            auto pPlugin = OpenInstance(run, fRate, kStereo);
            // All names of the list are needed, unlike in CheckProcessing: with one absent the
            // combination is not the one named, so it is left out. ApplyNamed has noted the absent
            // names by then.
            if (c.m_pSettings != nullptr && ApplyNamed(run, *pPlugin, c.m_pSettings, c.m_uCount) != c.m_uCount)
                continue;
            Stream stream(*pPlugin);
            // The latency has to come first: reading it runs the block that brings a pending value
            // up to date, and MeasureDelay sizes its audio by the result.
            const int32_t iLatency = ReadLatency(run, *pPlugin, stream);
            const int32_t iDelay = MeasureDelay(run, *pPlugin, stream, iLatency);
            const std::string sWhere = std::string(c.m_pWhat) + ", " + RateText(fRate);
            Require(iDelay >= 0, "no impulse came out (" + sWhere + ")");
            // Hosts that compensate shift the audio by exactly the reported number, so a
            // difference of one sample already fails.
            Require(iDelay == iLatency, "the reported latency is " + std::to_string(iLatency) +
                                            " samples, an impulse is delayed by " + std::to_string(iDelay) + " (" +
                                            sWhere + ")");
            // The summary lists 48 kHz only, a rate that both lists of rates have; the others are
            // tested all the same.
            if (fRate == 48000.0f)
                sSeen += (sSeen.empty() ? "" : ", ") + std::string(c.m_pWhat) + " " + std::to_string(iLatency);
        }
    }
    sDetail = "reported equals measured at 48 kHz: " + sSeen;
}

// --- parameter fuzz ---------------------------------------------------------------------

void CheckParamFuzz(RunContext& run, std::string& sDetail)
{
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    Stream stream(plugin);
    std::mt19937 random = MakeRandom(run, 9);
    // Values that are not finite, far out of range, a negative zero, a denormal (1e-40 lies below
    // the smallest normal float, about 1.2e-38) and two ordinary numbers. With the two added below
    // for the parameter's own range that makes 11 per thread, 22 per parameter.
    const float kValues[] = {kNaN, kInf, -kInf, -1e30f, 1e30f, -0.0f, 1e-40f, 0.5f, -1.0f};
    size_t uCalls = 0;
    for (bool bElement : {false, true}) {
        const std::vector<ParamInfo> vParams = ReadParams(plugin, bElement);
        for (uint32_t i = 0; i < vParams.size(); ++i) {
            const ParamInfo& param = vParams[i];
            std::vector<float> vValues(std::begin(kValues), std::end(kValues));
            vValues.push_back(param.m_fMin - 1.0f);
            vValues.push_back(param.m_fMax + 1.0f);
            for (uint32_t uThread : {1u, 0u}) {
                std::string sProblem;
                // Stores the first problem and returns, because for thread 0 it runs as a
                // processing job and Require has to throw on this thread.
                const auto fuzz = [&] {
                    for (float fValue : vValues) {
                        float fBefore = 0.0f;
                        float fAfter = 0.0f;
                        plugin.GetParam(bElement, i, fBefore, uThread);
                        const int32_t iSet = plugin.SetParam(bElement, i, fValue, uThread);
                        const int32_t iGet = plugin.GetParam(bElement, i, fAfter, uThread);
                        ++uCalls;
                        const std::string sCase = "\"" + param.m_sName + "\" set to " + Text(fValue) +
                                                  " from thread " + std::to_string(uThread);
                        // What is not finite must answer 6 and leave the value alone. A finite
                        // value may be taken (0) or refused (6), but what reads back has to lie in
                        // the range: 11 sent to a parameter of 0 to 10 may answer 0 if it then
                        // reads 10.
                        if (!std::isfinite(fValue) && iSet != 6)
                            sProblem = sCase + " answered " + std::to_string(iSet) + ", not 6";
                        else if (std::isfinite(fValue) && iSet != 0 && iSet != 6)
                            sProblem = sCase + " answered " + std::to_string(iSet);
                        else if (iGet != 0 || !InRange(param, fAfter))
                            sProblem = sCase + " reads back " + Text(fAfter);
                        else if (!std::isfinite(fValue) && fAfter != fBefore)
                            sProblem = sCase + " changed the value from " + Text(fBefore) + " to " + Text(fAfter);
                        if (!sProblem.empty())
                            return;
                    }
                };
                if (uThread == 0)
                    OnProcessing(run, plugin, fuzz);
                else
                    fuzz();
                Require(sProblem.empty(), sProblem);
            }
            // Back to a sane value, and the commands drained by a block.
            plugin.SetParam(bElement, i, RandomValue(param, random));
            Audio audio = MakeAudio(2, 64, kPeak, random);
            ProcessAudio(run, plugin, stream, audio, 64, "after fuzzing \"" + param.m_sName + "\"");
            RequireClean(audio, "after fuzzing \"" + param.m_sName + "\"");
        }
    }
    sDetail = std::to_string(uCalls) + " settings out of range, NaN and infinite from both threads";
}

// --- automation --------------------------------------------------------------------------

void CheckAutomation(RunContext& run, std::string& sDetail)
{
    const double dSeconds = run.m_iStrictness >= 10 ? 4.0 : run.m_iStrictness >= 7 ? 2.0 : 1.0;
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    bool bElement = false;
    std::vector<ParamInfo> vParams = ReadParams(plugin, false);
    if (vParams.empty()) {
        // A plug-in without automatable parameters is automated through its element parameters
        // instead.
        bElement = true;
        vParams = ReadParams(plugin, true);
    }
    // pick needs this too: with an empty list its upper bound size() - 1 would wrap.
    Require(!vParams.empty(), "the plug-in has no parameters to automate");
    std::mt19937 random = MakeRandom(run, 10);
    const size_t uFrames = size_t(48000.0 * dSeconds);
    Audio audio = MakeAudio(2, uFrames, kPeak, random);
    Stream stream(plugin);
    std::string sProblem;
    size_t uChanges = 0;
    OnProcessing(run, plugin, [&] {
        std::uniform_int_distribution<size_t> pick(0, vParams.size() - 1);
        // One change per 32 frames makes 1500 changes a second. A problem is stored and ends the
        // loop, to be thrown by Require once the job is over.
        for (size_t uStart = 0; uStart < uFrames && sProblem.empty(); uStart += 32) {
            const size_t uIndex = pick(random);
            const float fValue = RandomValue(vParams[uIndex], random);
            // Sent as thread 0, since this is the processing thread; the block that follows runs
            // with the new value already sent.
            const int32_t iSet = plugin.SetParam(bElement, uint32_t(uIndex), fValue, 0);
            ++uChanges;
            if (iSet != 0)
                sProblem = "setting \"" + vParams[uIndex].m_sName + "\" to " + Text(fValue) + " answered " +
                           std::to_string(iSet);
            const int32_t iProcess = stream.Process(audio, uStart, std::min(uFrames, uStart + 32), 32);
            if (iProcess != 0)
                sProblem = "processing answered " + std::to_string(iProcess);
        }
    });
    Require(sProblem.empty(), sProblem);
    RequireClean(audio, "under automation");
    plugin.Pump();
    // Asked under both thread numbers, as a value could be right on one side and wrong on the
    // other.
    for (uint32_t i = 0; i < vParams.size(); ++i)
        for (uint32_t uThread : {1u, 0u}) {
            float fValue = 0.0f;
            const int32_t iGet = plugin.GetParam(bElement, i, fValue, uThread);
            Require(iGet == 0 && InRange(vParams[i], fValue),
                    "\"" + vParams[i].m_sName + "\" reads " + Text(fValue) + " after automation");
        }
    sDetail = std::to_string(uChanges) + " changes on " + std::to_string(vParams.size()) + " parameters over " +
              Text(float(dSeconds)) + " s";
}

// --- state ------------------------------------------------------------------------------

void CheckState(RunContext& run, std::string& sDetail)
{
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    std::mt19937 random = MakeRandom(run, 11);
    const std::vector<ParamInfo> vHost = ReadParams(plugin, false);
    const std::vector<ParamInfo> vElement = ReadParams(plugin, true);
    std::string error;
    bool bRefused = false;
    bool bEqual = false;

    Randomise(plugin, vHost, false, random);
    const std::vector<uint8_t> vSaved = SaveState(plugin);
    // Read before the settings change again, to be compared with what loading brings back.
    std::vector<float> vValues(vHost.size());
    for (uint32_t i = 0; i < vHost.size(); ++i)
        plugin.GetParam(false, i, vValues[i]);

    Randomise(plugin, vHost, false, random);
    // Element parameters are changed too, so that loading has to restore more than the automatable
    // list.
    Randomise(plugin, vElement, true, random);
    Require(plugin.CompareState(vSaved, bEqual, error), error);
    // Floats are sure to change; flags and choices may draw their old value.
    const bool bChanged = std::any_of(vHost.begin(), vHost.end(), [](const ParamInfo& p) {
        return p.m_uKind == 0 && p.m_uPersistence == 0 && p.m_fMax > p.m_fMin;
    });
    // Shows that comparing can find a difference at all; without this the equality asked for after
    // loading would prove little.
    Require(!bChanged || !bEqual, "a randomised state compares equal to the saved one");

    Require(plugin.LoadState(vSaved, bRefused, error), error);
    Require(!bRefused, "the plug-in refused its own state");
    Require(plugin.CompareState(vSaved, bEqual, error), error);
    Require(bEqual, "the loaded state does not compare equal to the chunk loaded");
    for (uint32_t i = 0; i < vHost.size(); ++i) {
        float fValue = 0.0f;
        plugin.GetParam(false, i, fValue);
        // The floats must match exactly. Parameters whose persistence is not 0 are passed over,
        // since the chunk does not keep them.
        Require(vHost[i].m_uPersistence != 0 || fValue == vValues[i],
                "\"" + vHost[i].m_sName + "\" reads " + Text(fValue) + " after loading, " + Text(vValues[i]) +
                    " was saved");
    }
    const std::vector<uint8_t> vAgain = SaveState(plugin);
    if (vAgain != vSaved) {
        // Finds the first byte that differs. If one chunk is the beginning of the other, this is
        // the length of the shorter.
        size_t uAt = 0;
        while (uAt < std::min(vAgain.size(), vSaved.size()) && vAgain[uAt] == vSaved[uAt])
            ++uAt;
        throw CheckFailure("saving again after loading differs at byte " + std::to_string(uAt) + " of " +
                           std::to_string(vSaved.size()));
    }

    // Damaged chunks: refused or loaded, and the instance goes on working.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> vBad;
    // Cutting a byte off needs at least one, since end() - 1 of an empty chunk is no valid
    // position.
    if (!vSaved.empty()) {
        vBad.emplace_back("one byte short", std::vector<uint8_t>(vSaved.begin(), vSaved.end() - 1));
        vBad.emplace_back("half", std::vector<uint8_t>(vSaved.begin(), vSaved.begin() + vSaved.size() / 2));
    }
    vBad.emplace_back("empty", std::vector<uint8_t>());
    vBad.emplace_back("four bytes", std::vector<uint8_t>(vSaved.begin(), vSaved.begin() + std::min<size_t>(4, vSaved.size())));
    std::vector<uint8_t> vLonger = vSaved;
    vLonger.resize(vSaved.size() + 100, 0xFF);
    vBad.emplace_back("100 bytes longer", vLonger);
    // The chunks before this index differ from the saved one in length and must be refused. Those
    // added after it have the right length and odd contents, so the plug-in may load or refuse
    // them. A new chunk that must be refused has to be added above this line.
    const size_t uRefusedFrom = vBad.size();
    // Level 5 gives 20 of these and level 10 gives 40. Even ones are random throughout; odd ones
    // are the good chunk with eight overwrites, which may hit the same byte twice.
    const int iRandom = 4 * run.m_iStrictness;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < iRandom; ++i) {
        std::vector<uint8_t> vChunk = vSaved;
        if (i % 2 == 0) {
            for (auto& b : vChunk)
                b = uint8_t(byte(random));
        } else {
            for (int k = 0; k < 8 && !vChunk.empty(); ++k)
                vChunk[std::uniform_int_distribution<size_t>(0, vChunk.size() - 1)(random)] = uint8_t(byte(random));
        }
        vBad.emplace_back(i % 2 == 0 ? "random bytes" : "bytes changed at random", vChunk);
    }
    Stream stream(plugin);
    for (size_t k = 0; k < vBad.size(); ++k) {
        const std::string& sWhat = vBad[k].first;
        // bCalled says whether the call itself worked, bRefused whether the plug-in turned the
        // chunk down; a damaged chunk is allowed to cause only the second.
        const bool bCalled = plugin.LoadState(vBad[k].second, bRefused, error);
        Require(bCalled, error + " (" + sWhat + ")");
        Require(k >= uRefusedFrom || bRefused, "a chunk " + sWhat + " was loaded");
        // Whatever became of the chunk, the same instance must go on processing with its values in
        // range. It is not opened anew between chunks, so a later one meets what the earlier ones
        // left behind.
        Audio audio = MakeAudio(2, 1024, kPeak, random);
        ProcessAudio(run, plugin, stream, audio, 512, "after loading a chunk " + sWhat);
        RequireClean(audio, "after loading a chunk " + sWhat);
        for (uint32_t i = 0; i < vHost.size(); ++i) {
            float fValue = 0.0f;
            plugin.GetParam(false, i, fValue);
            Require(InRange(vHost[i], fValue),
                    "\"" + vHost[i].m_sName + "\" reads " + Text(fValue) + " after loading a chunk " + sWhat);
        }
    }
    // The && runs from left to right, so bRefused is read after the load has set it.
    Require(plugin.LoadState(vSaved, bRefused, error) && !bRefused, "the good chunk no longer loads after damaged ones");
    Require(plugin.CompareState(vSaved, bEqual, error) && bEqual, "the good chunk does not compare equal after loading");
    sDetail = std::to_string(vSaved.size()) + "-byte chunk round trip, " + std::to_string(vBad.size()) +
              " damaged chunks";
}

// --- threads ----------------------------------------------------------------------------

// [any] The same random stereo block processed again and again on the
// processing thread until stopped or until a block fails, while the UI thread
// works on the instance.
struct ProcessingLoad {
    // The plug-in must outlive the load, whose stream works on it. Members are initialised in the
    // order of their declaration, so m_source has to stay above m_work, which copies it.
    ProcessingLoad(PluginUnderTest& plugin, std::mt19937& random)
        : m_source(MakeAudio(2, 256, kPeak, random)), m_work(m_source), m_stream(plugin)
    {
    }

    // The block is copied afresh each time, because processing overwrites it and the output would
    // otherwise be fed back in. A failed block ends the loop without m_bStop being set.
    void operator()()
    {
        while (!m_bStop.load() && m_sProcessing.empty()) {
            m_work = m_source;
            const int32_t iResult = m_stream.Process(m_work, 0, 256, 256);
            if (iResult != 0)
                m_sProcessing = "processing answered " + std::to_string(iResult);
            else if (!FindBadSample(m_work).empty())
                m_sProcessing = "output has " + FindBadSample(m_work);
            ++m_uBlocks;
        }
    }

    Audio m_source;
    Audio m_work;
    Stream m_stream;
    // Written by the UI thread while the job reads it, hence atomic. m_sProcessing and m_uBlocks
    // are written by the job and must be read only after Run has come back.
    std::atomic<bool> m_bStop{false};
    std::string m_sProcessing;
    size_t m_uBlocks = 0;
};

void CheckThreads(RunContext& run, std::string& sDetail)
{
    const double dSeconds = run.m_iStrictness >= 10 ? 3.0 : 1.0;
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    const std::vector<ParamInfo> vParams = ReadParams(plugin, false);
    std::mt19937 random = MakeRandom(run, 12);
    ProcessingLoad load(plugin, random);
    std::string sUI;
    size_t uOperations = 0;
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> vChunk;
    // Called repeatedly on this thread while the job runs. Once the time is up or something has
    // failed it asks the load to stop, and repeats that on later calls until the job ends.
    const auto ui = [&]() -> uint32_t {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(dSeconds) || !sUI.empty()) {
            load.m_bStop = true;
            return 10;
        }
        for (int k = 0; k < 16 && sUI.empty(); ++k, ++uOperations) {
            std::string error;
            if (!vParams.empty()) {
                // The generator serves the UI side alone by now: the load drew its block in its
                // constructor and does not keep it.
                const uint32_t uIndex = std::uniform_int_distribution<uint32_t>(0, uint32_t(vParams.size() - 1))(random);
                float fValue = 0.0f;
                // The value read back is held against the range only, not against the value just
                // set.
                if (plugin.SetParam(false, uIndex, RandomValue(vParams[uIndex], random)) != 0 ||
                    plugin.GetParam(false, uIndex, fValue) != 0 || !InRange(vParams[uIndex], fValue)) {
                    sUI = "\"" + vParams[uIndex].m_sName + "\" reads " + Text(fValue) + " while processing runs";
                    break;
                }
            }
            // Operations 0, 25, 50 and so on also save the state and load it straight back. The
            // bytes are the plug-in's own, so a refusal is a failure. uOperations runs on from
            // call to call, which keeps this spacing across the groups of 16.
            if (uOperations % 25 == 0) {
                bool bRefused = false;
                if (!plugin.SaveState(vChunk, error) || !plugin.LoadState(vChunk, bRefused, error))
                    sUI = error + " while processing runs";
                else if (bRefused)
                    sUI = "the plug-in refused its own state while processing runs";
            }
        }
        plugin.Pump();
        return 0;
    };
    // The lambda holds load by reference, as its atomic member makes it impossible to copy.
    run.m_processing.Run([&] { load(); }, ui);
    Require(load.m_sProcessing.empty(), load.m_sProcessing);
    Require(sUI.empty(), sUI);
    // Without this, a run in which nothing was processed would pass and prove nothing.
    Require(load.m_uBlocks > 0, "no block was processed");
    sDetail = std::to_string(load.m_uBlocks) + " blocks against " + std::to_string(uOperations) +
              " UI operations in " + Text(float(dSeconds)) + " s";
}

// --- editor ----------------------------------------------------------------------------

// [UI] One editor request; the record's sub-type set first.
int32_t EditorRequest(PluginUnderTest& plugin, uint32_t uSubType, std::vector<unsigned char>& vRecord)
{
    // The record carries both request and answer. Wiping it means that no old answer can be taken
    // for a new one, and that a caller must read what it needs before the next request.
    std::fill(vRecord.begin(), vRecord.end(), 0);
    Put<uint32_t>(vRecord.data(), 0, uSubType);
    return plugin.Call(28, 1, vRecord.data());
}

void CheckEditor(RunContext& run, std::string& sDetail)
{
    const int kRounds = 20;
    auto pPlugin = OpenInstance(run, 48000.0f, kStereo);
    PluginUnderTest& plugin = *pPlugin;
    std::vector<unsigned char> vRecord(80, 0);
    Require(EditorRequest(plugin, 11, vRecord) == 0, "the window-system query failed");
    // Sub-type 11 leaves its answer at byte 32, and sub-type 6, used below, the view's address at
    // byte 64; the 80 bytes hold both.
    const int32_t iWindowSystem = Get<int32_t>(vRecord.data(), 32);
    Require(iWindowSystem == 3 || iWindowSystem == 4,
            "the window system is " + std::to_string(iWindowSystem) + ", neither X11 (3) nor headless (4)");

    // The dynamics module on, so that its panel meters while it is shown.
    const std::vector<ParamInfo> vHost = ReadParams(plugin, false);
    const auto itDynamics = std::find_if(vHost.begin(), vHost.end(),
                                         [](const ParamInfo& param) { return param.m_sName == "Dynamics Bypass"; });
    // An absent name fails the check here, unlike in ApplyNamed, which only notes it.
    Require(itDynamics != vHost.end(), "there is no \"Dynamics Bypass\" parameter");
    Require(plugin.SetParam(false, uint32_t(itDynamics - vHost.begin()), 0.0f) == 0,
            "setting \"Dynamics Bypass\" failed");

    std::mt19937 random = MakeRandom(run, 13);
    ProcessingLoad load(plugin, random);
    // Each round opens the editor, lets it run for a few pumps with input,
    // and closes it; a second opening while it is open must be refused.
    std::string sUI;
    int iRound = 0;
    int iPumps = 0;
    bool bOpen = false;
    // The last round waits until the preset dialog shown at the opening has
    // appeared: the frame drops mouse events while a dialog appears.
    const auto kSettle = std::chrono::milliseconds(1000);
    std::chrono::steady_clock::time_point opened;
    // A call does one step of a round and then usually pumps, so the plug-in's run loop gets its
    // turn between steps. A round takes eight calls: one opens, six send input, one closes; the
    // last round adds the calls spent waiting. iRound, iPumps and bOpen carry the place from call
    // to call, and a failure in sUI leads to the stop branch on the next one.
    const auto ui = [&]() -> uint32_t {
        const std::string sRound = " in round " + std::to_string(iRound + 1);
        if (iRound == kRounds || !sUI.empty()) {
            load.m_bStop = true;
            return 10;
        }
        if (!bOpen) {
            const int32_t iResult = EditorRequest(plugin, 0, vRecord);
            if (iResult != 0) {
                sUI = "opening the editor answered " + std::to_string(iResult) + sRound;
                return 0;
            }
            // Set before the second opening is tried, so that after a failure there the code
            // behind Run still closes the editor.
            bOpen = true;
            if (EditorRequest(plugin, 0, vRecord) != 7)
                sUI = "a second opening of the open editor was not refused with 7" + sRound;
            else if (EditorRequest(plugin, 6, vRecord) != 0 || Get<void*>(vRecord.data(), 64) == nullptr)
                sUI = "the open editor has no view" + sRound;
            iPumps = 0;
            // Until the time has passed this branch is taken and ++iPumps is not evaluated, so the
            // count stays at 0 and the input steps start from the first afterwards.
            opened = std::chrono::steady_clock::now();
        } else if (iRound == kRounds - 1 && iPumps == 0 && std::chrono::steady_clock::now() - opened < kSettle) {
            // Pumping on.
        } else if (++iPumps < 7) {
            // Pump 1 shows the dynamics panel, which meters through pumps
            // 2 and 3; pump 4 clicks the global Bypass button (last round
            // only) and the first navigation button; pumps 5 and 6 drag the
            // mix thumb from its right end to the middle. Places from the
            // main window's layout file.
            const std::vector<std::array<int32_t, 4>> kSteps[6] = {
                {{0, 406, 528, 0}, {1, 406, 528, 0}},
                {},
                {},
                {{0, 26, 22, 0}, {1, 26, 22, 0}, {0, 70, 528, 0}, {1, 70, 528, 0}},
                {{0, 912, 496, 0}, {6, 880, 496, 1}},
                {{6, 840, 496, 1}, {1, 840, 496, 0}},
            };
            // A step holds the event, x, y and a last number, which go to bytes 12, 0, 4 and 16 of
            // the record. iPumps is 1 to 6 here, so the index stays within the six lists; the
            // empty ones leave the key below as the only input.
            for (const auto& step : kSteps[iPumps - 1]) {
                // An x of 26 marks the two events of the Bypass click, which the first 19 rounds
                // leave out.
                if (iPumps == 4 && step[1] == 26 && iRound != kRounds - 1)
                    continue;
                unsigned char mouse[28] = {};
                Put<int32_t>(mouse, 0, step[1]);
                Put<int32_t>(mouse, 4, step[2]);
                Put<int32_t>(mouse, 12, step[0]);
                Put<int32_t>(mouse, 16, step[3]);
                if (plugin.Call(30, 1, mouse) != 0)
                    sUI = "input to the open editor failed" + sRound;
            }
            unsigned char key[24] = {};
            Put<int32_t>(key, 4, 65);
            Put<int32_t>(key, 8, 'a');
            if (plugin.Call(29, 1, key) != 0)
                sUI = "input to the open editor failed" + sRound;
        } else {
            // Sub-type 1 closes. The view asked for next must be null, the opposite of what was
            // required after opening.
            if (EditorRequest(plugin, 1, vRecord) != 0)
                sUI = "closing the editor failed" + sRound;
            else if (EditorRequest(plugin, 6, vRecord) != 0 || Get<void*>(vRecord.data(), 64) != nullptr)
                sUI = "the closed editor still has a view" + sRound;
            bOpen = false;
            ++iRound;
        }
        plugin.Pump();
        return 0;
    };
    run.m_processing.Run([&] { load(); }, ui);
    // A failed block or UI step can end the run with the editor open. It is closed here, before
    // Require may throw and the instance is destroyed.
    if (bOpen)
        EditorRequest(plugin, 1, vRecord);
    Require(load.m_sProcessing.empty(), load.m_sProcessing);
    Require(sUI.empty(), sUI);
    Require(load.m_uBlocks > 0, "no block was processed");
    // What the editor set must reach the processing side: one more block,
    // then the values as the processing thread reads them (element
    // parameters are named after the element's key and the parameter).
    const std::vector<ParamInfo> vElement = ReadParams(plugin, true);
    const char* const kNames[3] = {"Global Global Bypass", "Global Global Last Visible Panel Index",
                                   "Global Global Mix Percent"};
    // -1 is none of the values accepted below, so a read that did not happen cannot pass.
    float fValues[3] = {-1.0f, -1.0f, -1.0f};
    int32_t iRead = 0;
    // Uses the load's stream directly: m_bStop is still set, so calling load() would return
    // without processing a block.
    run.m_processing.Run([&] {
        load.m_work = load.m_source;
        iRead = load.m_stream.Process(load.m_work, 0, 256, 256);
        for (int i = 0; i < 3 && iRead == 0; ++i) {
            const auto it = std::find_if(vElement.begin(), vElement.end(),
                                         [&](const ParamInfo& param) { return param.m_sName == kNames[i]; });
            // iRead carries the block's result into the loop and that of a read out of it, so the
            // first failure ends it; -1 marks a name that the element list lacks.
            iRead = it == vElement.end() ? -1
                                         : plugin.GetParam(true, uint32_t(it - vElement.begin()), fValues[i], 0);
        }
    });
    Require(iRead == 0, "the editor's parameters could not be read from the processing thread");
    Require(fValues[0] == 1.0f, "the Bypass button's click did not reach processing: \"Global Bypass\" is " +
                                    Text(fValues[0]));
    Require(fValues[1] == 0.0f, "the navigation click did not reach processing: the panel index is " +
                                    Text(fValues[1]));
    // The limits are wide, since the drag ends only roughly in the middle, but they leave out the
    // right end, where the thumb started.
    Require(fValues[2] > 10.0f && fValues[2] < 90.0f,
            "the mix drag did not reach processing: \"Global Mix Percent\" is " + Text(fValues[2]));
    sDetail = std::to_string(kRounds) + " opens and closes (window system " + std::to_string(iWindowSystem) +
              ") against " + std::to_string(load.m_uBlocks) + " blocks; bypass, panel and mix reached processing";
}

} // namespace

const std::vector<Check>& GetChecks()
{
    // Table order is run order, whatever the level: editor is of level 2 yet runs last, after
    // threads of level 6. An entry here is all that the run, the help and --check need. The
    // duration texts are written by hand and must be changed along with a check's lengths. The
    // table is built on the first call and kept until the program ends, so references to it stay
    // valid.
    static const std::vector<Check> kChecks = {
        {"protocol", 1,
         "the entry's answers: wrong magic, selector, instance, block and thread; a 0-frame block; info counts "
         "one short and indexes past the end; state chunks of the wrong length; state sub-type 5",
         "no audio", CheckProtocol},
        {"description", 1,
         "the description and every parameter's info: names, kinds, ranges, defaults, value names; values "
         "readable and within range",
         "no audio", CheckDescription},
        {"open-close", 2, "20 instances opened, run and closed; three at once, one with other settings",
         "2.4 s of audio",
         CheckOpenClose},
        {"process-records", 2,
         "side-chain buses 0 to 16 with null bus pointers and empty buses; musical contexts with tempo 0, "
         "negative and NaN, transport state 7, no position",
         "0.9 s of audio", CheckProcessRecords},
        {"state", 2,
         "save, randomise, load, compare, save again byte-identical; truncated, extended and random chunks "
         "(4 per level) leave the instance working",
         "0.3 s of audio; 1 s at 10", CheckState},
        {"processing", 3,
         "output free of NaN, infinities and denormals: 48 kHz stereo, blocks 1, 64, 512, 8192; from level 5 "
         "44.1 to 192 kHz, blocks 1 to 8192, mono, stereo and 5.1; from level 7 also with every module on",
         "0.6 s of audio; 9.4 s from 5, 19 s from 7", CheckProcessing},
        {"silence", 3,
         "silence in gives silence out: below 1e-7 after the latency and after a noise burst's tail (2 s), "
         "the last second's mean below 1e-9; from level 8 a 4 s tail, also with every module on",
         "4.5 s of audio; 13 s from 8", CheckSilence},
        {"format-changes", 3,
         "rate and layout changes between blocks keep the state; the same format sent twice rebuilds once",
         "0.7 s of audio", CheckFormatChanges},
        {"latency", 3,
         "the latency of selector 18 equals an impulse's delay at the defaults; from level 6 also at 44.1 and "
         "96 kHz and with the limiter's lookahead and oversampled multiband distortion",
         "1.3 s of audio; 12 s from 6", CheckLatency},
        {"param-fuzz", 4,
         "every parameter set out of range, to NaN and to infinities from both threads: refused or clamped, "
         "never taken over",
         "1.3 ms of audio per parameter", CheckParamFuzz},
        {"automation", 4, "a random parameter set to a random value every 32 frames while processing",
         "1 s of audio; 2 s from 7, 4 s at 10", CheckAutomation},
        {"threads", 6,
         "the UI thread sets and reads parameters and saves and loads the state while the processing thread "
         "processes",
         "1 s; 3 s at 10", CheckThreads},
        {"editor", 2,
         "the editor opened, given mouse and key input and closed 20 times while the processing thread "
         "processes; a second opening while open is refused; a click on Bypass, a navigation click and a mix "
         "drag reach the processing side",
         "about 0.5 s", CheckEditor},
    };
    return kChecks;
}

} // namespace Validation
} // namespace Host
