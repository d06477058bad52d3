/*
 * Opens the plug-in's editor for a test and gives it shortcuts to the dynamics element, its
 * parameters, the history steps and audio processing. The fixture's constructor fills the resource
 * folder, opens the editor, takes the frame from the newest root and hangs a history window on it.
 * Tests then build widgets on that frame, change parameters by name through an edit bracket and
 * read back the descriptions the history model collected.
 */
#pragma once

// A real product instance whose frame holds the dynamics module's widgets,
// with the generated images, the source tree's layouts and a history window
// that records every step.

#include "../editor/EditorFixture.h"

#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/ScrallDynamics.h"
#include "product/ui/presets/HistoryWindow.h"
#include "product/ui/presets/ScrallHistoryAdaptor.h"
#include "support/ResourceOverrideFolder.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace DynamicsTest {

class DynamicsFixture : public EditorTest::EditorFixture {
protected:
    DynamicsFixture() : m_resources("product-ui-dynamics")
    {
        // The folder is filled before the editor opens, so that what the editor loads while
        // opening can already come from it.
        EXPECT_TRUE(m_resources.FillWithProductResources(SCRALL_IMAGEGEN, SCRALL_RESOURCES_DIR));
        // Opened through the plug-in, so that the elements meter for it.
        EXPECT_TRUE(m_pPlugin->OpenEditor(nullptr, 0, 0, 0, false, false));
        m_pFrame = EditorTest::MadeRoots().back()->GetFrame();
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_pHistory = new UI::HistoryWindow(m_pFrame, nullptr, m_pPlugin.get(), &m_adaptor);
    }
    // A destructor's body runs before members and base are torn down, so the history window goes
    // while the adaptor and the plug-in it was given still exist.
    ~DynamicsFixture() override { delete m_pHistory; }

    DSP::ScrallDynamics::ScrallDynamics& Dyn() { return *m_pSet->GetDynamics(); }
    Controller::FloatParam& Float(const String& name)
    {
        Controller::FloatParam* p = Dyn().GetFloatController(name);
        EXPECT_NE(p, nullptr) << name.CString();
        return *p;
    }
    Controller::BoolParam& Bool(const String& name)
    {
        Controller::BoolParam* p = Dyn().GetBoolController(name);
        EXPECT_NE(p, nullptr) << name.CString();
        return *p;
    }
    template <typename T, typename P>
    static void Set(P& param, const T& value)
    {
        Controller::SetInEditBracket<T>(param, value);
    }
    void SetBands(unsigned uBands)
    {
        Set<unsigned>(*m_pSet->GetDynamicsCrossover()->GetEnumController(String("Number of Bands")), uBands);
    }
    std::vector<String> Steps() const
    {
        std::vector<String> steps;
        for (const auto& entry : m_pHistory->GetModel().entries)
            steps.push_back(entry.description);
        return steps;
    }
    String LastStep() const
    {
        const std::vector<String> steps = Steps();
        // With no entries this gives an empty string, so a comparison in a test fails instead of
        // reading past the end.
        return steps.empty() ? String() : steps.back();
    }
    // Blocks of a 1 kHz sine of that peak through the whole plug-in.
    void ProcessLevel(float fAmplitude, int nBlocks, uint32_t uFrames)
    {
        std::vector<float> left(uFrames), right(uFrames);
        for (int b = 0; b < nBlocks; ++b) {
            for (uint32_t i = 0; i < uFrames; ++i) {
                left[i] = right[i] = fAmplitude * float(std::sin(6.283185307 * 1000.0 * m_uPhase++ / 48000.0));
                // At 48000 samples a second a 1 kHz sine repeats every 48 samples. The phase is a
                // member and wraps there, so the wave runs on without a jump between blocks and
                // between calls.
                m_uPhase %= 48;
            }
            float* channels[2] = {left.data(), right.data()};
            m_pPlugin->onProcessInPlace(uFrames, channels, nullptr, false, false, 0, nullptr, nullptr);
        }
    }

    uint32_t m_uPhase = 0;
    ResourceOverrideFolder m_resources;
    UI::DSPFrame* m_pFrame = nullptr;
    DSP::DSPSet* m_pSet = nullptr;
    UI::ScrallHistoryAdaptor m_adaptor{nullptr};
    UI::HistoryWindow* m_pHistory = nullptr;
};

} // namespace DynamicsTest
