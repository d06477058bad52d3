/*
 * Runs an audio file through one plug-in instance offline and writes the result, and also saves,
 * loads and compares the plug-in's state, saves its presets and makes a test tone. A Session owns
 * the instance and talks to it by numbered calls whose arguments are byte records filled at fixed
 * offsets. Render reads the whole input into memory, has the processing thread push it through the
 * plug-in block by block, then measures and writes the part the caller asked for. State and audio
 * go to outputs that are opened early and committed last, so each entry point checks its options
 * first and looks for a pending end signal shortly before the result is put in place. Failures
 * travel back as a false or non-zero result with the reason in the error string.
 */
#include "host/Render.h"

#include "host/BundleHost.h"
#include "host/EndSignals.h"
#include "host/HostFiles.h"
#include "host/Loudness.h"
#include "host/Parameters.h"
#include "host/ProcessingThread.h"
#include "platform/LinkTarget.h"
#include "platform/OutputFile.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace Host {

namespace {

const char* const kPluginName = "Scrall";
// ReadAudio tests a file against this before it allocates by channel count. The messages here and
// in Session::Open spell out "1 to 24", so they have to change along with it.
const uint32_t kMaxChannels = 24;
// The plug-in's preset requests, through the editor extension selector.
const uint32_t kApplyPresetFile = 0x50524C44;
const uint32_t kSavePresetFile = 0x50525356;
const uint32_t kPresetStatus = 0x50525354;
// Of the status values, ApplyPresetFile treats only this one and the next as not done; whatever
// else the plug-in answers counts as applied.
const uint32_t kPresetWaiting = 1;
const uint32_t kPresetNotApplied = 2;
// Two 8-byte pointers (path at 0, message buffer at 8), then two 32-bit words (buffer size at 16,
// status at 20): 24 bytes in all.
const size_t kPresetRequestSize = 24;
const uint32_t kPresetMessageSize = 1024;
// Before the first block the plug-in applies at once; this only bounds a
// plug-in that never does.
const auto kPresetApplyTimeout = std::chrono::seconds(10);
// Longer inputs are refused rather than risking an allocation the size a
// corrupt header claims.
const uint64_t kMaxSamples = uint64_t(1) << 28;

// The first channel configuration code of a main bus with that many
// channels; false when no code has that count.
bool ChannelConfigFor(uint32_t uChannels, uint32_t& uCode)
{
    // The code table ends at the first code with a count of 0, so asking for 0 channels finds no
    // match. On failure uCode is left at that end code and must not be used.
    for (uCode = 0; ChannelCountForConfig(uCode) != 0; ++uCode)
        if (ChannelCountForConfig(uCode) == uChannels)
            return true;
    return false;
}

std::string ResultText(const char* pWhat, int32_t iResult)
{
    return std::string(pWhat) + " failed with result " + std::to_string(iResult);
}

// A state chunk is one record per element, each a 32-bit length and that
// many bytes, and nothing after the last; far fewer records than this.
const uint32_t kMaxStateRecords = 65536;

// True when the file reads as a state chunk; an empty file or none counts as
// one, since there is nothing in it to lose, and so does a fifo, a device or
// a descriptor of the host's own, which the writer takes as a stream or
// refuses. Only a regular file (or a folder, to say what it is) is opened,
// and without waiting on anything.
bool IsStateFile(const std::string& sPath, std::string& error)
{
    // Links are resolved first so that a link leading to a descriptor's name is recognized as well
    // as the name itself.
    const std::string sTarget = Platform::FollowLinks(sPath);
    if (!sTarget.empty() && Platform::DescriptorNamed(sTarget) >= 0)
        return true;
    struct stat info;
    // Only a missing file passes on a failed stat. Other failures, such as a folder that may not
    // be searched, go on to the open below instead of being taken for "nothing there".
    if (stat(sPath.c_str(), &info) != 0 ? errno == ENOENT : !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return true;
    // The name may have come to mean something else since the stat. The flags keep a fifo from
    // blocking the open and a terminal from becoming the controlling one, and the fstat below
    // judges what was really opened.
    const int iFd = open(sPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Opening a folder for reading succeeds, so EISDIR is supplied by hand to give the user a
    // plain reason.
    const int iError = iFd < 0 ? errno : fstat(iFd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (iError != 0) {
        if (iFd >= 0)
            close(iFd);
        error = "can't read " + sPath + ": " + std::strerror(iError);
        return false;
    }
    // LoadStateFile reads no more than this either, because the size field of the state record has
    // 32 bits.
    bool bState = S_ISREG(info.st_mode) && uint64_t(info.st_size) <= UINT32_MAX;
    const uint64_t uSize = bState ? uint64_t(info.st_size) : 0;
    uint64_t uOffset = 0;
    // Hops from length to length without reading the contents. In a 12-byte file a first length of
    // 8 leads to offset 4 + 8 = 12, the exact end, and is accepted; a length of 9 leads to 13 and
    // is refused. An offset past the end stops the loop, so the subtraction uSize - uOffset can't
    // wrap.
    for (uint32_t uRecords = 0; bState && uOffset < uSize; ++uRecords) {
        unsigned char length[4];
        bState = uRecords < kMaxStateRecords && uSize - uOffset >= 4 &&
                 pread(iFd, length, 4, off_t(uOffset)) == 4;
        if (bState) {
            // Added in 64 bits: a length near the 32-bit maximum would otherwise wrap to a small
            // offset and look valid.
            uOffset += 4 + uint64_t(Get<uint32_t>(length, 0));
            bState = uOffset <= uSize;
        }
    }
    close(iFd);
    if (!bState)
        error = sPath + " is not a state file; nothing was written";
    return bState;
}

// One instance of the plug-in with a processing thread, set up the way a
// host sets up an effect: create, rate, initialize, state, parameters.
class Session {
public:
    // Open may have failed before there was an instance, hence the test. The pump after Destroy
    // gives work the plug-in left on the run loop a chance to run while the host object still
    // exists.
    ~Session()
    {
        if (m_host.HasInstance()) {
            m_host.Destroy();
            Pump();
        }
    }

    // Each step needs the one before it, and the first failure ends the sequence; the destructor
    // cleans up whatever was created. The order also settles conflicts: the state comes first, the
    // preset is merged over it, and the single settings come last, in the order given, so they win
    // over both.
    bool Open(const SessionOptions& options, float fRate, uint32_t uChannels, std::string& error)
    {
        uint32_t uConfig = 0;
        if (!ChannelConfigFor(uChannels, uConfig)) {
            error = std::to_string(uChannels) + " channels are not supported (1 to 24)";
            return false;
        }
        if (!m_host.Load(options.m_sBundle, error))
            return false;
        int32_t iResult = m_host.Create(options.m_sBundle, kPluginName, fRate, uConfig);
        if (iResult != 0) {
            error = ResultText("creating an instance", iResult);
            return false;
        }
        Pump();
        // Rate as a float at 0, channel configuration code at 4. The plug-in is told the rate
        // before it is initialized, and a refused rate skips the initialization.
        unsigned char format[8];
        Put<float>(format, 0, fRate);
        Put<uint32_t>(format, 4, uConfig);
        if (!Check(m_host.Call(17, 1, format), "setting the sample rate", error) ||
            !Check(m_host.Call(5, 1, nullptr), "initializing", error))
            return false;
        Pump();
        if (!options.m_sLoadState.empty() && !LoadStateFile(options.m_sLoadState, error))
            return false;
        if (!options.m_sLoadPreset.empty() && !ApplyPresetFile(options.m_sLoadPreset, error))
            return false;
        for (const auto& setting : options.m_vSettings)
            if (!SetParameter(setting.first, setting.second, error))
                return false;
        return true;
    }

    // Runs the work waiting on the run loop. Render hands this to ProcessingThread::Run as its
    // idle function, so the result is used there as the number of milliseconds that may be slept.
    uint32_t Pump() { return m_host.PumpRunLoop(0); }

    // The position of a name in the list is the index GetParameterValue takes; LoadState relies on
    // that to pair the two.
    bool GetParameterNames(std::vector<std::string>& vNames, std::string& error)
    {
        std::vector<ParameterInfo> vInfos;
        if (!ReadParameters(m_host, vInfos, error))
            return false;
        vNames.clear();
        for (const ParameterInfo& info : vInfos)
            vNames.push_back(info.m_sName);
        return true;
    }

    // The record carries the index in at 0 and the value out at 4. fValue is left alone on
    // failure.
    bool GetParameterValue(uint32_t uIndex, float& fValue, std::string& error)
    {
        unsigned char record[8] = {};
        Put<uint32_t>(record, 0, uIndex);
        if (!Check(m_host.Call(10, 1, record), "reading a parameter", error))
            return false;
        fValue = Get<float>(record, 4);
        return true;
    }

    // The list is read anew for each setting, so the text is parsed against the parameter's
    // description as it stands after the settings before it. Nothing is sent to the plug-in unless
    // the name is found and the value parses.
    bool SetParameter(const std::string& sName, const std::string& sValue, std::string& error)
    {
        std::vector<ParameterInfo> vInfos;
        if (!ReadParameters(m_host, vInfos, error))
            return false;
        // Names must match exactly, case included; when two parameters share a name, the first one
        // is set.
        uint32_t uIndex = 0;
        while (uIndex < vInfos.size() && vInfos[uIndex].m_sName != sName)
            ++uIndex;
        if (uIndex == vInfos.size()) {
            error = "no parameter is named \"" + sName + "\"";
            if (vInfos.empty())
                error += " (the plug-in has none)";
            return false;
        }
        float fValue = 0.0f;
        if (!ParseParameterValue(vInfos[uIndex], sValue, fValue, error))
            return false;
        unsigned char record[8];
        Put<uint32_t>(record, 0, uIndex);
        Put<float>(record, 4, fValue);
        if (!Check(m_host.Call(11, 1, record), ("setting \"" + sName + "\"").c_str(), error))
            return false;
        Pump();
        return true;
    }

    // The state calls share one record: the operation at 0 (0 sizes, 2 saves, 3 loads, 4
    // compares), a failure flag in byte 4, the chunk's size at 8 and its address at 16. The call
    // can thus fail in two ways, by its result or by the flag, and both are checked.
    bool LoadStateFile(const std::string& sPath, std::string& error)
    {
        std::vector<unsigned char> vChunk;
        if (!ReadWholeFile(sPath, UINT32_MAX, vChunk, error))
            return false;
        unsigned char record[kStateRecordSize] = {};
        Put<uint32_t>(record, 0, 3);
        Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
        Put<void*>(record, 16, vChunk.data());
        const bool bCalled = Check(m_host.Call(31, 1, record), "loading the state", error);
        // Pumped before either failure is looked at, while vChunk is still alive, so work queued
        // by the call runs whether or not the state was taken.
        Pump();
        if (!bCalled)
            return false;
        if (record[4] != 0) {
            error = "the plug-in refused the state in " + sPath;
            return false;
        }
        return true;
    }

    // Merges the file into the current settings by its own categories, as
    // choosing it in the preset window does, and pumps the run loop until the
    // plug-in has applied it.
    bool ApplyPresetFile(const std::string& sPath, std::string& error)
    {
        uint32_t uStatus = 0;
        if (!PresetRequest(kApplyPresetFile, sPath, uStatus, error)) {
            error = "can't apply the preset " + sPath + ": " + error;
            return false;
        }
        // The clock starts once the request is accepted. A status is asked for at least once even
        // if the plug-in applied the preset at once, because the request's own status isn't looked
        // at.
        const auto deadline = std::chrono::steady_clock::now() + kPresetApplyTimeout;
        do {
            m_host.PumpRunLoop(10);
            if (!PresetRequest(kPresetStatus, std::string(), uStatus, error))
                return false;
        } while (uStatus == kPresetWaiting && std::chrono::steady_clock::now() < deadline);
        // The loop can end with the status still at waiting only when the deadline has passed, so
        // here it means a timeout.
        if (uStatus == kPresetWaiting)
            error = "the plug-in did not apply the preset " + sPath + " in time";
        else if (uStatus == kPresetNotApplied)
            error = "the plug-in could not apply the preset " + sPath;
        return uStatus != kPresetWaiting && uStatus != kPresetNotApplied;
    }

    // The plug-in writes this file itself, given only the path; no OutputFile stands between, so
    // there is nothing to commit or discard afterwards. A name that can't be examined is passed
    // on, and the plug-in's answer decides.
    bool SavePresetFile(const std::string& sPath, std::string& error)
    {
        // A preset takes the place of a file only; what else stands at the
        // name (a fifo, a device, a folder) is told as such, never opened.
        struct stat info;
        if (stat(sPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            error = "can't save the preset " + sPath + ": it is not a file";
            return false;
        }
        uint32_t uStatus = 0;
        if (PresetRequest(kSavePresetFile, sPath, uStatus, error))
            return true;
        error = "can't save the preset " + sPath + ": " + error;
        return false;
    }

    // Two calls: the first asks for the size, the second fills a buffer of that size. On failure
    // vChunk may already have been resized, so its contents count only when this returns true.
    bool SaveStateChunk(std::vector<unsigned char>& vChunk, std::string& error)
    {
        unsigned char record[kStateRecordSize] = {};
        Put<uint32_t>(record, 0, 0);
        if (!Check(m_host.Call(31, 1, record), "sizing the state", error))
            return false;
        vChunk.assign(Get<uint32_t>(record, 8), 0);
        // The sizing call has written into the record. Clearing it makes sure that a flag found in
        // byte 4 afterwards comes from the saving call.
        std::memset(record, 0, sizeof record);
        Put<uint32_t>(record, 0, 2);
        Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
        Put<void*>(record, 16, vChunk.data());
        if (!Check(m_host.Call(31, 1, record), "saving the state", error))
            return false;
        if (record[4] != 0) {
            error = "the plug-in could not save its state";
            return false;
        }
        return true;
    }

    // Into an output opened for it, committed by the caller.
    bool SaveStateFile(Platform::OutputFile& file, std::string& error)
    {
        // The whole chunk is fetched before the first byte is written, so a plug-in that can't
        // save its state leaves the output empty.
        std::vector<unsigned char> vChunk;
        if (!SaveStateChunk(vChunk, error))
            return false;
        if (!file.Write(vChunk.data(), vChunk.size())) {
            error = "can't write " + file.GetPath() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Answers 0 equal, 3 different, 1 when no comparison could be made.
    int CompareWith(const std::vector<unsigned char>& vChunk, std::string& error)
    {
        unsigned char record[kStateRecordSize] = {};
        // A value that is neither yes (1) nor no (0), put in the answer field before the call. If
        // it is still there afterwards, the plug-in took the call without answering, which must
        // not pass for "different".
        const uint32_t uUnset = 2;
        Put<uint32_t>(record, 0, 4);
        Put<uint32_t>(record, 8, uint32_t(vChunk.size()));
        // The record holds a plain pointer, so the const has to be cast away; the chunk belongs to
        // the caller and has to stay in place during the call.
        Put<void*>(record, 16, const_cast<unsigned char*>(vChunk.data()));
        Put<float>(record, 24, 0.0f);
        Put<uint32_t>(record, 28, uUnset);
        if (!Check(m_host.Call(31, 1, record), "comparing the state", error))
            return 1;
        const uint32_t uEqual = Get<uint32_t>(record, 28);
        if (record[4] != 0 || uEqual == uUnset) {
            error = "the plug-in could not compare the states";
            return 1;
        }
        return uEqual == 1 ? 0 : 3;
    }

    // Render switches the instance on before the first processing call and off after the last. The
    // run loop is pumped even when the call fails, and the call's outcome is kept across the pump.
    bool SetActive(bool bActive, std::string& error)
    {
        unsigned char record[8] = {};
        Put<uint32_t>(record, 0, bActive ? 1 : 0);
        const bool bDone = Check(m_host.Call(20, 1, record), bActive ? "activating" : "deactivating", error);
        Pump();
        return bDone;
    }

    // Public because Render's jobs call the plug-in directly from the processing thread. In this
    // code the second argument of Call is 0 for those calls and 1 for the ones made on the
    // session's own thread.
    BundleHost m_host;
    // Declared after the host, so it is destroyed before it: no processing thread outlives the
    // object its jobs call into.
    ProcessingThread m_processing;

private:
    // One preset request; false with the plug-in's reason.
    bool PresetRequest(uint32_t uKind, const std::string& sPath, uint32_t& uStatus, std::string& error)
    {
        // The request holds bare pointers to sPath and to this buffer, both valid only until the
        // function returns; a status query even passes a temporary string. A non-zero byte 0 in
        // the block means the request was not granted.
        std::vector<char> message(kPresetMessageSize, 0);
        unsigned char request[kPresetRequestSize] = {};
        Put<const char*>(request, 0, sPath.c_str());
        Put<char*>(request, 8, message.data());
        Put<uint32_t>(request, 16, kPresetMessageSize);
        unsigned char block[16] = {};
        Put<uint32_t>(block, 4, uKind);
        Put<void*>(block, 8, request);
        if (!Check(m_host.Call(32, 1, block), "a preset request", error))
            return false;
        if (block[0] != 0) {
            // Ends the text even when the plug-in filled all 1024 bytes. An empty message gets a
            // general reason instead, so the caller has something to print.
            message.back() = '\0';
            error = message[0] != '\0' ? message.data() : "the plug-in takes no preset requests";
            return false;
        }
        uStatus = Get<uint32_t>(request, 20);
        return true;
    }

    // Touches error only on failure, so calls can be chained with || and the first failing one
    // leaves its reason.
    static bool Check(int32_t iResult, const char* pWhat, std::string& error)
    {
        if (iResult == 0)
            return true;
        error = ResultText(pWhat, iResult);
        return false;
    }
};

// The audio of one file, one vector per channel.
struct Audio {
    // Zeroed because libsndfile expects an empty format field when it opens a file for reading.
    // Render later copies this to give the output the input's format and channel count.
    SF_INFO m_info{};
    // All channels have the same length; Render lengthens them together when it compensates
    // latency.
    std::vector<std::vector<float>> m_vChannels;
    std::vector<int> m_vChannelMap; // the file's channel positions; empty when it names none
};

// libsndfile reads a file whose audio chunk is shorter than its header says
// as if it were complete; its log notes the mismatch.
bool IsTruncated(SNDFILE* pFile)
{
    // One byte less than the buffer is offered, so the last zero always ends the text. A log
    // longer than that is searched only in its first part.
    std::vector<char> log(16384, 0);
    sf_command(pFile, SFC_GET_LOG_INFO, log.data(), int(log.size() - 1));
    const std::string sLog(log.data());
    size_t uStart = 0;
    // Goes line by line because the remark counts only on the line of the audio chunk, "data" in
    // WAV and "SSND" in AIFF. A line like "data : 4000 (should be 3000)" matches; the same remark
    // on another chunk's line does not.
    while (uStart < sLog.size()) {
        size_t uEnd = sLog.find('\n', uStart);
        // A last line without a newline runs to the end of the log; uStart then lands past the end
        // and the loop stops.
        if (uEnd == std::string::npos)
            uEnd = sLog.size();
        const std::string sLine = sLog.substr(uStart, uEnd - uStart);
        if ((sLine.rfind("data", 0) == 0 || sLine.rfind("SSND", 0) == 0) &&
            sLine.find("(should be") != std::string::npos)
            return true;
        uStart = uEnd + 1;
    }
    return false;
}

// The descriptor is handed over to libsndfile (SF_TRUE), so sf_close closes it too. audio is
// complete only when this returns true.
bool ReadAudio(const std::string& sPath, Audio& audio, std::string& error)
{
    const int iFd = OpenForReading(sPath, error);
    if (iFd < 0)
        return false;
    SNDFILE* pFile = sf_open_fd(iFd, SFM_READ, &audio.m_info, SF_TRUE);
    if (pFile == nullptr) {
        error = "can't read " + sPath + ": " + sf_strerror(nullptr);
        return false;
    }
    // The header is judged before memory is reserved by its numbers. The length limit counts
    // samples of all channels together: 2^28 allows a stereo file 134,217,728 frames, which is 1
    // GiB as floats.
    const SF_INFO& info = audio.m_info;
    bool bOk = false;
    if (info.channels < 1 || uint32_t(info.channels) > kMaxChannels)
        error = sPath + " has " + std::to_string(info.channels) + " channels (1 to 24 are supported)";
    else if (info.frames < 0 || uint64_t(info.frames) * uint64_t(info.channels) > kMaxSamples)
        error = sPath + " is too long";
    else if (info.samplerate <= 0)
        error = sPath + " has no valid sample rate";
    else if (IsTruncated(pFile))
        error = sPath + " is truncated: its audio is shorter than its header says";
    else {
        // libsndfile delivers frame by frame: sample c of frame f is at f * channels + c, so
        // channel 1 of frame 3 in a stereo file is at 7. The count read is checked again here,
        // since a short read need not have left a remark in the log.
        std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
        const sf_count_t uRead = sf_readf_float(pFile, interleaved.data(), info.frames);
        if (uRead != info.frames)
            error = sPath + " is truncated: " + std::to_string(uRead) + " of " + std::to_string(info.frames) +
                    " frames could be read";
        else {
            audio.m_vChannels.assign(size_t(info.channels), std::vector<float>(size_t(info.frames)));
            for (size_t f = 0; f < size_t(info.frames); ++f)
                for (size_t c = 0; c < size_t(info.channels); ++c)
                    audio.m_vChannels[c][f] = interleaved[f * size_t(info.channels) + c];
            // One int per channel, with the size passed in bytes. Without a map the vector is
            // emptied, which Render turns into a null map for ChannelWeights.
            audio.m_vChannelMap.assign(size_t(info.channels), 0);
            if (sf_command(pFile, SFC_GET_CHANNEL_MAP_INFO, audio.m_vChannelMap.data(),
                           int(audio.m_vChannelMap.size() * sizeof(int))) != SF_TRUE)
                audio.m_vChannelMap.clear();
            bOk = true;
        }
    }
    sf_close(pFile);
    return bOk;
}

// Into an output opened for it, committed by the caller.
bool WriteAudio(Platform::OutputFile& file, SF_INFO info, const std::vector<std::vector<float>>& vChannels,
                size_t uFirst, size_t uFrames, std::string& error)
{
    // info is a copy because libsndfile writes to it. Its channel count must equal
    // vChannels.size(), and each channel must hold at least uFirst + uFrames samples, since
    // neither is checked here.
    info.frames = 0;
    // The descriptor stays the output's.
    SNDFILE* pFile = sf_open_fd(file.GetFd(), SFM_WRITE, &info, SF_FALSE);
    if (pFile == nullptr) {
        error = "can't write " + file.GetPath() + ": " + sf_strerror(nullptr);
        return false;
    }
    // Integer formats clip instead of wrapping around.
    sf_command(pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const size_t uChannels = vChannels.size();
    std::vector<float> interleaved(uFrames * uChannels);
    for (size_t f = 0; f < uFrames; ++f)
        for (size_t c = 0; c < uChannels; ++c)
            interleaved[f * uChannels + c] = vChannels[c][uFirst + f];
    // Closing completes the header and may write too, so its result counts as much as the number
    // of frames written.
    const sf_count_t uWritten = sf_writef_float(pFile, interleaved.data(), sf_count_t(uFrames));
    const bool bClosed = sf_close(pFile) == 0;
    if (uWritten != sf_count_t(uFrames) || !bClosed) {
        error = "can't write " + file.GetPath();
        return false;
    }
    return true;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, 6 & 5 is 4 and
// fails. Zero would pass that test, so it is ruled out before.
bool IsMeter(uint32_t uNumerator, uint32_t uDenominator)
{
    return uNumerator >= 1 && uNumerator <= 99 && uDenominator >= 1 && uDenominator <= 64 &&
           (uDenominator & (uDenominator - 1)) == 0;
}

// A tempo of 0 stands for "none given", here and in WriteMusicalContext. A meter alone is refused
// because no bar length can be worked out without a tempo.
bool CheckMusicalOptions(const RenderOptions& options, std::string& error)
{
    if (options.m_dTempo == 0.0) {
        if (options.m_bMeterGiven) {
            error = "--meter needs --tempo";
            return false;
        }
        return true;
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(options.m_dTempo >= kMinTempo && options.m_dTempo <= kMaxTempo)) {
        error = "the tempo must be 1 to 999 beats per minute";
        return false;
    }
    if (!IsMeter(options.m_uNumerator, options.m_uDenominator)) {
        error = "the meter must be N/D with N from 1 to 99 and D one of 1, 2, 4, 8, 16, 32, 64";
        return false;
    }
    return true;
}

// The calling thread's CPU time in seconds.
double ThreadCpuSeconds()
{
    // The clock belongs to the thread that asks, so both readings of an interval must be taken on
    // the thread doing the work, as ProcessRange does.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Frames a host's buffers hold at a time (at least one block): a slice of
// the file is copied into them and back out around the processing calls.
const size_t kSliceFrames = 16384;

// The largest whole number of blocks that fits, or one block if it is bigger: 512 gives 32 * 512 =
// 16384, 1000 gives 16 * 1000 = 16000, 20000 gives 20000. uBlock must not be 0.
size_t SliceFrames(uint32_t uBlock)
{
    return std::max<size_t>(kSliceFrames / uBlock, 1) * uBlock;
}

// Processes frames [uFrom, uTo) of the channels in place, in host blocks, and
// adds the calling thread's CPU time of the processing calls to dCpuSeconds.
// The calls process the host's own buffers (vBuffers, a slice of frames per
// channel), as a host's do, not the file's samples in place: the copies in
// and out are the host's work and are not timed (nor is a first read of the
// file's samples from memory). A signal that asks the run to end stops it
// after the slice.
int32_t ProcessRange(BundleHost& host, const RenderOptions& options, double dRate,
                     std::vector<std::vector<float>>& vChannels, size_t uFrom, size_t uTo,
                     std::vector<std::vector<float>>& vBuffers, std::vector<float*>& vPointers,
                     unsigned char* pRecord, unsigned char* pContext, double& dCpuSeconds)
{
    // Returns the plug-in's first non-zero result; the slice it happened in is neither copied back
    // nor timed. An end signal also stops the loop but yields 0, so the caller has to ask GoesOn
    // before it trusts the samples.
    const uint32_t uBlock = options.m_uBlock;
    const size_t uSlice = SliceFrames(uBlock);
    for (size_t uSliceStart = uFrom; uSliceStart < uTo && EndSignals::GetPending() == 0; uSliceStart += uSlice) {
        const size_t uSliceEnd = std::min(uTo, uSliceStart + uSlice);
        for (size_t c = 0; c < vChannels.size(); ++c)
            std::copy(vChannels[c].begin() + uSliceStart, vChannels[c].begin() + uSliceEnd, vBuffers[c].begin());
        const double dStart = ThreadCpuSeconds();
        // Slices are whole blocks, so only the last block of the range can be short: 1000 frames
        // in blocks of 512 go as 512 and 488.
        for (size_t uStart = uSliceStart; uStart < uSliceEnd; uStart += uBlock) {
            const uint32_t uFrames = uint32_t(std::min<size_t>(uBlock, uSliceEnd - uStart));
            // The process record points at the vPointers array itself, so changing the entries is
            // enough to move on to the next block. The array must not be reallocated while the
            // record is in use.
            for (size_t c = 0; c < vChannels.size(); ++c)
                vPointers[c] = vBuffers[c].data() + (uStart - uSliceStart);
            // uStart counts from the start of the file, not of the slice, so the musical position
            // runs on without a jump across slices and into the latency tail.
            WriteMusicalContext(options, dRate, uStart, pContext);
            Put<uint32_t>(pRecord, 0, uFrames);
            const int32_t iResult = host.Call(22, 0, pRecord);
            if (iResult != 0)
                return iResult;
        }
        dCpuSeconds += ThreadCpuSeconds() - dStart;
        for (size_t c = 0; c < vChannels.size(); ++c)
            std::copy(vBuffers[c].begin(), vBuffers[c].begin() + (uSliceEnd - uSliceStart),
                      vChannels[c].begin() + uSliceStart);
    }
    return 0;
}

// False with the reason once a signal asked the run to end: it then puts
// nothing in place.
bool GoesOn(std::string& error)
{
    const int iSignal = EndSignals::GetPending();
    if (iSignal == 0)
        return true;
    error = std::string(EndSignals::Describe(iSignal)) + ": nothing was written";
    return false;
}

} // namespace

// Without a tempo the context stays as the caller left it, all zeros in Render. At 120 beats per
// minute and 48000 Hz a quarter lasts 60 * 48000 / 120 = 24000 frames, a 4/4 bar 96000 and a 6/8
// bar 72000. Frame 36000 is then at 1.5 quarters or 1440 ticks, with 60000 frames to go to the
// next 4/4 bar.
void WriteMusicalContext(const RenderOptions& options, double dRate, uint64_t uFrame, unsigned char* pContext)
{
    if (options.m_dTempo == 0.0)
        return;
    const double dPosition = double(uFrame);
    const double dQuarterFrames = 60.0 * dRate / options.m_dTempo;
    const double dBarFrames = dQuarterFrames * 4.0 * options.m_uNumerator / options.m_uDenominator;
    const double dQuarters = dPosition / dQuarterFrames;
    // In (0, one bar]: at a bar's first frame the next bar is a whole bar on
    // (a distance of 0 would count the bar that starts there as past).
    const double dToNextBar = dBarFrames - std::fmod(dPosition, dBarFrames);
    Put<double>(pContext, 0, options.m_dTempo);
    Put<uint32_t>(pContext, 8, 2); // playing
    Put<uint32_t>(pContext, 12, options.m_uNumerator);
    Put<uint32_t>(pContext, 16, options.m_uDenominator);
    Put<double>(pContext, 24, dPosition);
    Put<uint32_t>(pContext, 32, 1);
    Put<double>(pContext, 40, dQuarters * 960.0); // ticks
    Put<uint32_t>(pContext, 48, 1);
    Put<double>(pContext, 56, dQuarters);
    Put<uint32_t>(pContext, 88, 1);
    Put<double>(pContext, 80, dToNextBar);
    Put<uint32_t>(pContext, 100, 1);
}

// The whole text must be a number, so "120bpm" is refused, and NaN fails the range test. Empty
// text needs its own check because strtod stops at its end just as after a full parse. dTempo is
// overwritten even when the answer is false.
bool ParseTempo(const std::string& sText, double& dTempo)
{
    char* pEnd = nullptr;
    dTempo = std::strtod(sText.c_str(), &pEnd);
    return !sText.empty() && *pEnd == '\0' && dTempo >= kMinTempo && dTempo <= kMaxTempo;
}

// Writes the results only when both parts are valid, so a caller's defaults survive a bad text.
bool ParseMeter(const std::string& sText, uint32_t& uNumerator, uint32_t& uDenominator)
{
    const size_t uSlash = sText.find('/');
    if (uSlash == std::string::npos)
        return false;
    // Digits alone are let through because stoul would also take signs and leading spaces, and
    // three of them at most keep it from throwing on overflow. In "6/8/4" the second part is "8/4"
    // and fails here.
    const auto parse = [](const std::string& sPart, uint32_t& uValue) {
        if (sPart.empty() || sPart.size() > 3 ||
            !std::all_of(sPart.begin(), sPart.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        uValue = uint32_t(std::stoul(sPart));
        return true;
    };
    uint32_t uN = 0, uD = 0;
    if (!parse(sText.substr(0, uSlash), uN) || !parse(sText.substr(uSlash + 1), uD) || !IsMeter(uN, uD))
        return false;
    uNumerator = uN;
    uDenominator = uD;
    return true;
}

bool Render(const RenderOptions& options, int32_t& iLatency, std::string& error, OutputLevels* pLevels,
            ProcessingTime* pTime)
{
    // Refused before anything else, because SliceFrames divides by the block size.
    if (options.m_uBlock == 0) {
        error = "the block size must be at least 1 frame";
        return false;
    }
    if (!CheckMusicalOptions(options, error) ||
        !CheckOutputs({{"the input", options.m_sInput}, {"--state", options.m_sLoadState},
                       {"--preset", options.m_sLoadPreset}},
                      {{"the output", options.m_sOutput}, {"--save-state", options.m_sSaveState}}, true, error) ||
        (!options.m_sSaveState.empty() && !IsStateFile(options.m_sSaveState, error)))
        return false;
    // Both outputs are made ready before the run and put in place only at
    // its end, so that a run that fails leaves neither.
    Platform::OutputFile output, state;
    if (!OpenOutput(output, options.m_sOutput, error) ||
        (!options.m_sSaveState.empty() && !OpenOutput(state, options.m_sSaveState, error)))
        return false;
    Audio audio;
    if (!ReadAudio(options.m_sInput, audio, error))
        return false;
    // A rate from the options replaces the file's without resampling: the same samples are
    // processed and then labelled with the new rate, so a 44100 Hz file rendered at 48000 keeps
    // its frame count and plays faster.
    const float fRate = options.m_fRate > 0.0f ? options.m_fRate : float(audio.m_info.samplerate);
    const uint32_t uChannels = uint32_t(audio.m_info.channels);
    const size_t uFrames = size_t(audio.m_info.frames);

    Session session;
    if (!session.Open(options, fRate, uChannels, error) || !session.SetActive(true, error))
        return false;

    std::vector<float*> vPointers(uChannels, nullptr);
    // Made here: the processing thread allocates nothing.
    std::vector<std::vector<float>> vBuffers(uChannels, std::vector<float>(SliceFrames(options.m_uBlock)));
    std::vector<unsigned char> record(kProcessRecordSize, 0);
    std::vector<unsigned char> context(kMusicalContextSize, 0);
    // The record keeps the addresses of both vectors' storage for all the processing calls, so
    // neither may be resized from here on.
    Put<float**>(record.data(), 8, vPointers.data());
    Put<void*>(record.data(), 16, context.data());

    // One result per step, so the message can name the step that failed. The job writes them on
    // the processing thread; they are read only after Run has returned.
    int32_t iSettle = 0;
    int32_t iProcess = 0;
    int32_t iLatencyResult = 0;
    iLatency = 0;
    const auto pump = [&session] { return session.Pump(); };
    double dCpuSeconds = 0.0;
    // Settling, all blocks and the latency query run as one job, each step only if the one before
    // succeeded. The job captures local variables by reference, which works because Run doesn't
    // return until it is done.
    session.m_processing.Run(
        [&] {
            iSettle = session.m_host.Call(21, 0, nullptr);
            if (iSettle == 0)
                iProcess = ProcessRange(session.m_host, options, fRate, audio.m_vChannels, 0, uFrames, vBuffers,
                                        vPointers, record.data(), context.data(), dCpuSeconds);
            if (iSettle == 0 && iProcess == 0)
                iLatencyResult = session.m_host.Call(18, 0, &iLatency);
        },
        pump);
    if (iSettle != 0 || iProcess != 0 || iLatencyResult != 0) {
        error = iSettle != 0 ? ResultText("settling", iSettle)
                : iProcess != 0 ? ResultText("processing", iProcess)
                                : ResultText("reading the latency", iLatencyResult);
        return false;
    }
    // A run cut short by a signal reports no error of its own, so it has to be caught here, before
    // half-processed audio is used.
    if (!GoesOn(error))
        return false;

    // The delayed audio is pushed out by as much silence as the latency, then
    // the output starts that much later.
    size_t uSkip = 0;
    // With 1000 frames and a latency of 256, frames 1000 to 1255 are added as silence and
    // processed, and the output is frames 256 to 1255: still 1000 long. The channels are resized
    // here, between two jobs, while the processing thread is idle.
    if (options.m_bCompensateLatency && iLatency > 0) {
        uSkip = size_t(iLatency);
        for (auto& channel : audio.m_vChannels)
            channel.resize(uFrames + uSkip, 0.0f);
        session.m_processing.Run(
            [&] {
                iProcess = ProcessRange(session.m_host, options, fRate, audio.m_vChannels, uFrames, uFrames + uSkip,
                                        vBuffers, vPointers, record.data(), context.data(), dCpuSeconds);
            },
            pump);
        if (iProcess != 0) {
            error = ResultText("processing", iProcess);
            return false;
        }
    }
    // The silent tail counts as audio too, since its processing time is in dCpuSeconds: 48000
    // frames plus a latency of 480 at 48000 Hz make 1.01 s.
    if (pTime != nullptr) {
        pTime->m_dCpuSeconds = dCpuSeconds;
        pTime->m_dAudioSeconds = double(uFrames + uSkip) / double(fRate);
    }
    if (!session.SetActive(false, error))
        return false;
    if (!options.m_sSaveState.empty() && !session.SaveStateFile(state, error))
        return false;

    // Measured on the float samples over the same range that is written, before an integer format
    // clips them, so a peak above 0 dBFS still shows.
    if (pLevels != nullptr)
        *pLevels = MeasureLevels(audio.m_vChannels, uSkip, uFrames, fRate,
                                 ChannelWeights(uChannels, audio.m_vChannelMap.empty() ? nullptr
                                                                                      : audio.m_vChannelMap.data()));
    SF_INFO outInfo = audio.m_info;
    outInfo.samplerate = int(std::lround(fRate));
    // The last look for a signal comes after the slow writing and right before the commit; it also
    // catches one that cut the latency run short. A null entry stands for the state output when
    // none was asked for.
    return WriteAudio(output, outInfo, audio.m_vChannels, uSkip, uFrames, error) && GoesOn(error) &&
           CommitOutputs({&output, options.m_sSaveState.empty() ? nullptr : &state}, error);
}

OutputLevels MeasureLevels(const std::vector<std::vector<float>>& vChannels, size_t uFirst, size_t uFrames,
                           double dSampleRate, const std::vector<double>& vWeights)
{
    const double dMinusInf = -std::numeric_limits<double>::infinity();
    OutputLevels levels;
    levels.m_dPeakDb = dMinusInf;
    levels.m_dLoudness = dMinusInf;
    if (vChannels.empty())
        return levels;
    const size_t uLength = vChannels.front().size();
    // Cut to what is there: with 1000 samples, a start of 900 and 200 frames leave 100, and a
    // start past the end leaves none. The first channel's length is taken for all of them.
    uFrames = uFirst < uLength ? std::min(uFrames, uLength - uFirst) : 0;
    float fPeak = 0.0f;
    std::vector<const float*> vPointers;
    for (const std::vector<float>& channel : vChannels) {
        for (size_t f = uFirst; f < uFirst + uFrames; ++f) {
            if (!std::isfinite(channel[f]))
                ++levels.m_uNonFinite;
            else
                fPeak = std::max(fPeak, std::fabs(channel[f]));
        }
        vPointers.push_back(channel.data() + uFirst);
    }
    // A single NaN or infinity would spoil the loudness sums, so nothing is measured then; the
    // count tells DescribeLevels why.
    if (levels.m_uNonFinite > 0)
        return levels;
    // Silence keeps its minus infinity. Otherwise this is the highest sample value: 0.5 gives
    // about -6.02 dB.
    if (fPeak > 0.0f)
        levels.m_dPeakDb = 20.0 * std::log10(double(fPeak));
    // The flag tells "measured, and silent" from "not measured", since the loudness can be minus
    // infinity in both cases.
    if (std::isfinite(dSampleRate) && dSampleRate >= LoudnessMeter::kMinSampleRate) {
        std::vector<double> vChannelWeights = vWeights;
        // Channels without a weight count fully, and surplus weights are dropped, so the meter
        // gets exactly one weight per channel.
        vChannelWeights.resize(vChannels.size(), 1.0);
        LoudnessMeter meter(dSampleRate, vChannelWeights);
        meter.Process(vPointers.data(), uFrames);
        levels.m_dLoudness = meter.GetIntegrated();
        levels.m_bLoudnessMeasured = true;
    }
    return levels;
}

std::string DescribeLevels(const OutputLevels& levels)
{
    // Minus infinity is spelled out here so that its text doesn't depend on printf. pFormat must
    // take exactly one double.
    const auto format = [](const char* pFormat, double dValue) {
        if (std::isinf(dValue) && dValue < 0.0)
            return std::string("-inf");
        char text[32];
        std::snprintf(text, sizeof text, pFormat, dValue);
        return std::string(text);
    };
    if (levels.m_uNonFinite > 0)
        return "Peak: not measured (" + std::to_string(levels.m_uNonFinite) +
               " samples are NaN or infinite)\nIntegrated loudness: not measured\n";
    std::string sText = "Peak: " + format("%.2f", levels.m_dPeakDb) + " dBFS\n";
    // The 8000 is plain text, while MeasureLevels tests LoudnessMeter::kMinSampleRate; the two
    // have to agree.
    if (!levels.m_bLoudnessMeasured)
        return sText + "Integrated loudness: not measured below 8000 Hz\n";
    return sText + "Integrated loudness: " + format("%.1f", levels.m_dLoudness) + " LUFS\n";
}

std::string DescribeProcessingTime(const ProcessingTime& time)
{
    char text[128];
    // Guards the division: 60 s of audio in 2 s of CPU time give 30.0, but a run too short for the
    // clock may show 0.
    if (time.m_dCpuSeconds > 0.0)
        std::snprintf(text, sizeof text, "Processing: %.4f s CPU for %.3f s of audio (%.1f\u00d7 real time)\n",
                      time.m_dCpuSeconds, time.m_dAudioSeconds, time.m_dAudioSeconds / time.m_dCpuSeconds);
    else
        std::snprintf(text, sizeof text, "Processing: %.4f s CPU for %.3f s of audio (too short to measure)\n",
                      std::max(time.m_dCpuSeconds, 0.0), time.m_dAudioSeconds);
    return text;
}

// No audio is involved, so the instance gets a fixed 48000 Hz and two channels. Answers 0 on
// success and 1 on failure.
int SaveState(const SessionOptions& options, std::string& error)
{
    if (!CheckOutputs({{"--state", options.m_sLoadState}, {"--preset", options.m_sLoadPreset}},
                      {{"the state file", options.m_sSaveState}}, true, error) ||
        !IsStateFile(options.m_sSaveState, error))
        return 1;
    Platform::OutputFile state;
    if (!OpenOutput(state, options.m_sSaveState, error))
        return 1;
    Session session;
    if (!session.Open(options, 48000.0f, 2, error) || !session.SaveStateFile(state, error) || !GoesOn(error) ||
        !CommitOutputs({&state}, error))
        return 1;
    return 0;
}

int SavePreset(const SessionOptions& options, const std::string& sPath, std::string& error)
{
    if (!CheckOutputs({{"--state", options.m_sLoadState}, {"--preset", options.m_sLoadPreset}},
                      {{"the preset file", sPath}}, true, error))
        return 1;
    Session session;
    // The signal is checked before the saving and not after, because the plug-in puts the file in
    // place itself and there is no later step that could hold it back.
    if (!session.Open(options, 48000.0f, 2, error) || !GoesOn(error) || !session.SavePresetFile(sPath, error))
        return 1;
    return 0;
}

// Reports the values as they stand after the state, preset and settings of the options have been
// applied, in the plug-in's own order. If reading one fails, vValues holds those read before it.
int LoadState(const SessionOptions& options, std::vector<std::pair<std::string, float>>& vValues,
              std::string& error)
{
    Session session;
    std::vector<std::string> vNames;
    if (!session.Open(options, 48000.0f, 2, error) || !session.GetParameterNames(vNames, error))
        return 1;
    vValues.clear();
    for (uint32_t i = 0; i < vNames.size(); ++i) {
        float fValue = 0.0f;
        if (!session.GetParameterValue(i, fValue, error))
            return 1;
        vValues.emplace_back(vNames[i], fValue);
    }
    return 0;
}

// The plug-in judges whether its current state equals the file's; the bytes aren't compared here.
// The file is read first, so an unreadable one is reported without loading the plug-in. The
// answers are those of CompareWith.
int CompareState(const SessionOptions& options, const std::string& sOther, std::string& error)
{
    std::vector<unsigned char> vOther;
    if (!ReadWholeFile(sOther, UINT32_MAX, vOther, error))
        return 1;
    Session session;
    if (!session.Open(options, 48000.0f, 2, error))
        return 1;
    return session.CompareWith(vOther, error);
}

bool WriteTestTone(const std::string& sPath, float fRate, float fSeconds, std::string& error)
{
    // The negated ranges refuse NaN too.
    if (!(fRate >= 1000.0f && fRate <= 768000.0f) || !(fSeconds > 0.0f && fSeconds <= 600.0f)) {
        error = "the tone needs a rate of 1000 to 768000 Hz and a length of up to 600 s";
        return false;
    }
    const size_t uFrames = size_t(std::lround(double(fRate) * fSeconds));
    // A fade of 10 ms, 480 frames at 48000 Hz, but never more than half the tone, so that the
    // fades at both ends can't overlap.
    const size_t uFade = std::min(uFrames / 2, size_t(std::lround(fRate * 0.01)));
    // 12 dB below full scale, a factor of about 0.251.
    const double dAmplitude = std::pow(10.0, -12.0 / 20.0);
    const double dStep = 2.0 * M_PI * 440.0 / fRate;
    std::vector<std::vector<float>> vChannels(2, std::vector<float>(uFrames));
    for (size_t f = 0; f < uFrames; ++f) {
        // Now and then: a signal's end need not wait for ten minutes of tone.
        if (f % 65536 == 0 && !GoesOn(error))
            return false;
        // At 480 fade frames the gain rises from 0 at frame 0 through one half at frame 240, and
        // falls at the end from 479/480 to 0 on the last frame. A one-frame tone has a fade of 0;
        // neither branch is then taken, so nothing is divided by zero.
        double dGain = dAmplitude;
        if (f < uFade)
            dGain *= double(f) / double(uFade);
        else if (uFrames - f <= uFade)
            dGain *= double(uFrames - f - 1) / double(uFade);
        // The phase is worked out from the frame number instead of being added up, so rounding
        // errors don't pile up over a long tone.
        const float fSample = float(dGain * std::sin(dStep * double(f)));
        vChannels[0][f] = fSample;
        vChannels[1][f] = fSample;
    }
    SF_INFO info{};
    info.samplerate = int(std::lround(fRate));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    Platform::OutputFile output;
    return OpenOutput(output, sPath, error) && WriteAudio(output, info, vChannels, 0, uFrames, error) &&
           GoesOn(error) && CommitOutputs({&output}, error);
}

} // namespace Host
