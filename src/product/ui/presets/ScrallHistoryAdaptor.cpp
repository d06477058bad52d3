/*
 * Supplies the product's widgets, palette colours and chosen depth for the history. The depth
 * takes two steps: GetHistoryDepthIndex gives the position picked in the global settings, and
 * GetHistoryDepth turns a position into a number.
 */
#include "product/ui/presets/ScrallHistoryAdaptor.h"

#include "dsp/framework/Element.h"
#include "params/EnumParam.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/designkit/OrvaneDialogButton.h"
#include "ui/designkit/OrvaneProperListBox.h"

namespace UI {

namespace {

// A missing palette and a key without a valid colour both give 0, so a caller can't tell either
// from a colour that is really 0.
uint32_t PaletteColor(Palette* pPalette, const char* pKey)
{
    if (!pPalette)
        return 0;
    const checked_value<uint32_t> color = pPalette->GetColor(pKey);
    return color.IsValid() ? color.Get() : 0;
}

} // namespace

Window* ScrallHistoryAdaptor::CreateButton(Frame* pFrame, Window* pParent, const String& name, const String& caption)
{
    return new OrvaneDialogButton(pFrame, pParent, name, caption);
}

ListBox* ScrallHistoryAdaptor::CreateListBox(Frame* pFrame, Window* pParent)
{
    Canvas* pCanvas = pFrame->GetCanvas();
    return new OrvaneProperListBox(pFrame, pParent, "ListBox", true,
                                   pCanvas->GetPaletteColor("ListBoxNormalItemTextColor"),
                                   pCanvas->GetPaletteColor("ListBoxNormalItemSelectedTextColor"),
                                   pCanvas->GetPaletteColor("ListBoxNormalItemHighlightedFillColor"),
                                   pCanvas->GetPaletteColor("ListBoxNormalItemSelectedFillColor"), 0);
}

uint32_t ScrallHistoryAdaptor::GetDialogForegroundColor(Palette* pPalette)
{
    return PaletteColor(pPalette, "DialogForegroundColor");
}

uint32_t ScrallHistoryAdaptor::GetDialogBackgroundColor(Palette* pPalette)
{
    return PaletteColor(pPalette, "DialogBackgroundColor");
}

unsigned ScrallHistoryAdaptor::GetHistoryDepthIndex()
{
    Controller::EnumParam* pDepth = m_pGlobal ? m_pGlobal->GetEnumController("Global History Depth") : nullptr;
    // The parameter is looked up at each call, so a new choice counts from the next call on.
    // Without the element or the parameter the index is 1, which GetHistoryDepth turns into 100.
    return pDepth ? pDepth->GetValue() : 1;
}

unsigned ScrallHistoryAdaptor::GetHistoryDepth(unsigned uIndex)
{
    static const unsigned kDepths[kDepthCount] = {50, 100, 500, 0};
    return uIndex < kDepthCount ? kDepths[uIndex] : 0;
}

} // namespace UI
