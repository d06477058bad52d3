#pragma once

#include "base/Object.h"
#include "base/String.h"

namespace UI {

// The context of one audio display: the sample rate it was built for.
class AudioCanvas : public Object {
public:
    explicit AudioCanvas(float fRate);
    ~AudioCanvas() override;

    float m_fRate;
    float m_fInvRate;
};

// Ties a ruler to its display's canvas; does not own it.
class AudioCanvasWindow {
public:
    explicit AudioCanvasWindow(AudioCanvas* pCanvas) : m_pAudioCanvas(pCanvas) {}

    AudioCanvas* m_pAudioCanvas;
};

// The short frequency text of views and readouts: 440Hz, 1.25kHz, 12.5kHz.
// Decimals are truncated, not rounded.
String FormatFrequency(float fHz);

}  // namespace UI
