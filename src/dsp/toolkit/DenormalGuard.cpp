/*
 * ORs the mode bits into the thread's SSE control word, so the caller's rounding mode stays in
 * force meanwhile.
 */
#include "dsp/toolkit/DenormalGuard.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#else
#error "DenormalGuard: set flush-to-zero and denormals-are-zero for this processor"
#endif

namespace Util {

DenormalGuard::DenormalGuard() : m_uSavedControlWord(_mm_getcsr())
{
    _mm_setcsr(m_uSavedControlWord | kModeBits);
}

DenormalGuard::~DenormalGuard()
{
    _mm_setcsr(m_uSavedControlWord);
}

} // namespace Util
