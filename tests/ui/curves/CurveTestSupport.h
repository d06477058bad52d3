#pragma once

// Fixtures of the curve tests: a frame with scriptable modifier keys, the
// generated curve images and a filter curve over a filter-node engine.

#include "ui/core/UITestSupport.h"

#include "dsp/filters/FilterNodeEngine.h"
#include "support/ResourceOverrideFolder.h"
#include "ui/core/Palette.h"
#include "ui/curves/AudioCanvas.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/curves/OrvaneFilterCurve.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <optional>

namespace CurveTest {

class KeyPlatform : public UITest::FakePlatform {
public:
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return m_bShift; }
    bool IsControlDown() override { return false; }
    bool IsCommandDown() override { return false; }

    bool m_bAlt = false;
    bool m_bShift = false;
};

inline uint32_t PixelAt(const UI::DIBits& bits, int x, int y)
{
    return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
}

// A frame on the fake platform with its modifiers scriptable, an empty
// palette (each test sets the keys it reads), slot 0 in the bundle's sans
// face and, unless asked otherwise, the generated images.
class CurveFixture : public UITest::FrameTest {
protected:
    explicit CurveFixture(bool bImages = true)
    {
        UI::Native::SetPlatformSupport(&m_keys);
        m_canvas.SetPalette(new UI::Palette);
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 9.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_pFont = std::make_shared<UI::Font>(&m_canvas, description);
        m_canvas.SetFont(0, m_pFont);
        if (bImages) {
            m_resources.emplace("scrall-curves");
            m_bImages = m_resources->RunImageGenerator(SCRALL_IMAGEGEN);
        }
    }
    ~CurveFixture() override
    {
        m_pFrame.reset();
        UI::Native::SetPlatformSupport(&m_platform);
    }

    // What the window paints into a cleared context of its size.
    UI::DIBits::Ptr Snapshot(UI::Window& window)
    {
        UI::MemoryDrawContext dc("Snapshot");
        dc.Resize(UI::Point(window.GetWidth(), window.GetHeight()));
        dc.Clear();
        window.Paint(dc);
        return dc.GetBitsCopy();
    }

    KeyPlatform m_keys;
    std::shared_ptr<UI::Font> m_pFont;
    std::optional<ResourceOverrideFolder> m_resources;
    bool m_bImages = false;
};

// A filter curve whose points are the first nodes of a filter-node engine,
// with its hooks counted.
class NodeCurve : public UI::OrvaneFilterCurve {
public:
    NodeCurve(UI::Frame* pFrame, UI::FreqScale* pFreq, UI::MagScale* pMag,
              DSP::FilterNode::FilterNodeEngine* pEngine)
        : UI::OrvaneFilterCurve(pFrame, nullptr, "Node Curve", pFreq, pMag, false, nullptr), m_pEngine(pEngine)
    {
    }

    void GetPointResponse(unsigned uIndex, std::vector<float>& vResponse) override
    {
        ++m_nPointResponses;
        if (m_pEngine) AddTransferFunctionResponse(m_pEngine->GetTransferFunction(uIndex, false), vResponse);
    }
    void GetCompositeResponse(std::vector<float>& vResponse) override
    {
        ++m_nCompositeResponses;
        if (!m_pEngine) return;
        for (unsigned u = 0; u < m_uNodes; ++u)
            AddTransferFunctionResponse(m_pEngine->GetTransferFunction(u, false), vResponse);
    }
    String FormatXReadout(unsigned uIndex) override { return String("X %1").Arg(uIndex); }
    String FormatYReadout(unsigned uIndex) override { return String("Y %1").Arg(uIndex); }
    void CommitEdit() override { ++m_nCommits; }
    checked_value<float> GetMaxFreq() override { return m_maxFreqAnswer; }

    bool IsAltSoloEnabled() override { return m_bAltSoloEnabled; }
    float GetAltSoloFreq() override { return m_fAltFreq; }
    float GetAltSoloQ() override { return m_fAltQ; }
    void SetAltSoloQ(float fQ) override { m_fAltQ = fQ; }
    value_range<float> GetAltSoloQRange() override { return m_altQRange; }
    void SetAltSolo(int nActive, checked_value<float> freq, checked_value<float> gain) override
    {
        m_nAltActive = nActive;
        if (freq.IsValid()) m_fAltFreq = freq.Get();
        (void)gain;
    }

    DSP::FilterNode::FilterNodeEngine* m_pEngine;
    unsigned m_uNodes = 2;
    int m_nPointResponses = 0;
    int m_nCompositeResponses = 0;
    int m_nCommits = 0;
    checked_value<float> m_maxFreqAnswer;
    bool m_bAltSoloEnabled = false;
    float m_fAltFreq = 1000.0f;
    float m_fAltQ = 1.0f;
    value_range<float> m_altQRange{0.5f, 20.0f};
    int m_nAltActive = -1;
};

// The usual display axes: one section, 20 Hz to 20 kHz on the type-3 warp,
// and -30 to 30 dB.
struct Axes {
    UI::FreqScale freq{String("Freq"), false};
    UI::MagScale mag{String("Mag")};
    Axes()
    {
        freq.m_nSections = 1;
        freq.SetRangeLimits({20.0f, 20000.0f});
        freq.SetRange({20.0f, 20000.0f}, false);
        freq.SetScaleType(3);
        mag.SetRangeLimits({-60.0f, 60.0f});
        mag.SetRange({-30.0f, 30.0f}, false, true);
    }
};

// |H| in dB of a transfer function at w, in the usual negative powers of z.
inline double ReferenceLevel(const DSP::ScrallShared::Filter::TransferFunction& tf, double w)
{
    const std::vector<double>& c = tf.m_Coefficients;
    auto Poly = [w](const double* p, size_t n) {
        std::complex<double> s(0.0, 0.0);
        for (size_t k = 0; k < n; ++k) s += p[k] * std::polar(1.0, -w * double(k));
        return s;
    };
    double dDb = 0.0;
    if (tf.m_bSections) {
        for (size_t s = 0; s + 6 <= c.size(); s += 6)
            dDb += 20.0 * std::log10(std::abs(Poly(&c[s], 3)) / std::abs(Poly(&c[s + 3], 3)));
    } else {
        const size_t m = c.size() / 2;
        dDb = 20.0 * std::log10(std::abs(Poly(c.data(), m)) / std::abs(Poly(c.data() + m, m)));
    }
    return dDb;
}

} // namespace CurveTest
