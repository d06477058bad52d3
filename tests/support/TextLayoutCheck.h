#pragma once

// Where the windows of a frame draw their texts: a draw context that records
// every text with the window painting it and the pixels its glyphs cover in
// the font it is drawn in, and the two checks on them: every text lies inside the area its
// window may paint (its rectangle within its ancestors'), and no two
// windows' texts overlap unless a pair is listed as meant to.

#include "base/PropertyHolder.h"
#include "ui/core/Canvas.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontDescription.h"
#include "ui/widgets/PushButton.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TextLayoutCheck {

struct DrawnText {
    UI::Window* pWindow = nullptr;
    std::string sText;
    // The glyphs' ink, in frame coordinates, inclusive.
    UI::Rect box;
    UI::Rect clip;
};

inline std::string PathOf(UI::Window* pWindow)
{
    std::string sPath;
    for (UI::Window* p = pWindow; p; p = p->GetParent())
        sPath = std::string(p->GetName().CString()) + (sPath.empty() ? "" : " / " + sPath);
    return sPath;
}

inline std::string Describe(const UI::Rect& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

class RecordingContext : public UI::MemoryDrawContext {
public:
    explicit RecordingContext(UI::Canvas* pCanvas) : MemoryDrawContext("Text layout check"), m_pCanvas(pCanvas) {}

    void DrawText(const UI::Font& font, const UI::Point& point, const String& text, uint32_t uColor,
                  uint8_t uAlpha) override
    {
        const UI::Point origin = GetOrigin();
        Record(font, text, UI::Point(point.x + origin.x, point.y + origin.y), 0, 0, UI::Rect());
        MemoryDrawContext::DrawText(font, point, text, uColor, uAlpha);
    }
    void DrawTextInRect(const UI::Font& font, const UI::Rect& rect, const UI::Point& point, const String& text,
                        uint32_t uColor, uint8_t uAlpha, int nHAlign, int nVAlign) override
    {
        // As the memory context places it.
        const UI::Point origin = GetOrigin();
        const UI::Rect moved(rect.left + origin.x, rect.right + origin.x, rect.top + origin.y, rect.bottom + origin.y);
        const UI::Point at(nHAlign == 1 ? point.x : point.x + origin.x, nVAlign == 1 ? point.y : point.y + origin.y);
        Record(font, text, at, nHAlign, nVAlign, moved);
        MemoryDrawContext::DrawTextInRect(font, rect, point, text, uColor, uAlpha, nHAlign, nVAlign);
    }

    std::vector<DrawnText> m_vTexts;

private:
    void Record(const UI::Font& font, const String& text, const UI::Point& at, int nHAlign, int nVAlign,
                const UI::Rect& alignRect)
    {
        if (text.Trimmed().IsEmpty())
            return;
        DrawnText drawn;
        drawn.pWindow = m_pCanvas->GetPaintingWindow();
        drawn.sText = text.CString();
        const int w = font.GetStringWidth(text);
        const UI::Rect placed = UI::AlignTextRect(w, font.GetHeight(), at, nHAlign, nVAlign, alignRect);
        const UI::Rect ink = InkOf(font, text, w);
        if (ink.IsEmpty())
            return;
        drawn.box = UI::Rect(placed.left + ink.left, placed.left + ink.right, placed.top + ink.top,
                             placed.top + ink.bottom);
        drawn.clip = GetClipRect();
        m_vTexts.push_back(drawn);
    }

    // The pixels the glyphs cover, relative to the text's top left.
    static UI::Rect InkOf(const UI::Font& font, const String& text, int nWidth)
    {
        const int h = font.GetHeight();
        // Room for glyphs that reach past their advance.
        const int nPad = h;
        UI::MemoryDrawContext scratch("Text ink");
        scratch.Resize(UI::Point(nWidth + 2 * nPad, h + 2 * nPad));
        scratch.FillRect(UI::Rect(0, nWidth + 2 * nPad - 1, 0, h + 2 * nPad - 1), 1, 0xFF000000u, 255);
        scratch.DrawText(font, UI::Point(nPad, nPad), text, 0xFFFFFFFFu, 255);
        const UI::DIBits::Ptr pBits = scratch.GetBitsCopy();
        UI::Rect ink(0, -1, 0, -1);
        bool bAny = false;
        for (int y = 0; y < pBits->m_nHeight; ++y)
            for (int x = 0; x < pBits->m_nWidth; ++x) {
                const uint32_t c = pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)];
                // Faint fringes of anti-aliasing do not count as ink.
                if (((c >> 8) & 0xFF) < 64)
                    continue;
                if (!bAny) {
                    ink = UI::Rect(x, x, y, y);
                    bAny = true;
                }
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        if (!bAny)
            return ink;
        return UI::Rect(ink.left - nPad, ink.right - nPad, ink.top - nPad, ink.bottom - nPad);
    }

    UI::Canvas* m_pCanvas;
};

// Texts whose windows are meant to lie over one another, by window name:
// either name of a pair may stand first.
typedef std::set<std::pair<std::string, std::string>> AllowedOverlaps;

// Turns a window kind's cached captions off; the framework's own kinds are
// handled here.
typedef std::function<void(UI::Window*)> CacheSwitch;

// Cached captions are drawn from bitmaps; for the check every window draws
// its text directly, in the same place.
inline void DrawTextDirectly(UI::Window* pWindow, const CacheSwitch& cacheSwitch)
{
    if (cacheSwitch)
        cacheSwitch(pWindow);
    if (UI::Text* pText = dynamic_cast<UI::Text*>(pWindow))
        pText->SetCacheRendering(false);
    if (auto* pButton = dynamic_cast<UI::PushButton*>(pWindow)) {
        if (Util::PropertyHolder::PropertyValue* p = pButton->FindProperty(UI::PushButton::kPreRenderedCaptionProperty)) {
            p->m_value = false;
            pButton->DiscardPreRenderedCaption();
        }
    }
    for (unsigned u = 0; u < pWindow->GetChildCount(); ++u)
        if (UI::Window* pChild = pWindow->GetChild(u))
            DrawTextDirectly(pChild, cacheSwitch);
}

// Paints the frame's visible top-level windows as the frame does and
// records their texts, leaving out those that a dialog shown above covers.
inline std::vector<DrawnText> Record(UI::Frame& frame, const CacheSwitch& cacheSwitch = CacheSwitch())
{
    std::vector<DrawnText> vTexts;
    RecordingContext dc(frame.GetCanvas());
    dc.Resize(frame.GetSize());
    for (uint32_t u = 0; u < frame.GetTopLevelWindowCount(); ++u) {
        UI::Window* pTop = frame.GetTopLevelWindow(u);
        if (!pTop || !pTop->IsVisible() || pTop == frame.GetFocusIndicator())
            continue;
        if (dynamic_cast<UI::Dialog::Base*>(pTop)) {
            const UI::Rect cover = pTop->GetFrameRect();
            vTexts.erase(std::remove_if(vTexts.begin(), vTexts.end(),
                                        [&](const DrawnText& t) { return !UI::Rect::Intersect(t.box, cover).IsEmpty(); }),
                         vTexts.end());
        }
        DrawTextDirectly(pTop, cacheSwitch);
        dc.m_vTexts.clear();
        dc.SetClipRect(UI::Rect(0, frame.GetSize().x - 1, 0, frame.GetSize().y - 1));
        UI::Window::PaintChild(dc, pTop);
        vTexts.insert(vTexts.end(), dc.m_vTexts.begin(), dc.m_vTexts.end());
    }
    return vTexts;
}

inline bool Inside(const UI::Rect& inner, const UI::Rect& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

inline bool Allowed(const AllowedOverlaps& allowed, const DrawnText& a, const DrawnText& b)
{
    const std::string sA = a.pWindow ? a.pWindow->GetName().CString() : "";
    const std::string sB = b.pWindow ? b.pWindow->GetName().CString() : "";
    return allowed.count({sA, sB}) || allowed.count({sB, sA}) || allowed.count({sA, "*"}) ||
           allowed.count({sB, "*"});
}

// One line per fault, naming the windows.
inline std::vector<std::string> Check(const std::vector<DrawnText>& vTexts,
                                      const AllowedOverlaps& allowed = AllowedOverlaps())
{
    std::vector<std::string> vFaults;
    {
        for (size_t i = 0; i < vTexts.size(); ++i) {
            const DrawnText& a = vTexts[i];
            if (!Inside(a.box, a.clip))
                vFaults.push_back("cut: \"" + a.sText + "\" of " + PathOf(a.pWindow) + " at " + Describe(a.box) +
                                  " outside " + Describe(a.clip));
            for (size_t k = i + 1; k < vTexts.size(); ++k) {
                const DrawnText& b = vTexts[k];
                if (a.pWindow == b.pWindow || Allowed(allowed, a, b))
                    continue;
                if (UI::Rect::Intersect(a.box, b.box).IsEmpty())
                    continue;
                vFaults.push_back("overlap: \"" + a.sText + "\" of " + PathOf(a.pWindow) + " at " +
                                  Describe(a.box) + " and \"" + b.sText + "\" of " + PathOf(b.pWindow) + " at " +
                                  Describe(b.box));
            }
        }
    }
    return vFaults;
}

} // namespace TextLayoutCheck
