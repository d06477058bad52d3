/*
 * Turns textual parameter names into controllers for the editor's windows and watches the mouse
 * for the console gesture. The by-name lookups split the text and hand both halves to the
 * element-and-parameter lookups, which ask the DSP set for the element and then the element for
 * its controller. The set, the preferences and the sample rate are taken once, at construction, so
 * the plug-in must outlive the frame and a later rate change does not show here.
 */
#include "product/ui/editor/DSPFrame.h"

#include "dsp/framework/DSPSetImpl.h"
#include "plugin/Plugin.h"
#include "product/ui/editor/MainPluginWindow.h"
#include "ui/native/PlatformSupport.h"

namespace UI {

namespace {

// The console gesture's corner of the frame.
const int kConsoleCorner = 20;

// "Element.Parameter" at the first dot; no dot gives an empty element.
void SplitName(const String& sName, String& sElement, String& sParam)
{
    const checked_value<uint32_t> dot = sName.Find('.');
    if (!dot.m_bValid) {
        sElement = String();
        sParam = sName;
        return;
    }
    // For "EQ.Band.1" the dot is at 2, so Left(2) gives "EQ" and Mid(3) gives "Band.1": a
    // parameter name may hold dots, an element name may not.
    sElement = sName.Left(dot.m_val);
    sParam = sName.Mid(dot.m_val + 1);
}

} // namespace

DSPFrame::DSPFrame(Canvas* pCanvas, const Point& position, Plugin* pPlugin, const String& name, const Rect& rect,
                   MainPluginWindow* pMainWindow)
    : Frame(pCanvas, nullptr, nullptr, position, name, rect),
      m_pPlugin(pPlugin),
      m_pDSPSet(&pPlugin->GetDSPSet()),
      m_pSettings(&pPlugin->GetPreferences()),
      m_pMainWindow(pMainWindow),
      m_fSampleRate(pPlugin->GetSampleRate())
{
}

bool DSPFrame::PreviewMouseEvent(int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta)
{
    const bool bDoubleClick = nKind == 2 || nKind == 5;
    const bool bModifiers = (uFlags & kCommandFlag) != 0 && (uFlags & kShiftFlag) != 0 && Native::IsAltDown();
    const bool bCorner =
        framePoint.x >= 0 && framePoint.x < kConsoleCorner && framePoint.y >= 0 && framePoint.y < kConsoleCorner;
    // The gesture returns before the base class sees the event; without a main window the same
    // click goes on like any other.
    if (bDoubleClick && bModifiers && bCorner && m_pMainWindow) {
        m_pMainWindow->OpenConsole();
        return true;
    }
    return Frame::PreviewMouseEvent(nKind, framePoint, uFlags, nWheelDelta);
}

Controller::FloatParam* DSPFrame::GetFloatController(const String& sName)
{
    String sElement, sParam;
    SplitName(sName, sElement, sParam);
    return GetFloatParam(sElement, sParam);
}

Controller::BoolParam* DSPFrame::GetBoolController(const String& sName)
{
    String sElement, sParam;
    SplitName(sName, sElement, sParam);
    return GetBoolParam(sElement, sParam);
}

Controller::EnumParam* DSPFrame::GetEnumController(const String& sName)
{
    String sElement, sParam;
    SplitName(sName, sElement, sParam);
    return GetEnumParam(sElement, sParam);
}

Controller::FloatParam* DSPFrame::GetFloatParam(const String& sElement, const String& sParam)
{
    // The shared pointer is released on return, so the raw controller handed out does not keep the
    // element alive.
    const std::shared_ptr<DSP::Element> pElement = m_pDSPSet->FindElement(sElement);
    return pElement ? pElement->GetFloatController(sParam) : nullptr;
}

Controller::BoolParam* DSPFrame::GetBoolParam(const String& sElement, const String& sParam)
{
    const std::shared_ptr<DSP::Element> pElement = m_pDSPSet->FindElement(sElement);
    return pElement ? pElement->GetBoolController(sParam) : nullptr;
}

Controller::EnumParam* DSPFrame::GetEnumParam(const String& sElement, const String& sParam)
{
    const std::shared_ptr<DSP::Element> pElement = m_pDSPSet->FindElement(sElement);
    return pElement ? pElement->GetEnumController(sParam) : nullptr;
}

} // namespace UI
