// What presets carry of an element set, and under which category.
#include "presets/PresetMetadata.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/FakeElementHost.h"
#include "dsp/framework/TestElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The global settings' shape: two bookkeeping state parameters presets
// leave out, one carried, one kept in the preferences.
class GlobalLikeElement : public DSP::ElementDispatcher {
public:
    explicit GlobalLikeElement(DSP::ElementHost* pHost) : ElementDispatcher(pHost, String("Global"), 1, 0, 0, 48000.0f)
    {
        // The parameters are registered with the addresses of the members below, so the element
        // has to stay where it was built. Their initialisers have run by now and cannot overwrite
        // what registration stores.
        RegisterBoolParam(0, String("Global Bypass"), false, &m_bBypass);
        RegisterBoolParam(1, String("Global Dirty Flag"), false, &m_bDirty);
        RegisterEnumParam(2, String("Global Last Visible Panel Index"), value_range<unsigned int>(0, 6), 0, nullptr,
                          &m_uPanel);
        RegisterFloatParam(3, String("Global Opacity"), value_range<float>(0.0f, 1.0f), 1.0f, &m_fOpacity)
            .StoreInPreferences();
        FinishParamRegistration();
    }
    bool m_bBypass = false, m_bDirty = false;
    unsigned int m_uPanel = 0;
    float m_fOpacity = 0.0f;
};

class FakeSet : public DSP::DSPSetImpl {
public:
    // Naming the class makes plain which BuildElements runs, as a constructor does not reach an
    // override in a derived class.
    explicit FakeSet(DSP::ElementHost* pHost) : DSPSetImpl(pHost) { FakeSet::BuildElements(); }
    void BuildElements() override
    {
        GetElementMap()[String("Global")] = std::make_shared<GlobalLikeElement>(GetHost());
        // The keys are chosen for the filing rules: "Gain" is filed by the kind of parameter and
        // "Box Modeler" as a whole, the histogram has a number in its name, and "Preset State" has
        // parameters that are not carried.
        for (const char* pKey : {"Gain", "Box Modeler", "Dynamics Input Histogram 2", "Preset State"})
            GetElementMap()[String(pKey)] = std::make_shared<TestElement>(GetHost(), String(pKey));
    }
};

class PresetMetadataTest : public ::testing::Test {
protected:
    PresetMetadataTest() : m_set(&m_host) {}

    std::string Category(const char* pElement, const char* pParam) const
    {
        checked_value<String> category = m_metadata.GetParamCategory(String(pElement), String(pParam));
        // Each lookup also checks that HasParam gives the same answer, so the table covers both
        // methods.
        EXPECT_EQ(category.m_bValid, m_metadata.HasParam(String(pElement), String(pParam)));
        return category.m_bValid ? category.m_val.CString() : "-";
    }
    std::string ElementCategory(const char* pElement) const
    {
        checked_value<String> category = m_metadata.GetElementCategory(String(pElement));
        // Tells two cases apart that both lack a category: "none" is an element with a row but no
        // category, "-" an element without a row.
        return category.m_bValid ? category.m_val.CString() : (m_metadata.HasElement(String(pElement)) ? "none" : "-");
    }

    // The order of these three is needed: the set is built with the host, and the metadata is
    // given the set when it already has its elements.
    FakeElementHost m_host;
    FakeSet m_set;
    Preset::PresetMetadata m_metadata{&m_set};
};

TEST_F(PresetMetadataTest, ParamsAreFiledByElementAndKind)
{
    // In the element "Gain" the kind decides: the float goes to "Global", the bool to "Meters" and
    // the enumeration nowhere. In "Box Modeler" the enumeration "Mode" is carried too. Keys have
    // to match exactly, so neither the form without the space nor the one in lower case is found.
    const struct {
        const char* pElement;
        const char* pParam;
        const char* pCategory;
    } cases[] = {
        {"Global", "Global Bypass", "Global"},
        {"Global", "Global Dirty Flag", "-"},
        {"Global", "Global Last Visible Panel Index", "-"},
        {"Global", "Global Opacity", "-"}, // preferences
        {"Gain", "Gain", "Global"},         // float
        {"Gain", "Bypass", "Meters"},       // bool
        {"Gain", "Mode", "-"},              // enumeration
        {"Gain", "Meter Hold", "-"},
        {"Gain", "Scratch", "-"}, // not saved
        {"Box Modeler", "Gain", "BoxModeler"},
        {"Box Modeler", "Mode", "BoxModeler"},
        {"BoxModeler", "Gain", "-"},
        {"box modeler", "Gain", "-"},
        {"Dynamics Input Histogram 2", "Bypass", "Dynamics"},
        {"Preset State", "Gain", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pElement) + " / " + c.pParam);
        EXPECT_EQ(Category(c.pElement, c.pParam), c.pCategory);
    }
}

TEST_F(PresetMetadataTest, ElementRowsAndCategories)
{
    // Rows do not depend on what the set holds: "Limiter" has one though FakeSet has no such
    // element. The histogram numbers have limits, as 0 and 5 have no row while input 2 is filed in
    // the test above.
    const struct {
        const char* pElement;
        const char* pCategory;
    } cases[] = {
        {"Global", "Global"},
        {"Gain", "Global"},
        {"Box Modeler", "BoxModeler"},
        {"BoxModeler", "-"},
        {"Distortion Crossover Adaptation", "Distortion"},
        {"Spectrum", "Meters"}, // a row even when the set lacks the element
        {"Preset State", "none"},
        {"Dynamics Output Histogram 4", "Dynamics"},
        {"Dynamics Input Histogram 0", "-"},
        {"Dynamics Input Histogram 5", "-"},
        {"limiter", "-"},
        {"Limiter", "Limiter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pElement);
        EXPECT_EQ(ElementCategory(c.pElement), c.pCategory);
    }

    std::vector<std::string> names;
    // The categories come from a std::set, so they arrive sorted by name. The full eight are
    // there, even "Delay" and "Filter", for which FakeSet has no element.
    for (const String& name : m_metadata.GetCategories())
        names.push_back(name.CString());
    EXPECT_EQ(names, (std::vector<std::string>{"BoxModeler", "Delay", "Distortion", "Dynamics", "Filter", "Global",
                                               "Limiter", "Meters"}));
}

} // namespace
