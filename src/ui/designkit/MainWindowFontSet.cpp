#include "ui/designkit/MainWindowFontSet.h"

#include "base/String.h"
#include "ui/core/Canvas.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontDescription.h"

#include <memory>

namespace UI {

namespace {

enum FaceChoice { kChosen, kArial, kArialNarrow, kArialUnicode };
enum FallbackChoice { kNone, kFallbackChosen, kFallbackArial };

struct SlotFont {
    FaceChoice face;
    FallbackChoice fallback;
    float fPointSize;
    bool bTuned;
    bool bAutohint;
    bool bBold;
    bool bItalic;
    bool bUnderline;
};

const SlotFont kSlots[] = {
    {kChosen, kNone, 11.0f, true, false, false, false, false},
    {kChosen, kNone, 10.0f, true, false, false, false, false},
    {kChosen, kNone, 8.0f, true, false, false, false, false},
    {kChosen, kNone, 7.0f, true, true, false, false, false},
    {kChosen, kNone, 12.0f, true, false, false, false, false},
    {kChosen, kNone, 14.0f, true, false, false, false, false},
    {kChosen, kNone, 17.0f, true, false, false, false, false},
    {kChosen, kNone, 21.0f, true, false, false, false, false},
    {kChosen, kNone, 35.0f, true, false, false, false, false},
    {kArial, kNone, 11.0f, true, false, false, true, false},
    {kArial, kNone, 11.0f, true, false, true, false, false},
    {kArial, kNone, 14.0f, true, false, true, false, false},
    // The one slot drawn without tuning.
    {kChosen, kNone, 11.0f, false, false, false, false, true},
    {kArialNarrow, kNone, 12.0f, true, false, false, false, false},
    {kArialUnicode, kFallbackChosen, 11.0f, true, false, false, false, false},
    {kArialUnicode, kFallbackArial, 11.0f, true, false, false, true, false},
};

const char* const kFaces[MainWindowFontSet::kFaceCount] = {"Tahoma", "Arial", "Arial Narrow", "Verdana"};

String FaceName(FaceChoice face, const String& chosen)
{
    switch (face) {
    case kArial:
        return String("Arial");
    case kArialNarrow:
        return String("Arial Narrow");
    case kArialUnicode:
        return String("Arial Unicode MS");
    case kChosen:
        break;
    }
    return chosen;
}

} // namespace

bool MainWindowFontSet::Build(Canvas* pCanvas, unsigned uFaceIndex)
{
    if (!pCanvas || uFaceIndex >= kFaceCount)
        return false;
    const String chosen(kFaces[uFaceIndex]);
    unsigned uSlot = 0;
    for (const SlotFont& slot : kSlots) {
        FontDescription description;
        description.m_faceName = FaceName(slot.face, chosen);
        if (slot.fallback == kFallbackChosen)
            description.m_fallbackFaceName = chosen;
        else if (slot.fallback == kFallbackArial)
            description.m_fallbackFaceName = String("Arial");
        description.m_fPointSize = slot.fPointSize;
        description.m_uSmoothing = slot.bTuned ? 1 : 0;
        description.m_uAntialias = 1;
        description.m_bAutohint = slot.bAutohint;
        description.m_bBold = slot.bBold;
        description.m_bItalic = slot.bItalic;
        description.m_bUnderline = slot.bUnderline;
        pCanvas->SetFont(uSlot++, std::make_shared<Font>(pCanvas, description));
    }
    return true;
}

} // namespace UI
