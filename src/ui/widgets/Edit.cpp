#include "ui/widgets/Edit.h"

#include "ui/core/Cursor.h"
#include "ui/core/Text.h"
#include "ui/native/InlineEditor.h"

#include <vector>

namespace UI {

namespace {

constexpr int kTextLeft = 3;
constexpr uint8_t kDisabledOpacity = 120;
constexpr int kKeyF2 = 113;
constexpr int kKeyKeypadEnter = 4096;
constexpr int kCursorIBeam = 9;

} // namespace

Edit::Edit(Frame* pFrame, Window* pParent, const String& name, const String& text)
    : Window(pFrame, pParent, name), m_strText(text), m_pAlive(std::make_shared<bool>(true))
{
    m_pText = new Text(pFrame, this, "Edit Text", text, checked_value<unsigned>(), 4, checked_value<Point>(),
                       checked_value<uint32_t>(), checked_value<String>(), true);
    SetCursor(Cursor(kCursorIBeam, 0), false);
    SetRect(GetRect().left, GetRect().top, 100, 20);
}

Edit::~Edit()
{
    *m_pAlive = false;
}

void Edit::LayoutText()
{
    const int nHeight = m_pText->GetHeight();
    m_pText->SetRect(kTextLeft, GetHeight() / 2 - nHeight / 2, m_pText->GetWidth(), nHeight);
}

std::vector<int> Edit::GetCharacterColumns() const
{
    std::vector<int> vColumns = m_pText->GetCharacterColumns();
    const int nLeft = m_pText->GetOrigin().x - GetOrigin().x;
    for (int& nColumn : vColumns)
        nColumn += nLeft;
    return vColumns;
}

void Edit::ShowText()
{
    m_pText->SetText(m_strText);
    LayoutText();
    SetToolTip(m_strText);
}

void Edit::SetText(const String& text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    ShowText();
    m_sigTextChanged();
}

void Edit::SetFont(unsigned uFont)
{
    m_pText->SetFont(checked_value<unsigned>(uFont));
    // Another font changes the child's height: keep it centred.
    LayoutText();
}

void Edit::OpenInlineEditor()
{
    if (m_bEditorOpen)
        return;
    String text = m_strText;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    // Cleared however the run ends, unless the Edit went during it.
    struct OpenFlag {
        Edit& edit;
        const std::shared_ptr<bool>& pAlive;
        explicit OpenFlag(Edit& e, const std::shared_ptr<bool>& p) : edit(e), pAlive(p) { edit.m_bEditorOpen = true; }
        ~OpenFlag()
        {
            if (*pAlive)
                edit.m_bEditorOpen = false;
        }
    } openFlag(*this, pAlive);

    const int nWidth = GetWidth();
    const Point centre(GetOrigin().x + nWidth / 2 - 2, GetOrigin().y + GetHeight() / 2 - 1);
    const bool bCommitted = Native::RunInlineTextEditor(GetFrame(), centre, text, checked_value<int>(nWidth),
                                                        std::vector<char>(), false, 0);
    if (!bCommitted || !*pAlive)
        return;
    m_strText = text;
    ShowText();
    m_sigEdited();
}

void Edit::OnEnable(bool bEnabled)
{
    SetOpacity(bEnabled ? 255 : kDisabledOpacity);
}

void Edit::OnRectChanged()
{
    LayoutText();
}

void Edit::OnColorChanged(uint32_t uColor)
{
    m_pText->SetColor(uColor);
}

void Edit::OnAlphaChanged(uint8_t uAlpha)
{
    m_pText->SetAlpha(uAlpha);
}

void Edit::OnFocusGained()
{
    if (!m_bEditorOpen && !m_bOpeningFromClick)
        OpenInlineEditor();
}

bool Edit::LeftDown(const Point&, unsigned)
{
    if (m_bEditorOpen)
        return true;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    m_bOpeningFromClick = true;
    Focus();
    if (*pAlive && !m_bEditorOpen)
        OpenInlineEditor();
    if (*pAlive)
        m_bOpeningFromClick = false;
    return true;
}

bool Edit::KeyDown(int nKey, unsigned, bool)
{
    if (nKey != kKeyF2 && nKey != kKeyKeypadEnter)
        return false;
    OpenInlineEditor();
    return true;
}

checked_value<unsigned> Edit::GetCharIndexAt(const Point&)
{
    return checked_value<unsigned>();
}

} // namespace UI
