/*
 * Builds a panel around a live plugin and lets tests compare what it shows with the parameters
 * behind it. The constructor prepares resources, canvas, frame, DSP set and history in that order,
 * and MakePanel() then hands the frame and history to a new panel. Parameters are looked up by
 * full name in the distortion canopy, while undo texts are read from the history's model.
 */
#pragma once

// A distortion panel on a real product instance, in a frame of the editor
// tests' own root, with the generated images, the source tree's layouts and
// a real undo history.
#include "../editor/EditorFixture.h"

#include "params/BoolParam.h"
#include "params/CheckedUintParamMemory.h"
#include "params/EnumParam.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/ui/distortion/DistortionPanel.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "support/ResourceOverrideFolder.h"

#include <filesystem>
#include <string>

namespace DistortionTest {

class PanelFixture : public EditorTest::EditorFixture {
protected:
    PanelFixture() : m_resources("product-ui-distortion")
    {
        // EXPECT and not ASSERT, which returns from the function and so does not compile in a
        // constructor.
        EXPECT_TRUE(m_resources.FillWithProductResources(SCRALL_IMAGEGEN, SCRALL_RESOURCES_DIR));
        // The product's canvas finds its layouts under UI/Layout.
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                                       UI::Canvas::StringWidthCacheSettings()));
        m_pFrame = OpenRoot().GetFrame();
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_pHistory = new UI::HistoryWindow(m_pFrame, nullptr, m_pPlugin.get(), &m_adaptor);
    }
    ~PanelFixture() override
    {
        // The panel goes first, as it was given a pointer to the history. Both go before
        // m_adaptor, a member the history points to.
        delete m_pPanel;
        delete m_pHistory;
    }

    // Call it once per test: the destructor deletes only the panel last stored.
    UI::Panel::Distortion& MakePanel()
    {
        m_pPanel = new UI::Panel::Distortion(m_pFrame, nullptr, nullptr, m_pHistory, nullptr);
        return *m_pPanel;
    }

    DSP::DistortionCanopy::DistortionCanopy& Canopy() { return *m_pSet->GetDistortion(); }
    Controller::FloatParam* Float(const std::string& name)
    {
        return Canopy().GetFloatController(String(name.c_str()));
    }
    Controller::BoolParam* Bool(const std::string& name) { return Canopy().GetBoolController(String(name.c_str())); }
    Controller::EnumParam* Enum(const std::string& name) { return Canopy().GetEnumController(String(name.c_str())); }

    size_t StepCount() const { return m_pHistory->GetModel().entries.size(); }
    std::string Step(size_t uFromEnd = 0) const
    {
        // Counts back from the newest: with five entries Step(1) reads index 3, and Step(5) gives
        // an empty string.
        const auto& entries = m_pHistory->GetModel().entries;
        return uFromEnd < entries.size() ? entries[entries.size() - 1 - uFromEnd].description.CString()
                                         : std::string();
    }

    ResourceOverrideFolder m_resources;
    UI::DSPFrame* m_pFrame = nullptr;
    DSP::DSPSet* m_pSet = nullptr;
    UI::ScrallHistoryAdaptor m_adaptor{nullptr};
    UI::HistoryWindow* m_pHistory = nullptr;
    UI::Panel::Distortion* m_pPanel = nullptr;
};

} // namespace DistortionTest
