// The transfer curve in an editor window embedded in a wrapper's X11 window,
// under a virtual X server: the user's drag of the compressor node arrives
// through XTest and must set the threshold the same drag injected headless
// sets.

#include "../../../ui/widgets/XEditorTest.h"

#include "../editor/EditorFixture.h"

#include "params/BoolParamMemory.h"
#include "params/CheckedUintParamMemory.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/dynamics/DynamicsBandParams.h"
#include "product/ui/dynamics/DynamicsCurve.h"
#include "support/TemporaryPreferences.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

using UI::Point;

// The 208 pixel curve plus a margin of 16 on each side fills the 240 pixel window.
constexpr int kWidth = 240;
constexpr int kHeight = 240;
constexpr int kLeft = 16;
constexpr int kTop = 16;

class DynamicsCurveX11Test : public XEditorTest {
protected:
    // The resource override in force is saved in the initialiser list, before the body replaces
    // it. The new override must stand before the plugin is made and initialised, because the
    // plugin needs the parameter list found there.
    DynamicsCurveX11Test()
        : XEditorTest(100, 80, kWidth, kHeight),
          m_preferences("product-ui-dynamics-x11"),
          m_previousResources(Util::ResourceManager::GetInstance().GetOverride()),
          m_activeBand(checked_value<unsigned>(0u), {0u, 4u}),
          m_link(false)
    {
        // The source tree's resources: the automatable-parameter list.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        SetTransformMaker(&EditorTest::MakeProductTransform);
        m_pPlugin.reset(
            new Plugin(&EditorTest::WrapperCallback, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1));
        m_pPlugin->Initialize();
        m_pDynamics = dynamic_cast<DSP::DSPSet&>(m_pPlugin->GetDSPSet()).GetDynamics().get();
        m_pBandParams.reset(new UI::DynamicsBandParams(m_pDynamics, &m_activeBand, &m_link));
        InstallFont(9.0f, true);
    }
    // Tears down from the user to the used: window and curve, then the adapter, then the plugin
    // that owns the dynamics element. The global transform maker and resource override are put
    // back last.
    ~DynamicsCurveX11Test() override
    {
        Close();
        m_pBandParams.reset();
        m_pPlugin.reset();
        SetTransformMaker(nullptr);
        Util::ResourceManager::GetInstance().SetOverride(m_previousResources);
    }

    void OpenWindow(void* pParent)
    {
        UI::Frame* pFrame = NewHost("Curve Window");
        m_pCurve = new UI::DynamicsCurve(pFrame, nullptr, String("Dynamics Compressor Curve"), 1, m_pDynamics,
                                         m_pBandParams.get(), &m_activeBand, String("Dynamics:"));
        m_pCurve->SetRect(kLeft, kTop, 208, 208);
        ShowHost(pParent, "Curve");
    }
    // The curve is not deleted here: it was made on the host's frame and goes with it, so only the
    // pointer is cleared.
    void Close()
    {
        m_pHost.reset();
        m_pCurve = nullptr;
    }
    Controller::FloatParam& Threshold()
    {
        return *m_pBandParams->GetBandParam(UI::DynamicsBandParams::kCompThreshold);
    }
    // Adds the curve's offset in the window, as mouse input is given in window coordinates.
    Point NodeInWindow(unsigned u)
    {
        const Point p = m_pCurve->GetPoint(u)->m_ptPosition;
        return Point(kLeft + p.x, kTop + p.y);
    }

    TemporaryPreferences m_preferences;
    Util::ResourceManager::OverrideSettings m_previousResources;
    std::unique_ptr<Plugin> m_pPlugin;
    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics = nullptr;
    Controller::CheckedUintParamMemory m_activeBand;
    Controller::BoolParamMemory m_link;
    std::unique_ptr<UI::DynamicsBandParams> m_pBandParams;
    UI::DynamicsCurve* m_pCurve = nullptr;
};

TEST_F(DynamicsCurveX11Test, AnXTestDragOfTheCompressorNodeActsAsAHeadlessOne)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    OpenWindow(Wrapper());
    ASSERT_NE(View(), 0u);
    Settle();
    const float fDefault = Threshold().GetValue();
    const Point press = NodeInWindow(2);
    // Forty columns in two moves, about 12 dB down on the default scale.
    const Point moves[] = {Point(press.x - 20, press.y + 20), Point(press.x - 40, press.y + 40)};
    MoveTo(press);
    m_user.Button(1, true);
    // Input sent through XTest arrives asynchronously, so the moves must wait until the press has
    // given the curve the capture.
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == m_pCurve; }));
    for (const Point& move : moves) {
        MoveTo(move);
        Settle();
    }
    m_user.Button(1, false);
    // The release must have arrived before the threshold is read, or the value might not be final.
    ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetFrame()->GetCaptureWindow() == nullptr; }));
    const float fX11 = Threshold().GetValue();
    EXPECT_LT(fX11, fDefault);
    Close();

    // The plugin outlives the window and still holds the dragged threshold. Going back to the
    // default makes the second drag start from the same node position, so the same points apply.
    Controller::SetInEditBracket<float>(Threshold(), fDefault);
    UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
    OpenWindow(HeadlessParent());
    Settle();
    InjectDrag(*pHeadless, press, moves, std::size(moves));
    Settle();
    EXPECT_FLOAT_EQ(Threshold().GetValue(), fX11);
}

} // namespace
