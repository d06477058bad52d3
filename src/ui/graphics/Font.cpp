/*
 * Chooses one of two text renderers at construction and forwards measuring and drawing to it.
 * MeasureString and DrawString both pass the text through the Canvas's translator first, so a
 * width fits what is drawn. GetStringWidth puts the Canvas's width cache in front of
 * MeasureString, while GetCharacterColumns goes to MeasureString directly.
 */
#include "ui/graphics/Font.h"

#include "base/ConfigFile.h"
#include "ui/core/Canvas.h"
#include "ui/graphics/DIBSection.h"
#include "ui/graphics/FTFontRenderer.h"
#include "ui/graphics/StringWidthCache.h"
#include "ui/graphics/SystemTextRenderer.h"

namespace UI {

namespace {

bool IsSystemRendererForced()
{
    Util::ConfigFile preferences(String("com.halvorn"));
    return preferences.GetBool(String("ForceSystemFontRenderer"), false);
}

} // namespace

// The metrics start at 1 and keep that value when neither renderer turns out valid, so a height is
// never left unset.
Font::Font(Canvas* pCanvas, const FontDescription& description)
    : m_pCanvas(pCanvas), m_description(description), m_iAscent(1), m_iDescent(1), m_iHeight(1)
{
    if (!IsSystemRendererForced() && m_description.m_uSystemRenderer == 0) {
        std::unique_ptr<FTFontRenderer> pRenderer(new FTFontRenderer(pCanvas, m_description));
        if (pRenderer->IsValid()) {
            m_iAscent = pRenderer->GetAscent();
            m_iDescent = pRenderer->GetDescent();
            m_iHeight = pRenderer->GetHeight();
            m_pFTRenderer = std::move(pRenderer);
        }
    }
    // Reached with no renderer when the system one was asked for, and also when the FreeType one
    // was invalid and has just been destroyed.
    if (!m_pFTRenderer)
        InitSystemRenderer();
}

// Defined here because the header only declares the renderer classes, and unique_ptr needs their
// full types to delete them.
Font::~Font()
{
    m_pFTRenderer.reset();
    ReleaseSystemRenderer();
}

String Font::Translate(const String& text) const
{
    return m_pCanvas && m_pCanvas->HasStringTranslator() ? m_pCanvas->TranslateString(text) : text;
}

int Font::GetStringWidth(const String& text) const
{
    StringWidthCache* pCache = m_pCanvas ? m_pCanvas->GetStringWidthCache() : nullptr;
    // The cache key holds the untranslated text, so with a translator installed a stored width
    // could belong to another translation of it.
    if (!pCache || !m_pCanvas->IsStringWidthCacheOn() || m_pCanvas->HasStringTranslator())
        return MeasureString(text);
    // The FreeType renderer's description names the font file it resolved, so its widths are
    // stored under that file rather than the bare request.
    const FontDescription& key = m_pFTRenderer ? m_pFTRenderer->GetDescription() : m_description;
    const checked_value<int> cached = pCache->Lookup(text, key);
    if (cached.IsValid())
        return cached.Get();
    const int iWidth = MeasureString(text);
    pCache->Insert(text, key, iWidth);
    return iWidth;
}

int Font::MeasureString(const String& text) const
{
    const String translated = Translate(text);
    return m_pFTRenderer ? m_pFTRenderer->GetStringWidth(translated) : MeasureStringSystem(translated);
}

std::vector<int> Font::GetCharacterColumns(const String& text, int nLeft) const
{
    const std::string sText = text.CString();
    std::vector<int> vColumns{nLeft};
    // For "aé" (3 bytes) from nLeft, u = 1 measures "a", u = 2 is a continuation byte and is
    // skipped, and u = 3 measures the whole text, giving 3 columns. An empty text skips the loop
    // and gives nLeft alone.
    for (size_t u = 1; u <= sText.size(); ++u) {
        // Every byte but a continuation byte starts a character.
        if (u < sText.size() && (static_cast<unsigned char>(sText[u]) & 0xC0) == 0x80)
            continue;
        // Measured, not cached: a reader asks for every prefix of every text.
        vColumns.push_back(nLeft + MeasureString(sText.substr(0, u).c_str()));
    }
    return vColumns;
}

Rect Font::DrawString(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha, const Rect& clip,
                      Native::DIBSection& target, int iHAlign, int iVAlign, const Rect& alignRect) const
{
    const String translated = Translate(text);
    if (m_pFTRenderer)
        return m_pFTRenderer->DrawString(position, translated, uColor, uAlpha, clip, target, iHAlign, iVAlign,
                                         alignRect);
    return DrawStringSystem(position, translated, uColor, uAlpha, clip, target, iHAlign, iVAlign, alignRect);
}

void Font::InitSystemRenderer()
{
    m_pSystemRenderer.reset(new SystemTextRenderer(m_description));
    // An invalid renderer stays in place: the metrics remain 1, and measuring and drawing still go
    // to it.
    if (m_pSystemRenderer->IsValid()) {
        m_iAscent = m_pSystemRenderer->GetAscent();
        m_iDescent = m_pSystemRenderer->GetDescent();
        m_iHeight = m_pSystemRenderer->GetHeight();
    }
}

int Font::MeasureStringSystem(const String& text) const
{
    return m_pSystemRenderer ? m_pSystemRenderer->MeasureString(text) : 0;
}

Rect Font::DrawStringSystem(const Point& position, const String& text, uint32_t uColor, uint8_t uAlpha,
                            const Rect& clip, Native::DIBSection& target, int iHAlign, int iVAlign,
                            const Rect& alignRect) const
{
    if (m_pSystemRenderer)
        m_pSystemRenderer->RenderString(position, text, uColor, uAlpha, clip, target.GetWidth(), target.GetHeight(),
                                        target.GetStride(), target.GetPixels(), iHAlign, iVAlign, alignRect);
    return Rect(0, -1, 0, -1);
}

void Font::ReleaseSystemRenderer()
{
    m_pSystemRenderer.reset();
}

} // namespace UI
