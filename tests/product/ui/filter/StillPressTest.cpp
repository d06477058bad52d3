// A press that does not move, over the whole editor: every point and handle
// of every curve, the waveshaper's points and tension handles, the
// threshold thumbs, the scrub texts and the sliders' handles, plain and with
// Command (the fine drag). The press, a move to the press point itself (X11
// reports one with every click) and the release leave the saved state and
// the undo history exactly as they were.
#include "FilterTestSupport.h"

#include "dsp/distortion/WaveshaperController.h"
#include "product/ui/distortion/WaveshaperDisplay.h"
#include "product/ui/dynamics/ThresholdSlider.h"
#include "product/ui/dynamics/ThresholdSliderGroup.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/curves/OrvaneControlCurve.h"
#include "ui/designkit/OrvaneProperSlider.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneScrubText.h"

#include <functional>
#include <set>

namespace {

using namespace FilterTest;
using UI::Point;

constexpr unsigned kCommand = 0x20;

class StillPressTest : public FilterFixture {
protected:
    StillPressTest()
    {
        Open();
        // Every node of both filters on, so each has its point.
        for (unsigned uModule : {0u, 5u})
            if (auto* pPanel = dynamic_cast<UI::Panel::Filter*>(m_pWindow->GetPanel(uModule)))
                for (unsigned n = 0; n < 6; ++n)
                    pPanel->GetElement()->GetBoolController(String("Enabled: Filter %1").Arg(n + 1))->SetValue(true);
    }

    std::vector<uint8_t> State() const
    {
        std::vector<uint8_t> v(m_pPlugin->GetStateSize());
        EXPECT_TRUE(m_pPlugin->SaveState(uint32_t(v.size()), v.data()));
        return v;
    }

    // Press, move to the same point and release on the window, which first
    // gets a plain click where asked (to select what is pressed next).
    void ExpectStill(const std::string& sWhat, UI::Window& window, const Point& at, unsigned uFlags)
    {
        SCOPED_TRACE(sWhat);
        const std::vector<uint8_t> before = State();
        const size_t uSteps = Steps().size();
        window.LeftDown(at, 0x01 | uFlags);
        window.Move(at, 0x01 | uFlags);
        window.LeftUp(at, uFlags);
        EXPECT_TRUE(State() == before);
        EXPECT_EQ(Steps().size(), uSteps);
        ++m_nChecked;
    }

    // A press on a slider's value: the readout hands it to the slider, which
    // takes the pointer, so the move and the release go to the slider.
    void ExpectStillOnReadout(const std::string& sWhat, UI::Text& readout)
    {
        SCOPED_TRACE(sWhat);
        UI::Frame& frame = *m_pWindow->GetFrame();
        const std::vector<uint8_t> before = State();
        const size_t uSteps = Steps().size();
        const Point at(readout.GetWidth() / 2, readout.GetHeight() / 2);
        readout.LeftDown(at, 0x01);
        if (UI::Window* pCapture = frame.GetCaptureWindow()) {
            const Point p(at.x + readout.GetOrigin().x - pCapture->GetOrigin().x,
                          at.y + readout.GetOrigin().y - pCapture->GetOrigin().y);
            pCapture->Move(p, 0x01);
            pCapture->LeftUp(p, 0);
        }
        EXPECT_TRUE(State() == before);
        EXPECT_EQ(Steps().size(), uSteps);
        EXPECT_EQ(frame.GetCaptureWindow(), nullptr);
        ++m_nChecked;
    }

    void ForEachWindow(UI::Window* pWindow, const std::function<void(UI::Window&)>& visit)
    {
        if (!pWindow)
            return;
        visit(*pWindow);
        for (unsigned u = 0; u < pWindow->GetChildCount(); ++u)
            ForEachWindow(pWindow->GetChild(u), visit);
    }

    // A point on the slider's handle: where the track maps to its position.
    static bool HandlePoint(UI::Slider& slider, Point& at)
    {
        const UI::Rect track = slider.GetTrackRect();
        for (int x = track.left; x <= track.right; ++x)
            for (int y = track.top; y <= track.bottom; ++y)
                if (slider.GetPositionFromPoint(Point(x, y), false) == int(slider.GetPosition()) &&
                    slider.IsOnThumb(Point(x, y))) {
                    at = Point(x, y);
                    return true;
                }
        return false;
    }

    void CheckCurve(UI::OrvaneControlCurve& curve)
    {
        const std::string sName = curve.GetName().CString();
        for (unsigned i = 0; i < curve.GetPointCount(); ++i) {
            const std::shared_ptr<UI::OrvaneControlPoint> pPoint = curve.GetPoint(i);
            if (!pPoint || !pPoint->m_bVisible)
                continue;
            const Point at = pPoint->m_ptPosition;
            const std::string sPoint = sName + " point " + std::to_string(i);
            // The first press selects the point, the second finds it primary.
            ExpectStill(sPoint, curve, at, 0);
            ExpectStill(sPoint + " selected", curve, at, 0);
            ExpectStill(sPoint + " fine", curve, at, kCommand);
            const std::shared_ptr<UI::OrvaneControlPoint> pNow = curve.GetPoint(i);
            if (!pNow)
                continue;
            const int x = pNow->m_ptPosition.x, y = pNow->m_ptPosition.y;
            const int dX = pNow->m_nXHandle, dY = pNow->m_nYHandle;
            const struct {
                UI::OrvaneControlCurve::DragType type;
                Point at;
                const char* pName;
            } handles[] = {
                {UI::OrvaneControlCurve::DragTopHandle, Point(x, y - dY - 2), " top handle"},
                {UI::OrvaneControlCurve::DragBottomHandle, Point(x, y + dY + 2), " bottom handle"},
                {UI::OrvaneControlCurve::DragLeftHandle, Point(x - dX - 2, y), " left handle"},
                {UI::OrvaneControlCurve::DragRightHandle, Point(x + dX + 2, y), " right handle"},
            };
            for (const auto& h : handles)
                if (curve.HitTestSelectedPoint(h.at) == h.type) {
                    ExpectStill(sPoint + h.pName, curve, h.at, 0);
                    ExpectStill(sPoint + h.pName + " fine", curve, h.at, kCommand);
                }
        }
    }

    void CheckWaveshaper(UI::WaveshaperDisplay& display)
    {
        Controller::WaveshaperController* pController = display.GetController();
        if (!pController)
            return;
        const auto pixel = [&](float x, float y) {
            return Point(int(display.ValueToPixelX(x) + 0.5f), int(display.ValueToPixelY(y) + 0.5f));
        };
        const uint32_t uPoints = pController->GetCurve().GetNumPoints();
        for (uint32_t i = 0; i < uPoints; ++i) {
            const auto& p = pController->GetCurve().GetPoint(i);
            ExpectStill("waveshaper point " + std::to_string(i), display, pixel(p.x, p.y), 0);
        }
        for (uint32_t s = 1; s < uPoints; ++s) {
            const std::pair<float, float> handle = pController->GetSegmentHandle(s);
            ExpectStill("waveshaper tension " + std::to_string(s), display, pixel(handle.first, handle.second), 0);
        }
    }

    int m_nChecked = 0;
};

TEST_F(StillPressTest, NoGestureChangesAnythingWithoutTheMouseMoving)
{
    std::set<std::string> kinds;
    const auto visit = [&](UI::Window& window) {
        if (auto* pCurve = dynamic_cast<UI::OrvaneControlCurve*>(&window)) {
            kinds.insert(pCurve->GetName().CString());
            CheckCurve(*pCurve);
        } else if (auto* pDisplay = dynamic_cast<UI::WaveshaperDisplay*>(&window)) {
            kinds.insert("waveshaper");
            CheckWaveshaper(*pDisplay);
        } else if (auto* pScrub = dynamic_cast<UI::OrvaneScrubText*>(&window)) {
            kinds.insert("scrub text");
            const Point at(pScrub->GetWidth() / 2, pScrub->GetHeight() / 2);
            ExpectStill(std::string(pScrub->GetName().CString()), *pScrub, at, 0);
            ExpectStill(std::string(pScrub->GetName().CString()) + " fine", *pScrub, at, kCommand);
        } else if (auto* pSlider = dynamic_cast<UI::OrvaneProperSlider*>(&window)) {
            Point at;
            if (!HandlePoint(*pSlider, at))
                return;
            kinds.insert(dynamic_cast<UI::ThresholdSlider*>(pSlider) ? "threshold thumb" : "slider");
            // First, as a user's first press on a slider may be on its value.
            if (UI::Text* pReadout = pSlider->GetReadout()) {
                kinds.insert("readout");
                ExpectStillOnReadout(std::string(pSlider->GetName().CString()) + " readout", *pReadout);
            }
            ExpectStill(std::string(pSlider->GetName().CString()), *pSlider, at, 0);
            ExpectStill(std::string(pSlider->GetName().CString()) + " fine", *pSlider, at, kCommand);
        }
    };
    UI::Frame& frame = *m_pWindow->GetFrame();
    for (uint32_t t = 0; t < frame.GetTopLevelWindowCount(); ++t)
        ForEachWindow(frame.GetTopLevelWindow(t), visit);
    for (const char* pKind : {"waveshaper", "scrub text", "threshold thumb", "slider", "readout"})
        EXPECT_EQ(kinds.count(pKind), 1u) << pKind;
    // Both filters, the distortion's post filter, the dynamics curve and
    // side chain, the delay's filter.
    EXPECT_GE(kinds.size(), 4u + 5u);
    EXPECT_GT(m_nChecked, 100);
}

} // namespace
