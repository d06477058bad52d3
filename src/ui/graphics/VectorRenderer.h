#pragma once

#include "base/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class DrawContext;

// A stroke's anti-aliased coverage kept between paint passes by the window
// that draws it: drawn again with the same points, width, gamma, origin and
// clip, only the kept coverage is blended, in whatever colour is asked, which
// gives the same pixels as stroking anew. UI thread only.
class StrokeCoverage {
public:
    StrokeCoverage();
    ~StrokeCoverage();
    StrokeCoverage(const StrokeCoverage&) = delete;
    StrokeCoverage& operator=(const StrokeCoverage&) = delete;

private:
    friend class VectorRenderer;
    struct Data;
    std::unique_ptr<Data> m_pData;
};

// Anti-aliased strokes and fills with sub-pixel coordinates, drawn straight
// into a memory draw context's bitmap. Made on the stack inside one paint
// pass: it takes the context's origin and clip of that moment and must not
// outlive a Resize of the context. Coordinates are local to the painting
// window; colours are 0xAARRGGBB and, unlike the draw context's, their own
// alpha is the opacity. Over any other context, or one without a bitmap, it
// draws nothing. UI thread only.
class VectorRenderer {
public:
    VectorRenderer(const String& sName, DrawContext* pContext);
    ~VectorRenderer();
    VectorRenderer(const VectorRenderer&) = delete;
    VectorRenderer& operator=(const VectorRenderer&) = delete;

    // Butt caps, miter joins; the gamma last set.
    void DrawLine(uint32_t uColor, float x1, float y1, float x2, float y2, float fWidth);
    // With bScaleDashes the dash and gap stretch so that a whole number of
    // periods fits the polyline's length.
    void DrawDashedPolyline(const float* pX, const float* pY, unsigned uCount, uint32_t uColor, bool bScaleDashes,
                            float fWidth, float fDash, float fGap, float fDashStart, float fGamma);
    // With pKept the coverage is taken from it when its stroke is this one,
    // and kept in it otherwise.
    void DrawPolyline(const float* pX, const float* pY, unsigned uCount, uint32_t uColor, float fWidth,
                      float fGamma, StrokeCoverage* pKept = nullptr);
    // A polyline whose x never falls, as a curve over columns: only the
    // points whose stroke can reach the clip are stroked, which gives the
    // pixels the whole polyline gives. Any other polyline is drawn whole.
    void DrawPolylineOverColumns(const float* pX, const float* pY, unsigned uCount, uint32_t uColor, float fWidth,
                                 float fGamma);
    // Non-zero winding; the gamma last set.
    void FillPolygon(const float* pX, const float* pY, unsigned uCount, uint32_t uColor);
    void DrawCircle(uint32_t uColor, float fCentreX, float fCentreY, float fWidth, float fRadius, float fGamma);
    // The gamma last set.
    void FillCircle(uint32_t uColor, float fCentreX, float fCentreY, float fRadius);

    const String& GetName() const { return m_sName; }

private:
    struct State;

    String m_sName;
    std::unique_ptr<State> m_pState;
};

} // namespace UI
