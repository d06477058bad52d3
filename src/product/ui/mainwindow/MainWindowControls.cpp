/*
 * Converts the mix between percent and slider positions, places pop-up menus and tests the host
 * process name, keeping no state between calls.
 */
#include "product/ui/mainwindow/MainWindowControls.h"

#include "base/SystemInfo.h"

#include <algorithm>

namespace UI {
namespace MainWindowControls {

unsigned MixPositionForValue(float fValue, unsigned uMaximum)
{
    const float v = std::min(kMixMaximum, std::max(kMixMinimum, fValue));
    const float p = (v - kMixMinimum) / (kMixMaximum - kMixMinimum) * float(uMaximum);
    // With uMaximum 127, 50 percent gives 63.5 and truncates to 63, which reads back as about
    // 49.6.
    return unsigned(std::min(float(uMaximum), std::max(0.0f, p)));
}

float MixValueForPosition(unsigned uPosition, unsigned uMaximum)
{
    // Without this the division below would be 0 / 0, a NaN.
    if (uMaximum == 0)
        return kMixMinimum;
    const unsigned p = std::min(uPosition, uMaximum);
    const float v = kMixMinimum + (kMixMaximum - kMixMinimum) * float(p) / float(uMaximum);
    return std::min(kMixMaximum, std::max(kMixMinimum, v));
}

MenuPlacement PlaceMenu(int x, int nMenuWidth, int nEditorWidth)
{
    // A 100 wide menu at x 750 in an 800 wide editor moves to 700 and opens at 50, still frame x
    // 750.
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
