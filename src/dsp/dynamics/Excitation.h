#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace Dynamics {

class ExcitationLookupTable;

// A colouring stage of one dynamics band: drives the signal through the
// table's saturation curve (optionally blended with a softer curve and a
// level-dependent term) and matches the result's loudness to the input's by
// a running power ratio. Built off the processing thread; every other call is
// [processing] and allocates nothing.
class Excitation
{
public:
    // pTable may be empty: a table of the stage's own is built then.
    Excitation(int32_t nChannels, std::shared_ptr<const ExcitationLookupTable> pTable, float fSampleRate);

    // [processing] 0 off, 1 blended, any other value the first curve alone.
    // Switching to 0 settles every smoother.
    void SetMode(int32_t nMode);
    int32_t GetMode() const { return m_nMode; }
    // [processing] Settles every smoother.
    void Reset();
    // The auto gain's two level followers (Simd::FollowLevels without
    // gains) over a block's summed magnitudes per frame.
    struct LevelFollowers
    {
        const float* m_pSumIn;
        const float* m_pSumOut;
        float* m_pStates; // the two states, in and out
        float m_fCoef;
    };
    // [processing] In place on the stage's channel count of buffers. With
    // pLevels, a stage of two channels steps the followers over the block
    // along with its own smoothers; returns whether it did.
    bool Process(uint32_t uFrames, float* const* ppChannels, const LevelFollowers* pLevels = nullptr);

    // One-pole smoother: state += (input - state) * coefficient; settling
    // copies the settle value into the state.
    struct Smoother
    {
        float m_fSettle;
        float m_fState;
        float m_fCoeff;

        // Returns the step's result, +inf when it overflowed; the state keeps
        // the largest float then, since an infinite state would make the next
        // step inf - inf.
        float Step(float x)
        {
            const float fNext = m_fState + (x - m_fState) * m_fCoeff;
            // A branch rather than a minimum, which would lengthen the
            // serial step.
            m_fState = fNext;
            if (__builtin_expect(fNext > FLT_MAX, 0))
                m_fState = FLT_MAX;
            return fNext;
        }
        void Settle() { m_fState = m_fSettle; }
    };
    // Per channel: envelope of |x|, input power, output power.
    struct ChannelState
    {
        Smoother m_Envelope;
        Smoother m_InputPower;
        Smoother m_OutputPower;
    };
    const ChannelState& GetChannelState(int32_t nChannel) const { return m_Channels[static_cast<size_t>(nChannel)]; }

private:
    // Frames per pass of the processing; the scratch holds two slots of
    // four runs for each of two channels. The lone input side of the first
    // run and output side of the last are serial steps with nothing beside
    // them, so they set much of the time: shorter runs cost a few more
    // instructions in calls but save more time than that.
    static constexpr uint32_t kRun = 128;

    float m_fSampleRate;
    int32_t m_nChannels;
    int32_t m_nMode = 0;
    std::shared_ptr<const ExcitationLookupTable> m_pTable;
    std::vector<ChannelState> m_Channels;
    std::vector<float> m_Scratch;
};

} // namespace Dynamics
} // namespace DSP
