/*
 * Builds six image buttons and keeps at most one of them selected. A click reaches
 * OnButtonClicked, which relights the selected button or passes the new index to Select; Select
 * moves m_selection and the light, then sends the signal.
 */
#include "product/ui/mainwindow/NavButtonSet.h"

#include "ui/graphics/DIBits.h"
#include "ui/graphics/Images.h"
#include "ui/widgets/OnOffButton.h"

namespace UI {

const char* const NavButtonSet::kTags[kButtonCount] = {"FILT1", "SCRALL", "FILT2", "CONV", "DYN", "DLY"};

NavButtonSet::NavButtonSet(Frame* pFrame, Window* pParent) : Window(pFrame, pParent, "Navigation Button Set")
{
    SetLayoutMode(1);
    for (unsigned i = 0; i < kButtonCount; ++i) {
        const DIBits::Ptr pImage = GetImageFromResource(String("UI/png/button_large_%1.png").Arg(i + 1), 0.0f);
        auto* pButton = new OnOffButton(pFrame, this, String("Nav Button %1").Arg(kTags[i]), nullptr);
        if (pImage) {
            // The image holds four stacked squares of 50 pixels, so cut(100) takes rows 100 to
            // 149. Without the image the button gets no bitmaps here.
            auto cut = [&pImage](int nTop) {
                return DIBits::Crop(*pImage, Rect(0, kButtonSize - 1, nTop, nTop + kButtonSize - 1));
            };
            pButton->SetBitmaps(cut(100), cut(50), cut(0), cut(150));
        }
        pButton->SetLayoutMode(1);
        pButton->m_bFocusOnClick = false;
        pButton->m_bPressReleaseSignals = true;
        pButton->m_sigClicked.connect([this, i] { OnButtonClicked(i); }, *this);
        m_vButtons.push_back(pButton);
    }
}

NavButtonSet::~NavButtonSet() = default;

void NavButtonSet::OnButtonClicked(unsigned uIndex)
{
    if (m_selection.IsValid() && m_selection.Get() == uIndex) {
        // The lit button has just toggled itself off.
        m_vButtons[uIndex]->SetOn(true);
        return;
    }
    Select(checked_value<unsigned>(uIndex));
}

void NavButtonSet::Select(const checked_value<unsigned>& index)
{
    if (index == m_selection)
        return;
    if (index.IsValid() && index.Get() >= kButtonCount)
        return;
    // The old light goes out while m_selection still names it. The signal comes last, so a handler
    // that calls GetSelection already sees the new index.
    if (m_selection.IsValid())
        m_vButtons[m_selection.Get()]->SetOn(false);
    m_selection = index;
    if (m_selection.IsValid()) {
        m_vButtons[m_selection.Get()]->SetOn(true);
        m_sigSelectionChanged(m_selection.Get());
    }
}

} // namespace UI
