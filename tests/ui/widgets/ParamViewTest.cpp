/*
 * Checks how a view stays tied to its parameter through defaults, rebinding, key paths and grabs.
 * The views log their hooks in a counter and a list of values, and the tests read those after
 * driving the parameter with SetValue, SetParam, BindToKey or Grab. The later tests put an element
 * with a recording host behind the parameter, so edits appear as begin and end events in the
 * host's list. Both logs accumulate, so a test clears them before a step it measures.
 */
#include "ui/widgets/ParamView.h"

#include "ButtonTestSupport.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/RecordingHost.h"
#include "dsp/framework/TestElement.h"
#include "params/BoolParamMemory.h"
#include "params/FloatParamMemory.h"

#include <boost/any.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using ButtonTest::WidgetTest;

// A window with a view that writes down its hooks.
template <typename T>
class ViewWindow : public UI::Window, public UI::ParamView<T> {
public:
    ViewWindow(UI::Frame* pFrame, typename UI::ParamView<T>::ParamType* pParam)
        : UI::Window(pFrame, nullptr, "View"), UI::ParamView<T>(this, pParam)
    {
    }
    void OnParamChanged() override { ++m_nParamChanged; }
    void OnValueChanged(T value) override { m_vValues.push_back(value); }

    int m_nParamChanged = 0;
    std::vector<T> m_vValues;
};

// Matches whole strings and ignores order; where order matters, the tests compare the list itself
// or its last entry.
int Count(const std::vector<std::string>& vEvents, const std::string& event)
{
    return static_cast<int>(std::count(vEvents.begin(), vEvents.end(), event));
}

// The element set of a product with one test element under "Gain".
class OneElementSet : public DSP::DSPSetImpl {
public:
    explicit OneElementSet(DSP::ElementHost* pHost) : DSPSetImpl(pHost) {}
    void BuildElements() override { Replace(); }
    // Detaches the parameters of the element now under "Gain" before the map entry is overwritten,
    // then registers the new element under the same name. That shared name lets a view bound
    // earlier reach the new element.
    void Replace()
    {
        UnbindElementParams("Gain", FindElement("Gain"));
        auto pElement = std::make_shared<TestElement>(GetHost(), "Gain");
        GetElementMap()["Gain"] = pElement;
        RegisterElementParams("Gain", pElement);
    }
};

using ParamViewTest = WidgetTest;

TEST_F(ParamViewTest, DefaultsHoldTheirValueAndTheFloatClampsAfterComparing)
{
    auto* pFloat = new ViewWindow<float>(&GetFrame(), nullptr);
    Controller::FloatParam* pParam = pFloat->Param();
    EXPECT_EQ(pParam->GetValue(), 0.0f);
    EXPECT_EQ(pParam->GetRange(), value_range<float>(0.0f, 1.0f));
    EXPECT_EQ(pParam->GetName(), "Param");
    pFloat->m_vValues.clear();
    // The new value is compared as given and clamped only afterwards. 5 differs from 0, so 1 is
    // stored and emitted; 2 differs from the held 1, so 1 is emitted again; 1 equals 1 and stays
    // silent; -1 is stored and emitted as 0.
    pParam->SetValue(5.0f);
    EXPECT_EQ(pParam->GetValue(), 1.0f);
    pParam->SetValue(2.0f);
    pParam->SetValue(1.0f);
    pParam->SetValue(-1.0f);
    EXPECT_EQ(pParam->GetValue(), 0.0f);
    EXPECT_EQ(pFloat->m_vValues, (std::vector<float>{1.0f, 1.0f, 0.0f})) << "2.0 on a held 1.0 emits again";

    auto* pBool = new ViewWindow<bool>(&GetFrame(), nullptr);
    EXPECT_FALSE(pBool->Param()->GetValue());
    EXPECT_FALSE(pBool->Param()->GetDefault());

    auto* pEnum = new ViewWindow<unsigned int>(&GetFrame(), nullptr);
    Controller::EnumParam* pChoice = pEnum->Param();
    EXPECT_EQ(pChoice->GetRange(), value_range<unsigned int>(0, 0));
    // With no names to look up, the number itself is the name.
    EXPECT_EQ(pChoice->GetValueName(17), "17");
    pChoice->SetValue(9);
    EXPECT_EQ(pChoice->GetValue(), 9u) << "stored outside its range";
}

TEST_F(ParamViewTest, RebindingMovesTheConnectionAndDropsTheGrab)
{
    Controller::BoolParamMemory a(false);
    Controller::BoolParamMemory b(true);
    auto* pView = new ViewWindow<bool>(&GetFrame(), &a);
    // While the ParamView base is being constructed, virtual calls don't yet reach the overrides
    // in ViewWindow, so the count starts at 0 and it takes Refresh to deliver the first
    // notification.
    EXPECT_EQ(pView->m_nParamChanged, 0) << "the constructor reaches the view's own hooks";
    pView->Refresh();
    EXPECT_EQ(pView->m_nParamChanged, 1);
    pView->Grab();
    EXPECT_TRUE(a.m_bEditInProgress);
    pView->SetParam(&b);
    EXPECT_FALSE(a.m_bEditInProgress) << "the grab on A ended";
    EXPECT_EQ(pView->m_nParamChanged, 2);
    pView->m_vValues.clear();
    // A held false, so this is a real change that would be logged if the old connection were still
    // there.
    a.SetValue(true);
    EXPECT_TRUE(pView->m_vValues.empty());
    b.SetValue(false);
    EXPECT_EQ(pView->m_vValues, (std::vector<bool>{false}));

    // Null binds a fresh default each time; the own default re-bound stays.
    pView->SetParam(nullptr);
    // A weak pointer observes the parameter's lifetime without prolonging it. The value is set to
    // true next, so that reading false after the second null bind can only come from a fresh
    // default.
    std::weak_ptr<const void> first = pView->Param()->GetLifeToken();
    pView->Param()->SetValue(true);
    pView->SetParam(nullptr);
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(pView->Param()->GetValue()) << "starts again from the default";
    Controller::BoolParam* pOwn = pView->Param();
    std::weak_ptr<const void> own = pOwn->GetLifeToken();
    // Releasing the owned default before taking the new pointer would destroy the very parameter
    // being bound.
    pView->SetParam(pOwn);
    EXPECT_FALSE(own.expired());
    EXPECT_EQ(pView->Param(), pOwn);
}

TEST_F(ParamViewTest, KeyPathsBindOnlyExactlyTheAcceptedPointerType)
{
    Controller::FloatParamMemory level(String(), 0.5f, value_range<float>(0.0f, 1.0f));
    Controller::BoolParamMemory flag(true);
    // boost::any matches the exact type it was given, with no derived-to-base conversion. The
    // casts store the base pointer types a view asks for, while "Derived" holds a BoolParamMemory
    // pointer and so doesn't match.
    m_canvas.SetValueForKey("Level", boost::any(static_cast<Controller::FloatParam*>(&level)));
    m_canvas.SetValueForKey("Derived", boost::any(&flag));
    m_canvas.SetValueForKey("Flag", boost::any(static_cast<Controller::BoolParam*>(&flag)));
    auto* pView = new ViewWindow<bool>(&GetFrame(), nullptr);
    Controller::BoolParam* pDefault = pView->Param();
    pView->m_vValues.clear();
    for (const char* pKey : {"Nothing", "Level", "Derived", "Nothing.Deeper", "Level.Deeper"}) {
        SCOPED_TRACE(pKey);
        // A failed lookup must leave the binding alone and call neither hook, whether the key is
        // absent, holds another type or is followed by a further path step.
        pView->BindToKey(pKey);
        EXPECT_EQ(pView->Param(), pDefault);
        EXPECT_EQ(pView->m_nParamChanged, 0);
        EXPECT_TRUE(pView->m_vValues.empty());
    }
    pView->BindToKey("Flag");
    EXPECT_EQ(pView->Param(), &flag);
    // Binding delivers the parameter's current value at once, without a SetValue.
    EXPECT_EQ(pView->m_vValues, (std::vector<bool>{true}));
}

TEST_F(ParamViewTest, DSPKeyPathsBindPersistentProxiesThatFollowTheElement)
{
    RecordingHost host;
    OneElementSet set(&host);
    set.BuildElements();
    m_canvas.SetValueForKey("DSP", boost::any(static_cast<Controller::KeyValueCoding*>(&set)));
    auto* pBypass = new ViewWindow<bool>(&GetFrame(), nullptr);
    pBypass->BindToKey("DSP.Gain.Bypass");
    auto* pMode = new ViewWindow<unsigned int>(&GetFrame(), nullptr);
    pMode->BindToKey("DSP.Gain.Mode");
    EXPECT_EQ(pMode->Param()->GetValueName(2), "Hard");
    auto* pGain = new ViewWindow<float>(&GetFrame(), nullptr);
    pGain->BindToKey("DSP.Gain.Gain");
    Controller::FloatParam* pProxy = pGain->Param();
    EXPECT_EQ(pProxy->GetRange(), value_range<float>(-24.0f, 24.0f));

    // Each set through the proxy is an edit of its own.
    pProxy->SetValue(3.0f);
    EXPECT_EQ(Count(host.m_events, "begin Gain.Gain"), 1);
    EXPECT_EQ(Count(host.m_events, "end Gain.Gain"), 1);

    // The view isn't rebound here: its proxy must keep its address and pass the next set to the
    // new element.
    set.Replace();
    host.m_events.clear();
    EXPECT_EQ(pGain->Param(), pProxy) << "the proxy stays";
    pProxy->SetValue(-6.0f);
    EXPECT_EQ(set.FindElement("Gain")->GetParamValue(1, "Gain").GetFloat(), -6.0f);
    EXPECT_EQ(Count(host.m_events, "begin Gain.Gain"), 1);
}

TEST_F(ParamViewTest, AGestureOnAnElementControllerIsOneHostGesture)
{
    RecordingHost host;
    TestElement element(&host, "Gain");
    auto* pView = new ViewWindow<float>(&GetFrame(), element.GetFloatController("Gain"));
    pView->Grab();
    // Inside the grab, ten sets share one begin and one end, unlike the ungrabbed set through the
    // proxy above, which opens and closes its own edit.
    for (int i = 0; i < 10; ++i)
        pView->Param()->SetValue(float(i));
    pView->Ungrab();
    EXPECT_EQ(Count(host.m_events, "begin Gain.Gain"), 1);
    EXPECT_EQ(Count(host.m_events, "end Gain.Gain"), 1);
    EXPECT_EQ(host.m_events.back(), "end Gain.Gain");
    EXPECT_FALSE(pView->Param()->m_bEditInProgress);

    // A second grab begins before the first ends.
    host.m_events.clear();
    pView->Grab();
    pView->Grab();
    // The new edit opens before the old one closes, so the host never sees a gap between them. One
    // edit is still open afterwards, and the delete below has to end it.
    EXPECT_EQ(host.m_events, (std::vector<std::string>{"begin Gain.Gain", "begin Gain.Gain", "end Gain.Gain"}));

    // Destroyed mid-gesture: the edit ends.
    host.m_events.clear();
    // The element outlives the view, so its controller can still be asked whether the edit was
    // released.
    delete pView;
    EXPECT_EQ(host.m_events, (std::vector<std::string>{"end Gain.Gain"}));
    EXPECT_FALSE(element.GetFloatController("Gain")->m_bEditInProgress);
}

} // namespace
