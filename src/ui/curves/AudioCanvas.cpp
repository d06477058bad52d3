#include "ui/curves/AudioCanvas.h"

#include <cmath>

namespace UI {

AudioCanvas::AudioCanvas(float fRate) : Object(String("AudioCanvas")), m_fRate(fRate), m_fInvRate(1.f / fRate) {}

AudioCanvas::~AudioCanvas() = default;

String FormatFrequency(float fHz) {
    // Rounded half away from zero in single precision; a value beyond what a
    // whole number can hold reads as the nearest end rather than wrapping.
    const float fRounded = fHz < 0 ? fHz - 0.5f : fHz + 0.5f;
    long long n = 0;
    if (std::isnan(fRounded)) n = 0;
    else if (fRounded >= 9.0e18f) n = 9000000000000000000LL;
    else if (fRounded <= -9.0e18f) n = -9000000000000000000LL;
    else n = static_cast<long long>(fRounded);
    if (n < 1000) return String("%1Hz").Arg(n);
    const long long k = n / 1000;
    const long long r = n % 1000;
    if (n < 10000) return String(r > 99 ? "%1.%2kHz" : "%1.0%2kHz").Arg(k).Arg(r / 10);
    return String("%1.%2kHz").Arg(k).Arg(r / 100);
}

}  // namespace UI
