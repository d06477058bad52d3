// A filter curve in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: a right press on a node, then "Rez" and "LP" in
// the shape menu through XTest, give the node type 14 with one undo text.

#include "../../../ui/widgets/XEditorTest.h"

#include "dsp/filters/PreFilter.h"
#include "dsp/framework/RecordingHost.h"
#include "params/EnumParam.h"
#include "product/ui/filter/FilterCurve.h"
#include "product/ui/filter/FilterShapeMenu.h"
#include "support/TemporaryPreferences.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/lists/DrawnMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;

// The same size goes to the X11 window and to the curve, which sits at 0, 0. A point on the curve
// is therefore also a point in the window and can be given to MoveTo as it is.
constexpr int kWidth = 600;
constexpr int kHeight = 400;

class FilterCurveX11Test : public XEditorTest {
protected:
    FilterCurveX11Test() : XEditorTest(60, 50, kWidth, kHeight), m_prefs("filter-curve-x11")
    {
        m_canvas.SetPalette(new UI::Palette);
        InstallFont(9.0f, true);
    }
    // The curve holds raw pointers to the element and the scales. The host belongs to the base
    // class and would outlive these members if left to itself, so it is reset first, then the
    // element.
    ~FilterCurveX11Test() override
    {
        m_pHost.reset();
        m_pElement.reset();
    }

    void OpenWindow(void* pParent)
    {
        m_freq.m_nSections = 1;
        m_freq.SetRangeLimits({20.0f, 20000.0f});
        m_freq.SetRange({20.0f, 20000.0f}, false);
        m_freq.SetScaleType(3);
        m_mag.SetRange({-10.0f, 10.0f}, true, true);
        m_pElement.reset(new DSP::PreFilter::PreFilter(&m_dspHost, 1, " 1", 48000.0f));
        UI::Frame* pFrame = NewHost("Curve Window");
        m_pCurve = new UI::FilterCurve(pFrame, nullptr, String("Filter Curve"), &m_freq, &m_mag, &m_spectrum,
                                       m_pElement.get(), String("Filter 1:"), nullptr);
        m_pCurve->SetRect(0, 0, kWidth, kHeight);
        // Each emission adds one entry, so the size of m_vSteps counts the undo steps of the
        // gesture.
        m_pCurve->m_sigHistoryText.connect([this](const String& text) { m_vSteps.push_back(text.CString()); });
        ShowHost(pParent, "Curve");
    }

    // The centre of a menu item, in the window's coordinates.
    static Point ItemCentre(const UI::Menu& menu, unsigned uItem)
    {
        // An item's rectangle is relative to the menu's frame, so the frame's corner is added. An
        // item from 10 to 90 in a frame at 200 gives x = 200 + 100 / 2 = 250.
        const UI::Rect& item = menu.GetItems()[uItem].m_rect;
        const UI::Rect frame = menu.GetFrameRect();
        return Point(frame.left + (item.left + item.right) / 2, frame.top + (item.top + item.bottom) / 2);
    }

    TemporaryPreferences m_prefs;
    RecordingHost m_dspHost;
    UI::FreqScale m_freq{String("Freq"), false};
    UI::MagScaleInt m_mag{String("Mag")};
    UI::MagScale m_spectrum{String("Spectrum")};
    std::unique_ptr<DSP::PreFilter::PreFilter> m_pElement;
    UI::FilterCurve* m_pCurve = nullptr;
    std::vector<std::string> m_vSteps;
};

TEST_F(FilterCurveX11Test, ARightPressOnANodeThenRezAndLPMakeItType14)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    OpenWindow(Wrapper());
    ASSERT_NE(View(), 0u);
    Settle();
    // Node indices start at 0: node 2 is "Filter 3" in the parameter names and "Node 3" in the
    // undo text.
    ASSERT_TRUE(m_pCurve->FindNodePoint(2).IsValid());
    const Point node = m_pCurve->GetPoint(m_pCurve->FindNodePoint(2).Get())->m_ptPosition;
    MoveTo(node);
    Settle();
    m_user.Button(3, true);
    m_user.Button(3, false);
    UI::FilterShapeMenu& menu = *m_pCurve->GetShapeMenu();
    // The press reaches the window through the X server, so the menu is waited for instead of
    // being expected at once.
    ASSERT_TRUE(PumpUntil([&] { return menu.GetTopMenu() && menu.GetTopMenu()->IsShown(); }));

    // "Rez" opens its family; "LP" is its third item.
    MoveTo(ItemCentre(*menu.GetTopMenu(), 1));
    UI::Menu& rez = *menu.GetFamilyMenu(1);
    ASSERT_TRUE(PumpUntil([&] { return rez.IsShown(); }));
    Settle();
    const Point lp = ItemCentre(rez, 2);
    // The pointer first moves sideways at the height of "Rez" and then down to "LP", so it leaves
    // the top menu on the row that opened the family.
    MoveTo(Point(lp.x, ItemCentre(*menu.GetTopMenu(), 1).y));
    MoveTo(lp);
    Settle();
    m_user.Button(1, true);
    m_user.Button(1, false);
    Controller::EnumParam* pType = m_pElement->GetEnumController(String("Filter Type: Filter 3"));
    ASSERT_TRUE(PumpUntil([&] { return pType->GetValue() == 14u; }));
    Settle();
    // The Settle above gives a second step time to arrive, so a gesture split in two would be
    // counted here.
    ASSERT_EQ(m_vSteps.size(), 1u);
    EXPECT_NE(m_vSteps[0].find("Filter 1: Node 3: ["), std::string::npos);
    EXPECT_NE(m_vSteps[0].find("Rez LP]"), std::string::npos);
}

} // namespace
