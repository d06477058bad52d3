#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Host {

// What the render and state commands do with the instance before and after
// processing.
struct SessionOptions {
    std::string m_sBundle;
    std::vector<std::pair<std::string, std::string>> m_vSettings; // --set NAME=VALUE, in order
    std::string m_sLoadState;                                     // --state FILE
    std::string m_sLoadPreset;                                    // --preset FILE, applied after the state
    std::string m_sSaveState;                                     // --save-state FILE
};

struct RenderOptions : SessionOptions {
    std::string m_sInput;
    std::string m_sOutput;
    float m_fRate = 0.0f;       // 0: the input file's rate
    uint32_t m_uBlock = 512;    // host block in frames
    bool m_bCompensateLatency = false;
    // --tempo BPM (kMinTempo to kMaxTempo): the host reports it, the meter
    // and a playing transport from frame 0 on. 0: no tempo, and the musical
    // context stays empty.
    double m_dTempo = 0.0;
    // --meter N/D; 4/4 unless given, which needs a tempo.
    uint32_t m_uNumerator = 4;
    uint32_t m_uDenominator = 4;
    bool m_bMeterGiven = false;
};

const double kMinTempo = 1.0;
const double kMaxTempo = 999.0;

// A tempo in beats per minute, finite and within kMinTempo to kMaxTempo.
bool ParseTempo(const std::string& sText, double& dTempo);
// "N/D": N from 1 to 99, D one of 1, 2, 4 ... 64; nothing else in the text.
bool ParseMeter(const std::string& sText, uint32_t& uNumerator, uint32_t& uDenominator);

// Writes the musical context (kMusicalContextSize bytes) of the block that
// starts uFrame frames into a render at dRate Hz: with a tempo, the tempo,
// the transport playing, the meter, the sample position, and the position in
// ticks of 1/960 quarter note (musical value 1), in quarter notes (value 2)
// and the frames to the next bar (value 5, a whole bar at a bar's start).
// Without a tempo the context is left as it is.
void WriteMusicalContext(const RenderOptions& options, double dRate, uint64_t uFrame, unsigned char* pContext);

// The levels of a rendered output, measured by the host.
struct OutputLevels {
    double m_dPeakDb = 0.0;            // sample peak in dBFS, -inf for silence
    double m_dLoudness = 0.0;          // integrated loudness in LUFS, -inf when nothing passes the gates
    bool m_bLoudnessMeasured = false;  // false below LoudnessMeter::kMinSampleRate
    size_t m_uNonFinite = 0;           // samples that are NaN or infinite; then neither level is measured
};

// The processing thread's own CPU time over the processing calls of a render,
// and the audio those calls processed (the latency tail included).
struct ProcessingTime {
    double m_dCpuSeconds = 0.0;
    double m_dAudioSeconds = 0.0;
};

// Reads the input, runs it through one instance in host blocks on a
// processing thread while this thread pumps the plug-in's run loop, and
// writes the output in the input's format. Prints the latency; with
// m_bCompensateLatency the output is moved earlier by it (the input is
// followed by that much silence so that no audio is cut). With a tempo, every
// block carries it in the musical context with the meter, the block's sample
// position and its positions in quarter notes, in ticks and to the next bar.
// With pLevels, the audio written is measured into it; with pTime, the
// processing calls are timed into it. False with the reason in error; no
// output file is left behind then.
bool Render(const RenderOptions& options, int32_t& iLatency, std::string& error, OutputLevels* pLevels = nullptr,
            ProcessingTime* pTime = nullptr);

// The line render prints after the levels, with its newline:
//   Processing: 0.1234 s CPU for 60.000 s of audio (486.2× real time)
// C is a plain decimal number, so that scripts can read it.
std::string DescribeProcessingTime(const ProcessingTime& time);

// Measures frames [uFirst, uFirst + uFrames) of every channel; vWeights
// holds one loudness weight per channel (Host::ChannelWeights).
OutputLevels MeasureLevels(const std::vector<std::vector<float>>& vChannels, size_t uFirst, size_t uFrames,
                           double dSampleRate, const std::vector<double>& vWeights);

// The two lines render prints, each with its newline:
//   Peak: -12.00 dBFS
//   Integrated loudness: -15.2 LUFS
std::string DescribeLevels(const OutputLevels& levels);

// state save: settings applied, then the chunk written to m_sSaveState.
// state load: m_sLoadState loaded; the automatable values are listed.
// state compare: m_sLoadState loaded, then compared with sOther.
// Answers 0 on success (compare: equal), 3 when compare finds a difference,
// 1 with the reason in error.
int SaveState(const SessionOptions& options, std::string& error);
int LoadState(const SessionOptions& options, std::vector<std::pair<std::string, float>>& vValues,
              std::string& error);
int CompareState(const SessionOptions& options, const std::string& sOther, std::string& error);

// preset save: state, preset and settings applied, then the current settings
// written to sPath as a preset file of every category. 0, or 1 with the
// reason in error.
int SavePreset(const SessionOptions& options, const std::string& sPath, std::string& error);

// A 440 Hz sine at -12 dBFS with 10 ms fades, stereo, 24-bit WAV.
bool WriteTestTone(const std::string& sPath, float fRate, float fSeconds, std::string& error);

} // namespace Host
