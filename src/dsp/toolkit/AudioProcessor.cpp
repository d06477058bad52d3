/*
 * Routes block-size changes through the virtual Setup; EnsureMaxFrames skips it when the current
 * size suffices.
 */
#include "dsp/toolkit/AudioProcessor.h"

namespace DSP {

void AudioProcessor::SetMaxFrames(int32_t nFrames)
{
    Setup(m_nChannels, m_nSampleRate, nFrames);
}

void AudioProcessor::EnsureMaxFrames(int32_t nFrames)
{
    if (m_nMaxFrames < nFrames)
        SetMaxFrames(nFrames);
}

} // namespace DSP
