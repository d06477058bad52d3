// Arbitrary bytes through the editor's PNG decoder: it must refuse what it
// cannot read without crashing, leaking or reading past the data.
#include "ui/graphics/Images.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > 0xFFFFFFFFu)
        return 0;
    UI::DIBits::Ptr pBits = UI::DecodePNG(static_cast<uint32_t>(uSize), pData, uSize % 2 ? 20.0f : 0.0f);
    if (pBits && !pBits->IsEmpty()) {
        volatile uint32_t uSum = 0;
        for (int32_t i = 0; i < pBits->m_nWidth * pBits->m_nHeight; ++i)
            uSum = uSum + pBits->m_pBits[i];
    }
    return 0;
}
