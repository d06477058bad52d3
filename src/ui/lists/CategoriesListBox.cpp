/*
 * Runs a two-level chooser in which a category list and an item list slide sideways under a shared
 * header. A click on a category is stored and passed on by signal; the owner then fills the second
 * list and calls ShowList to bring it in, and the back button calls ShowList(0). OnRectChanged
 * works out the resting rectangles of both lists, and ShowList animates between them, so a layout
 * has to come before the first slide; the constructor ends by causing one. The number of the shown
 * list and the chosen category index are the state that layout, slides and caption share.
 */
#include "ui/lists/CategoriesListBox.h"

#include "ui/core/Box.h"
#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/core/WindowAnimator.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Images.h"
#include "ui/widgets/PushButton.h"

#include <algorithm>

namespace UI {

namespace {

// Every box animates under a tag of its own, so one box's switch never
// cancels another's slide.
const uint32_t kFirstAnimationTag = 843983;
// Only ever counts up, so a destroyed box's tag is not handed to the next one: the first box gets
// 843983, the second 843984.
uint32_t s_uBoxesMade = 0;

// Rect holds left, right, top, bottom with the last pixel included, while SetRect wants a position
// and a size, hence the conversion.
void Place(Window* pWindow, const Rect& rect)
{
    pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
}

} // namespace

const char* const CategoriesListBox::kArrowImage = "UI/png/CategoryMoreArrow.png";
const char* const CategoriesListBox::kBackButtonImage = "UI/png/button_back.png";

ListBoxForCategories::ListBoxForCategories(Frame* pFrame, Window* pParent, const String& name)
    : ListBox(pFrame, pParent, name, checked_value<uint32_t>(), checked_value<uint32_t>(), checked_value<uint32_t>(),
              checked_value<uint32_t>(), nullptr, nullptr, checked_value<uint32_t>(), checked_value<uint32_t>())
{
}

void ListBoxForCategories::Paint(DrawContext& dc)
{
    // Calls Window's Paint by name, so a Paint belonging to ListBox would not run from here.
    Window::Paint(dc);
    if (m_bDrawFrame)
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0, GetColor(), GetEffectiveAlpha());
}

CategoriesListBox::CategoriesListBox(Frame* pFrame, Window* pParent, const String& name,
                                     const checked_value<unsigned>& font, Window* pAccessory)
    : Window(pFrame, pParent, name), m_pAccessory(pAccessory), m_uAnimationTag(kFirstAnimationTag + s_uBoxesMade++)
{
    m_pCategoryList = MakeList("CategoryList");
    // After going back, the earlier category is still selected. A second click on it has to be
    // reported too, or the owner could not open its items again.
    m_pCategoryList->m_bReselectNotifies = true;
    m_pCategoryList->m_sigSelectionChanged.connect(
        [this](const checked_value<unsigned>& selection) { OnCategorySelected(selection); }, *this);
    m_pCategoryList->SetItemInset(1);

    m_pItemList = MakeList("ItemList");
    m_pItemList->m_sigSelectionChanged.connect(
        [this](const checked_value<unsigned>& selection) { OnItemSelected(selection); }, *this);

    // The frame, caption, back button and accessory are all children of this box. It sits at 0, 0,
    // so their positions equal positions in the whole window.
    m_pBackground = new Box(pFrame, this, "CategoryBGBox", false, 4);
    m_pBackgroundFrame = new Box(pFrame, m_pBackground, "CategoryBGFrame", true, 4);
    if (m_pAccessory) {
        // The slot is empty because only the connection's state matters: it is tied to the
        // accessory's lifetime, and GetAccessory reads it before handing out the pointer.
        m_accessoryAlive = m_sigAccessoryWatch.connect([] {}, *m_pAccessory);
        // The background box is about to become the parent, and the accessory must not be deleted
        // along with it.
        m_pAccessory->SetDeleteWithParent(false);
        m_pAccessory->SetParent(m_pBackground, nullptr);
    }

    m_pCategoryText = new Text(pFrame, m_pBackground, "CategoryText", String(), font, 1, checked_value<Point>(),
                               checked_value<uint32_t>(), checked_value<String>(String("TextColor")), true);
    m_pCategoryText->SetAutoSize(false);
    SetCategoryText("None");

    m_pBackButton = new PushButton(pFrame, m_pBackground, "Category BackButton", checked_value<String>(),
                                   checked_value<String>());
    // The strip holds two button images, one above the other. A 20 by 40 strip gives rows 0 to 19
    // and rows 20 to 39, and the button becomes 20 by 20. Without the image the button keeps the
    // size it was made with.
    if (const DIBits::Ptr pStrip = GetImageFromResource(kBackButtonImage, 0.0f)) {
        const int w = pStrip->m_nWidth;
        const int h = pStrip->m_nHeight / 2;
        m_pBackButton->SetImages(DIBits::Crop(*pStrip, Rect(0, w - 1, 0, h - 1)),
                                 DIBits::Crop(*pStrip, Rect(0, w - 1, h, 2 * h - 1)), Point(), Point());
        m_pBackButton->SetSize(w, h);
    }
    m_pBackButton->m_sigClicked.connect([this] { ShowList(0); }, *this);

    m_pArrowImage = GetImageFromResource(kArrowImage, 0.0f);

    m_nShownList = 0;
    // The first layout relies on SetSize reporting a change. A window that already measures 200 by
    // 250 would see none, so the layout is then called directly. This stays last because
    // OnRectChanged uses the lists, caption and back button.
    const bool bSized = GetWidth() == 200 && GetHeight() == 250;
    SetSize(200, 250);
    if (bSized)
        OnRectChanged();
}

CategoriesListBox::~CategoriesListBox() = default;

// Both lists forward shift and alt clicks to the same two signals, without saying which list was
// clicked; a listener can ask GetShownList.
ListBoxForCategories* CategoriesListBox::MakeList(const String& name)
{
    ListBoxForCategories* pList = new ListBoxForCategories(GetFrame(), this, name);
    pList->m_bShiftClickSignal = true;
    pList->m_bAltClickSignal = true;
    pList->m_sigShiftClicked.connect([this] { m_sigShiftClicked(); }, *this);
    pList->m_sigAltClicked.connect([this] { m_sigAltClicked(); }, *this);
    return pList;
}

ListBoxForCategories* CategoriesListBox::GetList(int nList) const
{
    return nList == 0 ? m_pCategoryList : nList == 1 ? m_pItemList : nullptr;
}

// Example with W 200, a 20 by 20 back button, a caption 16 high and no accessory: g is 20, the
// header box is 24 high, the button sits at 3, 2 and the caption at 27, 4 with width 172. The
// lists begin at row 25, one row below the header.
void CategoriesListBox::OnRectChanged()
{
    const int W = GetWidth();
    const int H = GetHeight();
    const int bw = m_pBackButton->GetWidth();
    const int bh = m_pBackButton->GetHeight();
    const int t = m_pCategoryText->GetHeight();
    Window* pAccessory = GetAccessory();
    const int aw = pAccessory ? pAccessory->GetWidth() : 0;
    const int ah = pAccessory ? pAccessory->GetHeight() : 0;

    // A slide started at another size would end at that size's rectangles:
    // the new layout's end states hold instead.
    if (W != m_laidOutSize.x || H != m_laidOutSize.y) {
        // The size starts as -1, -1, so the first layout counts as a change. With the items shown,
        // a cancelled fade may have left the back button half transparent, so its alpha is
        // restored.
        m_laidOutSize = Point(W, H);
        GetFrame()->GetAnimator().CancelAnimationsWithTag(m_uAnimationTag);
        if (m_nShownList == 1)
            m_pBackButton->SetAlpha(255);
    }

    const int g = std::max(std::max(bh, t), ah);
    m_rcHeader = Rect(0, W - 1, 0, g + 3);
    m_pBackground->SetRect(0, 0, W, g + 4);
    m_pBackgroundFrame->SetRect(0, 0, W, g + 4);
    m_pBackButton->SetRect(3, (g + 4 - bh) / 2, bw, bh);
    int nCaptionWidth = W - bw - 8;
    // An accessory 30 wide takes 38 pixels from the caption: 172 becomes 134, the caption ends at
    // 160 and the accessory starts at 165. One of zero width takes nothing.
    if (pAccessory && aw >= 1)
        nCaptionWidth -= aw + 8;
    m_pCategoryText->SetRect(bw + 7, (g + 4 - t) / 2, nCaptionWidth, t);
    m_pCategoryText->SetSize(nCaptionWidth, t);
    if (pAccessory)
        pAccessory->SetRect(bw + 11 + nCaptionWidth, (g + 4 - ah) / 2, aw, ah);

    // Both lists rest in the same place. The items wait one full width to the right and the
    // categories one to the left: for W 200, columns 200 to 399 and -200 to -1.
    m_rcCategoryListShown = Rect(0, W - 1, g + 5, H - 2);
    m_rcItemListShown = m_rcCategoryListShown;
    m_rcItemListAway = Rect(W, 2 * W - 1, g + 5, H - 2);
    m_rcCategoryListAway = Rect(-W, -1, g + 5, H - 2);

    if (m_nShownList == 0) {
        Place(m_pCategoryList, m_rcCategoryListShown);
        Place(m_pItemList, m_rcItemListAway);
        m_pCategoryList->Show();
        m_pItemList->Hide();
        m_pBackButton->Hide();
    } else {
        Place(m_pCategoryList, m_rcCategoryListAway);
        Place(m_pItemList, m_rcItemListShown);
        m_pCategoryList->Hide();
        m_pItemList->Show();
        m_pBackButton->Show();
    }
}

void CategoriesListBox::AddItem(int nList, const String& text, bool bArrow, const checked_value<unsigned>& position)
{
    // The arrow flag counts only for categories; in the item list it is ignored.
    if (nList == 0 && bArrow)
        m_pCategoryList->InsertItem(text, m_pArrowImage, position);
    else if (ListBoxForCategories* pList = GetList(nList))
        pList->AddItem(text, position);
}

void CategoriesListBox::SetItems(int nList, const std::vector<String>& vTexts, const std::vector<bool>& vArrows)
{
    ListBoxForCategories* pList = GetList(nList);
    if (!pList)
        return;
    std::vector<DIBits::Ptr> vIcons;
    if (nList == 0) {
        // Flags beyond the last text are dropped, and texts beyond the last flag get no entry:
        // five texts with three flags give three icons. An unset flag leaves a null icon.
        vIcons.resize(std::min(vTexts.size(), vArrows.size()));
        for (size_t u = 0; u < vIcons.size(); ++u)
            if (vArrows[u])
                vIcons[u] = m_pArrowImage;
    }
    pList->SetItems(vTexts, vIcons);
}

void CategoriesListBox::Clear(int nList)
{
    if (ListBoxForCategories* pList = GetList(nList))
        pList->Clear();
}

String CategoriesListBox::GetItemText(int nList, unsigned uIndex) const
{
    const ListBoxForCategories* pList = GetList(nList);
    return pList ? pList->GetItemText(uIndex) : String();
}

void CategoriesListBox::SetItemText(int nList, unsigned uIndex, const String& text)
{
    ListBoxForCategories* pList = GetList(nList);
    if (!pList)
        return;
    pList->SetItemText(uIndex, text);
    // The caption repeats the chosen category's name, so a rename must reach it too. The chosen
    // index is 0 until something is chosen.
    if (nList == 0 && uIndex == m_uCategory)
        SetCategoryText(text);
}

void CategoriesListBox::SetItemHighlighted(int nList, unsigned uIndex, bool bHighlighted)
{
    if (ListBoxForCategories* pList = GetList(nList))
        pList->SetItemHighlighted(uIndex, bHighlighted);
}

checked_value<unsigned> CategoriesListBox::GetSelection(int nList) const
{
    const ListBoxForCategories* pList = GetList(nList);
    return pList ? pList->GetSelection() : checked_value<unsigned>();
}

void CategoriesListBox::SetSelection(int nList, unsigned uIndex, bool bScrollIntoView)
{
    ListBoxForCategories* pList = GetList(nList);
    if (!pList)
        return;
    pList->SelectItem(uIndex, bScrollIntoView);
    // The selection handler is not relied on here, so the chosen index and caption are set
    // directly. The shown level does not change.
    if (nList == 0) {
        m_uCategory = uIndex;
        SetCategoryText(pList->GetItemText(uIndex));
    }
}

checked_value<unsigned> CategoriesListBox::FindItem(int nList, const String& text) const
{
    const ListBoxForCategories* pList = GetList(nList);
    return pList ? pList->FindItem(text) : checked_value<unsigned>();
}

void CategoriesListBox::ShowList(int nList)
{
    if (nList == m_nShownList || (nList != 0 && nList != 1))
        return;
    WindowAnimator& animator = GetFrame()->GetAnimator();
    // Cancelled before the Show calls below, since the earlier slide ends by hiding a list that
    // may now be coming back.
    animator.CancelAnimationsWithTag(m_uAnimationTag);
    // Set before the slide begins, so a resize halfway through lays out the level being moved to.
    m_nShownList = nList;

    ListBoxForCategories* pCategories = m_pCategoryList;
    ListBoxForCategories* pItems = m_pItemList;
    PushButton* pBack = m_pBackButton;
    if (nList == 1) {
        Place(pCategories, m_rcCategoryListShown);
        pCategories->Show();
        // Made transparent before Show, so the button does not appear at full strength ahead of
        // its fade.
        pBack->SetAlpha(0);
        Place(pItems, m_rcItemListAway);
        pItems->Show();
        pBack->Show();
        // Both lists cover one full width in the same time, so they move edge to edge like a
        // single strip. Only the leaving list is hidden at the end.
        animator.AnimateRect(m_uAnimationTag, pCategories, kSlideDuration, m_rcCategoryListShown,
                             m_rcCategoryListAway, checked_value<unsigned>(), [pCategories] { pCategories->Hide(); });
        animator.AnimateRect(m_uAnimationTag, pItems, kSlideDuration, m_rcItemListAway, m_rcItemListShown);
        animator.FadeIn(m_uAnimationTag, pBack, kSlideDuration);
        // The stored index can outlast its list: with category 4 chosen and the list refilled with
        // three entries, the caption reads None.
        SetCategoryText(m_uCategory < pCategories->GetItemCount() ? pCategories->GetItemText(m_uCategory)
                                                                  : String("None"));
    } else {
        Place(pItems, m_rcItemListShown);
        pItems->Show();
        pBack->SetAlpha(255);
        Place(pCategories, m_rcCategoryListAway);
        pCategories->Show();
        animator.AnimateRect(m_uAnimationTag, pCategories, kSlideDuration, m_rcCategoryListAway,
                             m_rcCategoryListShown);
        animator.AnimateRect(m_uAnimationTag, pItems, kSlideDuration, m_rcItemListShown, m_rcItemListAway,
                             checked_value<unsigned>(), [pItems] { pItems->Hide(); });
        animator.FadeOut(m_uAnimationTag, pBack, kSlideDuration, checked_value<unsigned>(), [pBack] { pBack->Hide(); });
    }
    Invalidate();
}

void CategoriesListBox::SetCategoryText(const String& text)
{
    m_pCategoryText->SetText(text.ToUpper());
}

// An invalid colour leaves the header part it belongs to unchanged. Here a colours the header
// background, b the outlines of header and lists, and c the caption as well as the lists.
void CategoriesListBox::SetColors(const checked_value<uint32_t>& a, const checked_value<uint32_t>& b,
                                  const checked_value<uint32_t>& c, const checked_value<uint32_t>& d,
                                  const checked_value<uint32_t>& e, const checked_value<uint32_t>& f,
                                  const checked_value<uint32_t>& g, const checked_value<uint32_t>& h)
{
    // Both lists are outlined in B; only the categories take a highlight
    // text colour.
    const checked_value<uint32_t> sixth[2] = {f, checked_value<uint32_t>()};
    ListBoxForCategories* const lists[2] = {m_pCategoryList, m_pItemList};
    for (int i = 0; i < 2; ++i) {
        lists[i]->SetColors(c, d, e, g, h, sixth[i]);
        if (b.m_bValid)
            lists[i]->SetColor(b.m_val);
        // Switched on even when b is invalid; the outline then uses the list's present window
        // colour.
        lists[i]->m_bDrawFrame = true;
        lists[i]->Invalidate();
    }
    if (c.m_bValid)
        m_pCategoryText->SetColor(c.m_val);
    // The top byte becomes the window's alpha: 0x80102030 gives 128. The lists get no such alpha
    // from b.
    if (a.m_bValid) {
        m_pBackground->SetColor(a.m_val);
        m_pBackground->SetAlpha(static_cast<uint8_t>(a.m_val >> 24));
    }
    if (b.m_bValid) {
        m_pBackgroundFrame->SetColor(b.m_val);
        m_pBackgroundFrame->SetAlpha(static_cast<uint8_t>(b.m_val >> 24));
    }
}

void CategoriesListBox::SetListColors(int nList, const checked_value<uint32_t>& c1, const checked_value<uint32_t>& c2,
                                      const checked_value<uint32_t>& c3, const checked_value<uint32_t>& c4,
                                      const checked_value<uint32_t>& c5, const checked_value<uint32_t>& c6)
{
    // The fourth colour moves to the end because ListBox takes it last, in the slot SetColors
    // fills with f for the categories.
    if (ListBoxForCategories* pList = GetList(nList))
        pList->SetColors(c1, c2, c3, c5, c6, c4);
}

// Adds to whatever the vector already holds, and includes windows that are hidden at the moment.
void CategoriesListBox::GetFocusWindows(std::vector<Window*>& vWindows) const
{
    vWindows.push_back(m_pBackButton);
    vWindows.push_back(m_pCategoryList);
    vWindows.push_back(m_pItemList);
}

void CategoriesListBox::OnCategorySelected(const checked_value<unsigned>& selection)
{
    if (!selection.m_bValid)
        return;
    // Stored before the signal goes out, so a listener that calls ShowList(1) at once gets the new
    // category's caption. A cleared selection returns above and keeps the old choice.
    m_uCategory = selection.m_val;
    m_sigCategoryChosen(m_uCategory);
}

// Passes on the index within the item list only; a listener finds the category it belongs to
// through GetCategory.
void CategoriesListBox::OnItemSelected(const checked_value<unsigned>& selection)
{
    if (selection.m_bValid)
        m_sigItemChosen(selection.m_val);
}

} // namespace UI
