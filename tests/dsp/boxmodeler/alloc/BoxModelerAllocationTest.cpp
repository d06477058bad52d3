#include "dsp/boxmodeler/BoxModeler.h"

#include "dsp/boxmodeler/BoxModelerTestHost.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

using DSP::ScrallElements::BoxModeler::BoxModeler;

namespace {

std::vector<float> Decaying(size_t uLength, float fSign)
{
    std::vector<float> v(uLength);
    for (size_t i = 0; i < uLength; ++i)
        v[i] = fSign * float(1.0 / (1.0 + 0.01 * double(i)));
    return v;
}

// Impulse switches, from the editor and from host automation of "Mic Type",
// run on the processing thread without touching the heap: the convolvers'
// spectra arrive prepared in a command and are swapped in, and the sets
// they replace go back to be freed on the UI thread, whatever the new length
// (the same length, kept state, too).
TEST(BoxModelerAllocation, ImpulseSwitchesNeitherAllocateNorFreeWhileProcessing)
{
    BoxModelerTestHost host;
    host.m_bProcessingActive = true; // commands wait for the next block
    const std::vector<size_t> lengths = {44100, 8000, BoxModeler::kMaxImpulseSamples, 1};
    BoxModeler element(
        &host, 48000.0f, 1, BoxModeler::kMaxImpulseSamples,
        [&lengths](float, const FilePath& path, uint32_t uMic, uint32_t) {
            const size_t uIndex = (path.ToString().Length() + uMic) % lengths.size();
            return BoxModeler::Impulse{Decaying(lengths[uIndex], 1.0f), Decaying(lengths[uIndex], -0.5f)};
        },
        String("/imp/"));
    element.SetBoolParam(0, BoxModeler::kBypass, false);

    for (uint32_t uBlock : {64u, 1u, 512u, 4096u, 77u}) {
        SCOPED_TRACE(uBlock);
        std::vector<float> l(uBlock, 0.25f), r(uBlock, -0.25f);
        float* ch[2] = {l.data(), r.data()};
        // Enough blocks for a whole switch (3 x 100 ms) and some.
        const uint32_t uBlocks = 16000 / uBlock + 4;
        auto runSwitch = [&](auto&& request) {
            request();
            for (uint32_t i = 0; i < uBlocks; ++i) {
                AllocationCounter counting;
                if (i == 0)
                    request.processingSide();
                element.Process(uBlock, ch);
                ASSERT_EQ(counting.Stop(), 0u) << "block " << i;
                ASSERT_EQ(counting.GetFrees(), 0u) << "block " << i;
                element.PumpUICommands();
            }
        };
        struct EditorLoad {
            BoxModeler& element;
            const char* pPath;
            void operator()() const { element.PostLoadImpulse(FilePath(String(pPath))); }
            void processingSide() const {}
        };
        struct Automation {
            BoxModeler& element;
            unsigned int uMic;
            void operator()() const {}
            void processingSide() const { element.SetEnumParam(0, BoxModeler::kMicType, uMic); }
        };
        runSwitch(EditorLoad{element, "/imp/A.wav"});
        runSwitch(EditorLoad{element, "/imp/Bb.wav"});
        runSwitch(Automation{element, 1});
        runSwitch(Automation{element, 2});
        runSwitch(EditorLoad{element, "/imp/Cccc.wav"});
        // Two of the largest length in a row.
        runSwitch(EditorLoad{element, "/imp/Max.wav"});
        runSwitch(EditorLoad{element, "/imp/Mix.wav"});
    }
}

} // namespace
