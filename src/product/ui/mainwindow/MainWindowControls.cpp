#include "product/ui/mainwindow/MainWindowControls.h"

#include "base/Clipboard.h"
#include "base/SystemInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace UI {
namespace MainWindowControls {

namespace {

const uint32_t kMaxPasteBytes = 10000;
const uint32_t kMaxPasteText = 10000;

} // namespace

unsigned MixPositionForValue(float fValue, unsigned uMaximum)
{
    const float v = std::min(kMixMaximum, std::max(kMixMinimum, fValue));
    const float p = (v - kMixMinimum) / (kMixMaximum - kMixMinimum) * float(uMaximum);
    return unsigned(std::min(float(uMaximum), std::max(0.0f, p)));
}

float MixValueForPosition(unsigned uPosition, unsigned uMaximum)
{
    if (uMaximum == 0)
        return kMixMinimum;
    const unsigned p = std::min(uPosition, uMaximum);
    const float v = kMixMinimum + (kMixMaximum - kMixMinimum) * float(p) / float(uMaximum);
    return std::min(kMixMaximum, std::max(kMixMinimum, v));
}

void CopyMix(uint32_t uFormat, float fValue)
{
    std::vector<uint8_t> vBytes(sizeof(float));
    std::memcpy(vBytes.data(), &fValue, sizeof(float));
    Util::Clipboard::Put(nullptr, checked_value<unsigned>(uFormat), vBytes, String("%1").Arg(fValue, 5));
}

checked_value<float> ReadPastedMix(uint32_t uFormat)
{
    if (Util::Clipboard::HasData(uFormat)) {
        std::vector<uint8_t> vBytes;
        Util::Clipboard::GetData(nullptr, uFormat, vBytes, kMaxPasteBytes);
        if (vBytes.size() < sizeof(float))
            return checked_value<float>();
        float fValue = 0.0f;
        std::memcpy(&fValue, vBytes.data(), sizeof(float));
        return checked_value<float>(fValue);
    }
    return Util::Clipboard::GetText(nullptr, kMaxPasteText).ToFloat();
}

MenuPlacement PlaceMenu(int x, int nMenuWidth, int nEditorWidth)
{
    if (x + nMenuWidth >= nEditorWidth)
        return {nEditorWidth - nMenuWidth, Point(x - (nEditorWidth - nMenuWidth), 0)};
    return {x, Point(0, 0)};
}

bool IsReaperProcessName(const String& processName)
{
    return processName.ToLower().Find("reaper", 0).m_bValid;
}

} // namespace MainWindowControls

bool IsReaperHost()
{
    return MainWindowControls::IsReaperProcessName(Util::System::GetProcessName());
}

} // namespace UI
