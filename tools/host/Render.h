#pragma once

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
    std::string m_sSaveState;                                     // --save-state FILE
};

struct RenderOptions : SessionOptions {
    std::string m_sInput;
    std::string m_sOutput;
    float m_fRate = 0.0f;       // 0: the input file's rate
    uint32_t m_uBlock = 512;    // host block in frames
    bool m_bCompensateLatency = false;
};

// Reads the input, runs it through one instance in host blocks on a
// processing thread while this thread pumps the plug-in's run loop, and
// writes the output in the input's format. Prints the latency; with
// m_bCompensateLatency the output is moved earlier by it (the input is
// followed by that much silence so that no audio is cut). False with the
// reason in error; no output file is left behind then.
bool Render(const RenderOptions& options, int32_t& iLatency, std::string& error);

// state save: settings applied, then the chunk written to m_sSaveState.
// state load: m_sLoadState loaded; the automatable values are listed.
// state compare: m_sLoadState loaded, then compared with sOther.
// Answers 0 on success (compare: equal), 3 when compare finds a difference,
// 1 with the reason in error.
int SaveState(const SessionOptions& options, std::string& error);
int LoadState(const SessionOptions& options, std::vector<std::pair<std::string, float>>& vValues,
              std::string& error);
int CompareState(const SessionOptions& options, const std::string& sOther, std::string& error);

// A 440 Hz sine at -12 dBFS with 10 ms fades, stereo, 24-bit WAV.
bool WriteTestTone(const std::string& sPath, float fRate, float fSeconds, std::string& error);

} // namespace Host
