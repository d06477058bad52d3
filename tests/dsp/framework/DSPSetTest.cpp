/*
 * Builds a small set of named elements and checks how it visits them, how parameter proxies follow
 * an element that is replaced, and how parameter lists in text form are resolved against it.
 * Replace is the central step: it unbinds the old element's parameters, puts a new element in the
 * map and registers its parameters. Proxies are then fetched by "Element.Parameter" keys, and
 * writes through them are read back from the element currently in the set.
 */
#include "dsp/framework/DSPSetImpl.h"

#include "RecordingHost.h"
#include "TestElement.h"
#include "dsp/framework/ParamSetImpl.h"
#include "params/FloatParam.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace {

// An element that notes its pumps in a shared log.
class PumpLogElement : public TestElement {
public:
    PumpLogElement(DSP::ElementHost* pHost, const String& sName, std::vector<std::string>& log)
        : TestElement(pHost, sName), m_log(log)
    {
    }

protected:
    // One entry per pumped element, so the order of the log is the order in which the set visited
    // them.
    void OnUICommandsPumped() override { m_log.push_back(GetName().CString()); }

private:
    // Not owned: the log has to outlive the elements, which the tests ensure by declaring it
    // before the set.
    std::vector<std::string>& m_log;
};

// The builder part that the product's set adds: replace or keep elements by name.
class TestSet : public DSP::DSPSetImpl {
public:
    TestSet(DSP::ElementHost* pHost, std::vector<std::string>& log) : DSPSetImpl(pHost), m_log(log) {}

    void BuildElements() override
    {
        // The names are not in alphabetical order, so a visit in name order can be told from one
        // in order of insertion.
        for (const char* pName : {"Gain", "Delay", "Limiter"})
            Replace(pName);
    }

    void Replace(const String& sName)
    {
        // Runs while the map still holds the old element. On the first build there is none, and
        // FindElement gives null.
        UnbindElementParams(sName, FindElement(sName));
        auto pElement = std::make_shared<PumpLogElement>(GetHost(), sName, m_log);
        // Drops the map's reference to the old element, so registration below has to use the new
        // one.
        GetElementMap()[sName] = pElement;
        RegisterElementParams(sName, pElement);
    }

private:
    std::vector<std::string>& m_log;
};

TEST(DSPSetImpl, ElementsAreVisitedInNameOrder)
{
    RecordingHost host;
    std::vector<std::string> log;
    TestSet set(&host, log);
    set.BuildElements();
    set.PumpUICommands();
    EXPECT_EQ(log, (std::vector<std::string>{"Delay", "Gain", "Limiter"}));
    EXPECT_EQ(set.FindElement("Nothing"), nullptr);
    EXPECT_EQ(set.FindElement("Gain")->GetName(), "Gain");
    EXPECT_EQ(set.GetPresetMetadata(), nullptr);
    EXPECT_EQ(set.GetPresetInterface(), nullptr);
}

TEST(DSPSetImpl, ProxiesSurviveTheReplacementOfTheirElement)
{
    RecordingHost host;
    std::vector<std::string> log;
    TestSet set(&host, log);
    set.BuildElements();
    EXPECT_TRUE(set.ValueForKeyPath("Delay.Nothing").empty());
    boost::any before = set.ValueForKeyPath("Delay.Gain");
    ASSERT_FALSE(before.empty());
    // The any holds a plain pointer that the test does not own. any_cast throws if the type
    // differs.
    Controller::FloatParam* pProxy = boost::any_cast<Controller::FloatParam*>(before);
    pProxy->SetValue(3.0f);
    EXPECT_EQ(set.FindElement("Delay")->GetParamValue(1, "Gain").GetFloat(), 3.0f);

    set.Replace("Delay");
    boost::any after = set.ValueForKey("Delay.Gain");
    ASSERT_FALSE(after.empty());
    // The same address as before the replacement, so code that kept the pointer needn't ask for it
    // again.
    EXPECT_EQ(boost::any_cast<Controller::FloatParam*>(after), pProxy);
    pProxy->SetValue(-2.0f);
    EXPECT_EQ(set.FindElement("Delay")->GetParamValue(1, "Gain").GetFloat(), -2.0f) << "bound to the new element";
}

TEST(DSPSetImpl, AnElementReplacedBeforeAnyKeyIsAskedForBindsItsProxies)
{
    RecordingHost host;
    std::vector<std::string> log;
    TestSet set(&host, log);
    set.BuildElements();
    set.Replace("Delay");
    // The second replacement happens with still no proxy requested, so binding can't depend on a
    // key having been looked up in between.
    set.Replace("Delay");
    boost::any proxy = set.ValueForKeyPath("Delay.Gain");
    ASSERT_FALSE(proxy.empty());
    boost::any_cast<Controller::FloatParam*>(proxy)->SetValue(5.0f);
    EXPECT_EQ(set.FindElement("Delay")->GetParamValue(1, "Gain").GetFloat(), 5.0f);
    boost::any_cast<Controller::FloatParam*>(set.ValueForKey("Gain.Gain"))->SetValue(4.0f);
    EXPECT_EQ(set.FindElement("Gain")->GetParamValue(1, "Gain").GetFloat(), 4.0f);
}

TEST(ParamSetImpl, ListTextResolvesAgainstTheSetWithoutGaps)
{
    RecordingHost host;
    std::vector<std::string> log;
    TestSet set(&host, log);
    set.BuildElements();
    DSP::ParamSetImpl params;
    // Three of the six lines are dropped: "Ghost" names an element not in the set, "Blank" has a
    // trailing space in its parameter, and the fourth has an empty name. The rest get indices 0, 1
    // and 2, and "Again" stays although it repeats the first target.
    const std::string text = "Delay Gain\tDelay\tGain\n"
                             "Ghost\tReverb\tGain\n"
                             "Blank\tDelay\tGain \n"
                             "\tDelay\tMode\n"
                             "Limiter Mode\tLimiter\tMode\n"
                             "Again\tDelay\tGain\n";
    params.LoadFromText(set, text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_EQ(params.GetParams().size(), 3u);
    EXPECT_EQ(params.GetParams()[0].m_sName, "Delay Gain");
    EXPECT_EQ(params.GetParams()[1].m_sName, "Limiter Mode");
    const DSP::Element* pDelay = set.FindElement("Delay").get();
    EXPECT_EQ(params.FindParamIndex(pDelay, "Gain"), checked_value<unsigned int>(0u)) << "first of two";
    EXPECT_EQ(params.FindParamIndex(set.FindElement("Limiter").get(), "Mode"), checked_value<unsigned int>(1u));
    // The only line for this parameter was the one without a name.
    EXPECT_FALSE(params.FindParamIndex(pDelay, "Mode").IsValid());

    const std::string twoFields = "Delay Gain\tDelay\n";
    params.LoadFromText(set, twoFields.data(), static_cast<uint32_t>(twoFields.size()));
    EXPECT_EQ(params.GetParams().size(), 3u) << "a list of another shape leaves the list alone";
    // With the list empty, the same two-field text adds nothing, so its lines are refused and not
    // merely hidden by the earlier entries.
    params.Clear();
    params.LoadFromText(set, twoFields.data(), static_cast<uint32_t>(twoFields.size()));
    EXPECT_TRUE(params.GetParams().empty());
}

TEST(ParamSetImpl, WrittenListNamesEveryStateParameter)
{
    RecordingHost host;
    std::vector<std::string> log;
    TestSet set(&host, log);
    set.BuildElements();
    const String sText = DSP::ParamSetImpl::WriteParamListText(set);
    const std::string text = sText.CString();
    // A search limited to position 0 is a prefix test: the text must begin with the elements and
    // parameters in name order.
    EXPECT_EQ(text.rfind("Delay: Bypass\tDelay\tBypass\nDelay: Gain\tDelay\tGain\nDelay: Mode\tDelay\tMode\n", 0), 0u)
        << text;
    // These two must be left out of the written list.
    EXPECT_EQ(text.find("Meter Hold"), std::string::npos);
    EXPECT_EQ(text.find("Scratch"), std::string::npos);

    DSP::ParamSetImpl params;
    params.LoadFromText(set, sText.CString(), sText.Length());
    // Three elements with Bypass, Gain and Mode each make nine, so every written line resolves
    // when read back.
    EXPECT_EQ(params.GetParams().size(), 9u);
}

} // namespace
