#include "ui/graphics/VectorRenderer.h"

#include "ui/graphics/DIBSection.h"
#include "ui/graphics/DrawContext.h"

#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace UI {

namespace {

// AGG's plain blender, which takes an opaque destination apart and puts it
// back on every pixel: its product with alpha 255 and its division by it
// are exact there, so only the interpolation is left to do.
struct PlainBlender : agg::blender_bgra32_plain {
    typedef agg::blender_bgra32_plain Plain;

    static AGG_INLINE void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb, value_type alpha,
                                     agg::cover_type cover)
    {
        blend_pix(p, cr, cg, cb, color_type::mult_cover(alpha, cover));
    }

    static AGG_INLINE void blend_pix(value_type* p, value_type cr, value_type cg, value_type cb, value_type alpha)
    {
        if (alpha == color_type::empty_value())
            return;
        if (p[order_type::A] != color_type::base_mask) {
            Plain::blend_pix(p, cr, cg, cb, alpha);
            return;
        }
        p[order_type::R] = color_type::lerp(p[order_type::R], cr, alpha);
        p[order_type::G] = color_type::lerp(p[order_type::G], cg, alpha);
        p[order_type::B] = color_type::lerp(p[order_type::B], cb, alpha);
    }
};

typedef agg::pixfmt_alpha_blend_rgba<PlainBlender, agg::rendering_buffer> PixelFormat;
typedef agg::renderer_base<PixelFormat> BaseRenderer;
typedef agg::renderer_scanline_aa_solid<BaseRenderer> SolidRenderer;

// Beyond this many pixels AGG's 24.8 fixed-point coordinates overflow; such
// shapes, and non-finite ones, are not drawn.
const float kMaxCoordinate = 1.0e6f;
// More dash periods than this would only grind: the dashes are not drawn.
const float kMaxDashPeriods = 100000.0f;
// Strokes wider than this many columns are rasterised in their own order.
const int64_t kMaxSortedColumns = 1 << 14;

bool IsDrawable(float f)
{
    return std::isfinite(f) && std::fabs(f) <= kMaxCoordinate;
}

bool AllDrawable(std::initializer_list<float> values)
{
    for (float f : values)
        if (!IsDrawable(f))
            return false;
    return true;
}

bool PointsDrawable(const float* pX, const float* pY, unsigned uCount)
{
    for (unsigned i = 0; i < uCount; ++i)
        if (!IsDrawable(pX[i]) || !IsDrawable(pY[i]))
            return false;
    return true;
}

// A power curve's values at the rasteriser's coverage steps, worked out once
// per thread and exponent: every renderer sets its gamma anew, and the
// spectrum's curve draws with one on every delivery.
class GammaSteps {
public:
    explicit GammaSteps(float fGamma)
    {
        static thread_local std::vector<std::pair<float, std::vector<double>>> s_vTables;
        for (const auto& table : s_vTables)
            if (table.first == fGamma) {
                m_pValues = table.second.data();
                return;
            }
        const agg::gamma_power power(fGamma);
        std::vector<double> vValues(kSteps);
        for (unsigned i = 0; i < kSteps; ++i)
            vValues[i] = power(double(i) / kMask);
        if (s_vTables.size() >= kTables)
            s_vTables.erase(s_vTables.begin());
        s_vTables.emplace_back(fGamma, std::move(vValues));
        m_pValues = s_vTables.back().second.data();
    }

    // The rasteriser asks at i / mask only.
    double operator()(double x) const { return m_pValues[unsigned(x * kMask + 0.5)]; }

private:
    enum { kSteps = agg::rasterizer_scanline_aa<>::aa_scale, kMask = kSteps - 1, kTables = 8 };
    const double* m_pValues = nullptr;
};

agg::rgba8 ToAgg(uint32_t uColor)
{
    return agg::rgba8((uColor >> 16) & 0xFF, (uColor >> 8) & 0xFF, uColor & 0xFF, uColor >> 24);
}

} // namespace

// The spans of a swept stroke with their coverage; a renderer for
// agg::render_scanlines.
struct KeptSpans {
    struct Span {
        int m_nX;
        int m_nY;
        int m_nLength;
        size_t m_uCovers;
    };
    std::vector<Span> m_vSpans;
    std::vector<agg::int8u> m_vCovers;

    void prepare()
    {
        m_vSpans.clear();
        m_vCovers.clear();
    }

    void render(const agg::scanline_u8& scanline)
    {
        unsigned uSpans = scanline.num_spans();
        for (agg::scanline_u8::const_iterator span = scanline.begin(); uSpans > 0; --uSpans, ++span) {
            m_vSpans.push_back({span->x, scanline.y(), span->len, m_vCovers.size()});
            const int nCovers = span->len > 0 ? span->len : 1;
            m_vCovers.insert(m_vCovers.end(), span->covers, span->covers + nCovers);
        }
    }
};

// The buffer spans the whole section and the shapes are moved by the
// context's origin, so no row pointer ever lies outside the pixels, whatever
// the origin is; the clip is the context's, in bitmap coordinates. Shapes
// are cut at the context's shape bounds and their spans at the clip: a
// shape's pixels do not depend on which dirty rectangle paints them.
struct VectorRenderer::State {
    agg::rendering_buffer m_buffer;
    PixelFormat m_format;
    BaseRenderer m_base;
    SolidRenderer m_renderer;
    agg::rasterizer_scanline_aa<> m_rasterizer;
    agg::scanline_u8 m_scanline;
    agg::trans_affine_translation m_toBitmap;
    int32_t m_nOriginX;
    int32_t m_nOriginY;
    Rect m_Clip;
    Rect m_Shapes;
    float m_fGamma;

    State(uint32_t* pPixels, const Point& size, int32_t nStride, const Point& origin, const Rect& clip,
          const Rect& shapes)
        : m_buffer(reinterpret_cast<agg::int8u*>(pPixels), size.x, size.y, 4 * nStride),
          m_format(m_buffer),
          m_base(m_format),
          m_renderer(m_base),
          m_toBitmap(origin.x, origin.y),
          m_nOriginX(origin.x),
          m_nOriginY(origin.y),
          m_Clip(clip),
          m_Shapes(shapes),
          m_fGamma(1.0f)
    {
        m_base.clip_box(clip.left, clip.top, clip.right, clip.bottom);
    }

    void Begin()
    {
        m_rasterizer.reset();
        m_rasterizer.clip_box(m_Shapes.left, m_Shapes.top, m_Shapes.right + 1.0, m_Shapes.bottom + 1.0);
    }

    void SetGamma(float fGamma)
    {
        if (fGamma == m_fGamma)
            return;
        m_rasterizer.gamma(GammaSteps(fGamma));
        m_fGamma = fGamma;
    }

    // Centred in bitmap coordinates, with more steps for larger circles.
    agg::ellipse Circle(float fCentreX, float fCentreY, float fRadius) const
    {
        return agg::ellipse(static_cast<double>(fCentreX) + m_nOriginX, static_cast<double>(fCentreY) + m_nOriginY,
                            fRadius, fRadius, static_cast<unsigned>(std::lround(std::sqrt(fRadius))) + 32);
    }

    void Render(uint32_t uColor)
    {
        m_renderer.color(ToAgg(uColor));
        agg::render_scanlines(m_rasterizer, m_scanline, m_renderer);
    }

    // Window coordinates to bitmap coordinates.
    template <typename Source>
    void Stroke(Source& source, float fWidth, bool bRoundMiters, uint32_t uColor)
    {
        agg::conv_transform<Source> moved(source, m_toBitmap);
        StrokeMoved(moved, fWidth, bRoundMiters, uColor);
    }

    // A source already in bitmap coordinates.
    template <typename Source>
    void StrokeMoved(Source& source, float fWidth, bool bRoundMiters, uint32_t uColor)
    {
        AddStroke(source, fWidth, bRoundMiters);
        Render(uColor);
    }

    template <typename Source>
    void AddStroke(Source& source, float fWidth, bool bRoundMiters)
    {
        agg::conv_stroke<Source> stroke(source);
        stroke.width(fWidth);
        if (bRoundMiters)
            stroke.line_join(agg::miter_join_round);
        AddOutlineByColumns(stroke);
    }

    // A stroke's outlines edge by edge, in the order of the pixel column
    // where each edge begins on the left. The rasteriser sums coverage over
    // edges, so the order leaves every pixel as it is; but a long stroke's
    // own order, out along one side and back along the other, hands the
    // rasteriser rows of cells to sort in no order, while in column order
    // they come nearly sorted, which its sort takes faster.
    template <typename Source>
    void AddOutlineByColumns(Source& source)
    {
        struct Edge {
            int x1, y1, x2, y2;
        };
        static thread_local std::vector<Edge> s_vEdges, s_vOrdered;
        static thread_local std::vector<unsigned> s_vStarts;
        s_vEdges.clear();
        // The rasteriser's own rounding, and its closing of every outline at
        // its end, at the next move and at the end of the path.
        int nStartX = 0, nStartY = 0, nLastX = 0, nLastY = 0;
        bool bOpen = false;
        auto close = [&] {
            if (bOpen)
                s_vEdges.push_back({nLastX, nLastY, nStartX, nStartY});
            nLastX = nStartX;
            nLastY = nStartY;
            bOpen = false;
        };
        double x = 0.0, y = 0.0;
        source.rewind(0);
        unsigned uCommand;
        while (!agg::is_stop(uCommand = source.vertex(&x, &y))) {
            if (agg::is_move_to(uCommand)) {
                close();
                nStartX = nLastX = agg::ras_conv_int::upscale(x);
                nStartY = nLastY = agg::ras_conv_int::upscale(y);
            } else if (agg::is_vertex(uCommand)) {
                const int nX = agg::ras_conv_int::upscale(x), nY = agg::ras_conv_int::upscale(y);
                s_vEdges.push_back({nLastX, nLastY, nX, nY});
                nLastX = nX;
                nLastY = nY;
                bOpen = true;
            } else if (agg::is_close(uCommand)) {
                close();
            }
        }
        close();
        if (s_vEdges.empty())
            return;
        auto column = [](const Edge& edge) { return std::min(edge.x1, edge.x2) >> agg::poly_subpixel_shift; };
        int nFirst = column(s_vEdges[0]), nLast = nFirst;
        for (const Edge& edge : s_vEdges) {
            nFirst = std::min(nFirst, column(edge));
            nLast = std::max(nLast, column(edge));
        }
        const std::vector<Edge>* pOrdered = &s_vEdges;
        // A counting sort; a shape wider than any window keeps its order.
        if (int64_t(nLast) - nFirst < kMaxSortedColumns) {
            s_vStarts.assign(size_t(nLast - nFirst) + 2, 0);
            for (const Edge& edge : s_vEdges)
                ++s_vStarts[size_t(column(edge) - nFirst) + 1];
            for (size_t i = 1; i < s_vStarts.size(); ++i)
                s_vStarts[i] += s_vStarts[i - 1];
            s_vOrdered.resize(s_vEdges.size());
            for (const Edge& edge : s_vEdges)
                s_vOrdered[s_vStarts[size_t(column(edge) - nFirst)]++] = edge;
            pOrdered = &s_vOrdered;
        }
        for (const Edge& edge : *pOrdered)
            m_rasterizer.edge(edge.x1, edge.y1, edge.x2, edge.y2);
    }

    // The spans as render_scanline_aa_solid blends them.
    void RenderKept(const KeptSpans& kept, uint32_t uColor)
    {
        const agg::rgba8 color = ToAgg(uColor);
        for (const KeptSpans::Span& span : kept.m_vSpans) {
            const agg::int8u* pCovers = kept.m_vCovers.data() + span.m_uCovers;
            if (span.m_nLength > 0)
                m_base.blend_solid_hspan(span.m_nX, span.m_nY, unsigned(span.m_nLength), color, pCovers);
            else
                m_base.blend_hline(span.m_nX, span.m_nY, unsigned(span.m_nX - span.m_nLength - 1), color, *pCovers);
        }
    }

    // The rasteriser's own add_path, with the vertex initialised: the
    // compiler cannot see that a stop command carries no coordinates.
    template <typename Source>
    void AddPath(Source& source)
    {
        double x = 0.0, y = 0.0;
        source.rewind(0);
        unsigned uCommand;
        while (!agg::is_stop(uCommand = source.vertex(&x, &y)))
            m_rasterizer.add_vertex(x, y, uCommand);
    }
};

struct StrokeCoverage::Data {
    std::vector<float> m_vX;
    std::vector<float> m_vY;
    float m_fWidth = 0.0f;
    float m_fGamma = 0.0f;
    int32_t m_nOriginX = 0;
    int32_t m_nOriginY = 0;
    Rect m_Clip;
    KeptSpans m_spans;

    bool Holds(const float* pX, const float* pY, unsigned uCount, float fWidth, float fGamma, int32_t nOriginX,
               int32_t nOriginY, const Rect& clip) const
    {
        return m_vX.size() == uCount && m_fWidth == fWidth && m_fGamma == fGamma && m_nOriginX == nOriginX &&
               m_nOriginY == nOriginY && m_Clip == clip && std::equal(m_vX.begin(), m_vX.end(), pX) &&
               std::equal(m_vY.begin(), m_vY.end(), pY);
    }
};

StrokeCoverage::StrokeCoverage() : m_pData(new Data) {}

StrokeCoverage::~StrokeCoverage() = default;

VectorRenderer::VectorRenderer(const String& sName, DrawContext* pContext) : m_sName(sName)
{
    const MemoryDrawContext* pMemory = dynamic_cast<const MemoryDrawContext*>(pContext);
    if (pMemory == nullptr)
        return;
    const boost::shared_ptr<Native::DIBSection> pSection = pMemory->GetSectionShared();
    if (!pSection || pSection->GetPixels() == nullptr)
        return;
    const Rect section(0, pSection->GetWidth() - 1, 0, pSection->GetHeight() - 1);
    const Rect clip = Rect::Intersect(pMemory->GetClipRect(), section);
    if (clip.IsEmpty() || clip.GetWidth() <= 0 || clip.GetHeight() <= 0)
        return;
    // A clip widened past the bounds widens them too.
    const checked_value<Rect>& bounds = pMemory->GetShapeBounds();
    Rect shapes = clip;
    if (bounds.IsValid() && Rect::Intersect(Rect::Intersect(bounds.Get(), section), clip) == clip)
        shapes = Rect::Intersect(bounds.Get(), section);
    m_pState.reset(new State(pSection->GetPixels(), pSection->GetSize(), pSection->GetStride(),
                             pMemory->GetOrigin(), clip, shapes));
}

VectorRenderer::~VectorRenderer() = default;

void VectorRenderer::DrawLine(uint32_t uColor, float x1, float y1, float x2, float y2, float fWidth)
{
    if (!m_pState || !AllDrawable({x1, y1, x2, y2, fWidth}))
        return;
    m_pState->Begin();
    agg::path_storage path;
    path.move_to(x1, y1);
    path.line_to(x2, y2);
    m_pState->Stroke(path, fWidth, false, uColor);
}

void VectorRenderer::DrawDashedPolyline(const float* pX, const float* pY, unsigned uCount, uint32_t uColor,
                                        bool bScaleDashes, float fWidth, float fDash, float fGap, float fDashStart,
                                        float fGamma)
{
    if (!m_pState || uCount < 2 || !PointsDrawable(pX, pY, uCount) ||
        !AllDrawable({fWidth, fDash, fGap, fDashStart}) || !std::isfinite(fGamma))
        return;
    float fLength = 0.0f;
    for (unsigned i = 1; i < uCount; ++i)
        fLength += std::sqrt((pX[i] - pX[i - 1]) * (pX[i] - pX[i - 1]) + (pY[i] - pY[i - 1]) * (pY[i] - pY[i - 1]));
    const float fPeriod = fDash + fGap;
    // A period of no length would never end.
    if (fDash < 0.0f || fGap < 0.0f || fPeriod <= 0.0f || fLength / fPeriod > kMaxDashPeriods)
        return;
    if (bScaleDashes) {
        const float n = std::max(1.0f, fLength / fPeriod);
        const float m = std::floor(n + 0.5f);
        fDash *= m / n;
        fGap *= m / n;
    }
    m_pState->Begin();
    m_pState->SetGamma(fGamma);
    agg::path_storage path;
    path.move_to(pX[0], pY[0]);
    for (unsigned i = 1; i < uCount; ++i)
        path.line_to(pX[i], pY[i]);
    agg::conv_dash<agg::path_storage> dashes(path);
    dashes.add_dash(fDash, fGap);
    dashes.dash_start(fDashStart);
    m_pState->Stroke(dashes, fWidth, true, uColor);
}

void VectorRenderer::DrawPolyline(const float* pX, const float* pY, unsigned uCount, uint32_t uColor, float fWidth,
                                  float fGamma, StrokeCoverage* pKept)
{
    if (!m_pState || uCount < 2 || !PointsDrawable(pX, pY, uCount) || !IsDrawable(fWidth) ||
        !std::isfinite(fGamma))
        return;
    StrokeCoverage::Data* pData = pKept ? pKept->m_pData.get() : nullptr;
    State& state = *m_pState;
    if (pData && pData->Holds(pX, pY, uCount, fWidth, fGamma, state.m_nOriginX, state.m_nOriginY, state.m_Shapes)) {
        state.SetGamma(fGamma);
        state.RenderKept(pData->m_spans, uColor);
        return;
    }
    state.Begin();
    state.SetGamma(fGamma);
    agg::path_storage path;
    path.move_to(pX[0], pY[0]);
    for (unsigned i = 1; i < uCount; ++i)
        path.line_to(pX[i], pY[i]);
    if (!pData) {
        state.Stroke(path, fWidth, true, uColor);
        return;
    }
    agg::conv_transform<agg::path_storage> moved(path, state.m_toBitmap);
    state.AddStroke(moved, fWidth, true);
    // A stroke that covers nothing is not swept: no spans of an earlier one stay.
    pData->m_spans.prepare();
    agg::render_scanlines(state.m_rasterizer, state.m_scanline, pData->m_spans);
    pData->m_vX.assign(pX, pX + uCount);
    pData->m_vY.assign(pY, pY + uCount);
    pData->m_fWidth = fWidth;
    pData->m_fGamma = fGamma;
    pData->m_nOriginX = state.m_nOriginX;
    pData->m_nOriginY = state.m_nOriginY;
    pData->m_Clip = state.m_Shapes;
    state.RenderKept(pData->m_spans, uColor);
}

void VectorRenderer::DrawPolylineOverColumns(const float* pX, const float* pY, unsigned uCount, uint32_t uColor,
                                             float fWidth, float fGamma)
{
    if (!m_pState || uCount < 2 || !PointsDrawable(pX, pY, uCount) || !IsDrawable(fWidth)) {
        DrawPolyline(pX, pY, uCount, uColor, fWidth, fGamma);
        return;
    }
    // Past the last point left of the clip's columns and the first right of
    // them, the stroke (its miters at most twice its width, one pixel of
    // smoothing) cannot reach the clip; the points further out only add
    // outlines that close on themselves there and cover nothing inside.
    const float fMargin = 2.0f * std::fabs(fWidth) + 4.0f;
    const float fLeft = static_cast<float>(m_pState->m_Clip.left - m_pState->m_nOriginX) - fMargin;
    const float fRight = static_cast<float>(m_pState->m_Clip.right - m_pState->m_nOriginX) + fMargin;
    unsigned uFirst = 0, uLast = uCount - 1;
    for (unsigned i = 0; i < uCount; ++i) {
        if (i > 0 && pX[i] < pX[i - 1]) {
            DrawPolyline(pX, pY, uCount, uColor, fWidth, fGamma);
            return;
        }
        if (pX[i] < fLeft)
            uFirst = i;
    }
    for (unsigned i = uCount; i-- > uFirst;)
        if (pX[i] > fRight)
            uLast = i;
    DrawPolyline(pX + uFirst, pY + uFirst, uLast - uFirst + 1, uColor, fWidth, fGamma);
}

void VectorRenderer::FillPolygon(const float* pX, const float* pY, unsigned uCount, uint32_t uColor)
{
    if (!m_pState || uCount < 2 || !PointsDrawable(pX, pY, uCount))
        return;
    m_pState->Begin();
    // 1/256-pixel units, truncated in window coordinates, then moved by the
    // origin's whole pixels.
    auto subpixel = [](float f, int32_t nOrigin) {
        return static_cast<int>(f * static_cast<float>(agg::poly_subpixel_scale)) + nOrigin * agg::poly_subpixel_scale;
    };
    agg::rasterizer_scanline_aa<>& rasterizer = m_pState->m_rasterizer;
    rasterizer.move_to(subpixel(pX[0], m_pState->m_nOriginX), subpixel(pY[0], m_pState->m_nOriginY));
    for (unsigned i = 1; i < uCount; ++i)
        rasterizer.line_to(subpixel(pX[i], m_pState->m_nOriginX), subpixel(pY[i], m_pState->m_nOriginY));
    rasterizer.close_polygon();
    m_pState->Render(uColor);
}

void VectorRenderer::DrawCircle(uint32_t uColor, float fCentreX, float fCentreY, float fWidth, float fRadius,
                                float fGamma)
{
    if (!m_pState || !AllDrawable({fCentreX, fCentreY, fWidth, fRadius}) || fRadius < 0.0f || !std::isfinite(fGamma))
        return;
    m_pState->Begin();
    m_pState->SetGamma(fGamma);
    agg::ellipse circle = m_pState->Circle(fCentreX, fCentreY, fRadius);
    m_pState->StrokeMoved(circle, fWidth, false, uColor);
}

void VectorRenderer::FillCircle(uint32_t uColor, float fCentreX, float fCentreY, float fRadius)
{
    if (!m_pState || !AllDrawable({fCentreX, fCentreY, fRadius}) || fRadius < 0.0f)
        return;
    m_pState->Begin();
    agg::ellipse circle = m_pState->Circle(fCentreX, fCentreY, fRadius);
    m_pState->AddPath(circle);
    m_pState->Render(uColor);
}

} // namespace UI
