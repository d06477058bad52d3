#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Rect.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"
#include "ui/lists/ListBox.h"

#include <cstdint>
#include <vector>

namespace UI {

class Box;
class PushButton;
class Text;

// The list class of both levels of a categories list box: a list box that
// may outline itself in its window colour.
class ListBoxForCategories : public ListBox {
public:
    ListBoxForCategories(Frame* pFrame, Window* pParent, const String& name);

    void Paint(DrawContext& dc) override;

    bool m_bDrawFrame = false;
};

// A two-level chooser: categories and, one level down, the items of the
// chosen one, sliding sideways in the same rectangle under a header with the
// chosen category's name, a back button and an optional window of the
// owner. The owner fills both lists, hears the choices and switches the
// level. Lists are addressed by number: 0 the categories, 1 the items; any
// other number makes setters do nothing and getters answer empty. UI thread
// only.
class CategoriesListBox : public Window {
public:
    static const char* const kArrowImage;
    static const char* const kBackButtonImage;
    static const int32_t kSlideDuration = 166;

    // The accessory, when given, moves into the header and stays the
    // owner's object: the box never deletes it, and one still in the header
    // when the box goes is left to the owner as a top-level window.
    CategoriesListBox(Frame* pFrame, Window* pParent, const String& name, const checked_value<unsigned>& font,
                      Window* pAccessory);
    ~CategoriesListBox() override;

    void OnRectChanged() override;

    // Categories with an arrow lead further and show the arrow icon.
    void AddItem(int nList, const String& text, bool bArrow,
                 const checked_value<unsigned>& position = checked_value<unsigned>());
    // Replaces the list's items in one fill; in the categories, those whose
    // flag is set lead further and show the arrow icon.
    void SetItems(int nList, const std::vector<String>& vTexts, const std::vector<bool>& vArrows = {});
    // The chosen category and the caption stay.
    void Clear(int nList);
    String GetItemText(int nList, unsigned uIndex) const;
    void SetItemText(int nList, unsigned uIndex, const String& text);
    void SetItemHighlighted(int nList, unsigned uIndex, bool bHighlighted);
    checked_value<unsigned> GetSelection(int nList) const;
    // No signal; a category also becomes the chosen one and the caption.
    void SetSelection(int nList, unsigned uIndex, bool bScrollIntoView);
    checked_value<unsigned> FindItem(int nList, const String& text) const;
    // Slides to the list; nothing when it is shown already.
    void ShowList(int nList);
    // Shown in capitals.
    void SetCategoryText(const String& text);
    void SetColors(const checked_value<uint32_t>& a, const checked_value<uint32_t>& b,
                   const checked_value<uint32_t>& c, const checked_value<uint32_t>& d,
                   const checked_value<uint32_t>& e, const checked_value<uint32_t>& f,
                   const checked_value<uint32_t>& g, const checked_value<uint32_t>& h);
    void SetListColors(int nList, const checked_value<uint32_t>& c1, const checked_value<uint32_t>& c2,
                       const checked_value<uint32_t>& c3, const checked_value<uint32_t>& c4,
                       const checked_value<uint32_t>& c5, const checked_value<uint32_t>& c6);
    // Appends the back button, the category list and the item list.
    void GetFocusWindows(std::vector<Window*>& vWindows) const;

    int GetShownList() const { return m_nShownList; }
    unsigned GetCategory() const { return m_uCategory; }
    unsigned GetAnimationTag() const { return m_uAnimationTag; }
    ListBoxForCategories* GetCategoryList() const { return m_pCategoryList; }
    ListBoxForCategories* GetItemList() const { return m_pItemList; }
    Text* GetCategoryTextWindow() const { return m_pCategoryText; }
    PushButton* GetBackButton() const { return m_pBackButton; }
    Box* GetBackground() const { return m_pBackground; }
    Box* GetBackgroundFrame() const { return m_pBackgroundFrame; }
    // Null once the owner has deleted it.
    Window* GetAccessory() const { return m_accessoryAlive.connected() ? m_pAccessory : nullptr; }
    const Rect& GetHeaderRect() const { return m_rcHeader; }

    Signal<unsigned> m_sigItemChosen;
    Signal<unsigned> m_sigCategoryChosen;
    Signal<> m_sigShiftClicked;
    Signal<> m_sigAltClicked;

private:
    ListBoxForCategories* GetList(int nList) const;
    ListBoxForCategories* MakeList(const String& name);
    void OnCategorySelected(const checked_value<unsigned>& selection);
    void OnItemSelected(const checked_value<unsigned>& selection);

    ListBoxForCategories* m_pCategoryList = nullptr;
    ListBoxForCategories* m_pItemList = nullptr;
    Text* m_pCategoryText = nullptr;
    PushButton* m_pBackButton = nullptr;
    Box* m_pBackground = nullptr;
    Box* m_pBackgroundFrame = nullptr;
    Window* m_pAccessory;
    // Connected for as long as the accessory lives.
    Signal<> m_sigAccessoryWatch;
    Connection m_accessoryAlive;
    int32_t m_nShownList = 0;
    uint32_t m_uCategory = 0;
    uint32_t m_uAnimationTag;
    Rect m_rcItemListShown{0, -1, 0, -1};
    Rect m_rcItemListAway{0, -1, 0, -1};
    Rect m_rcCategoryListShown{0, -1, 0, -1};
    Rect m_rcCategoryListAway{0, -1, 0, -1};
    Rect m_rcHeader{0, -1, 0, -1};
    Point m_laidOutSize{-1, -1};
    DIBits::Ptr m_pArrowImage;
};

} // namespace UI
