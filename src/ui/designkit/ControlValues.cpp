#include "ui/designkit/ControlValues.h"

#include "base/Clipboard.h"
#include "base/String.h"
#include "platform/Clipboard.h"

#include <cstring>
#include <vector>

namespace UI {

namespace {

const uint32_t kMaxPasteBytes = 10000;
const uint32_t kMaxPasteText = 10000;

} // namespace

void CopyFloatValue(void* pOwner, uint32_t uFormat, float fValue)
{
    std::vector<uint8_t> vBytes(sizeof(float));
    std::memcpy(vBytes.data(), &fValue, sizeof(float));
    Util::Clipboard::Put(pOwner, checked_value<unsigned>(uFormat), vBytes, String("%1").Arg(fValue, 5));
}

checked_value<float> ReadPastedFloatValue(void* pOwner, uint32_t uFormat)
{
    const Platform::Clipboard::Operation paste(Platform::Clipboard::kPasteTime);
    if (Util::Clipboard::HasData(uFormat)) {
        std::vector<uint8_t> vBytes;
        Util::Clipboard::GetData(pOwner, uFormat, vBytes, kMaxPasteBytes);
        if (vBytes.size() < sizeof(float))
            return checked_value<float>();
        float fValue = 0.0f;
        std::memcpy(&fValue, vBytes.data(), sizeof(float));
        return checked_value<float>(fValue);
    }
    return Util::Clipboard::GetText(pOwner, kMaxPasteText).ToFloat();
}

bool CanPasteFloatValue(void* pOwner, uint32_t uFormat)
{
    const Platform::Clipboard::Operation check(Platform::Clipboard::kMenuCheckTime);
    return Util::Clipboard::HasData(uFormat) || Util::Clipboard::GetText(pOwner, kMaxPasteText).ToFloat().IsValid();
}

} // namespace UI
