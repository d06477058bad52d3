/*
 * Holds what the Frames of one editor share: a palette, a key-value store, registries and the list
 * of Frames. Palette calls pass straight to the current palette and fall back to an invalid value
 * or no action when there is none. Frames register and unregister themselves, and that list drives
 * the idle tick and tells InputGuard which Frames still exist. The list and the paint stack hold
 * plain pointers and own nothing.
 */
#include "ui/core/Canvas.h"

#include "base/PropertyTypeRegistry.h"
#include "ui/core/Application.h"
#include "ui/core/CanvasPropertyTypes.h"
#include "ui/core/CanvasUICodeToken.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/core/TestAutomation.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/core/WindowFactory.h"

#include <algorithm>

namespace UI {

Canvas::Canvas(const String& productName, int32_t nProductVersion, int32_t, const std::shared_ptr<void>&,
               const String& layoutFolder, const StringWidthCacheSettings& settings)
    : m_strProductName(productName),
      m_nProductVersion(nProductVersion),
      m_strLayoutFolder(layoutFolder),
      m_pPropertyTypes(new Util::PropertyTypeRegistry),
      m_pWindowFactory(new WindowFactory),
      m_pCreationHooks(new WindowCreationHooks),
      m_stringWidthCacheSettings(settings),
      m_pPalette(new Palette)
{
    // Without an Application, as in a plug-in, the token stays empty until SetCodeToken supplies
    // one.
    if (Application* pApplication = Application::GetInstance())
        m_codeToken = pApplication->GetCodeToken();
    RegisterCanvasPropertyTypes(*m_pPropertyTypes);
    TestAutomation::AnnounceCanvas(this);
}

Canvas::~Canvas()
{
    // Withdraws the pointer announced in the constructor before the members go.
    TestAutomation::AnnounceCanvas(nullptr);
}

boost::any Canvas::ValueForKey(const String& key)
{
    const auto it = m_values.find(key);
    return it != m_values.end() ? it->second : boost::any();
}

void Canvas::SetValueForKey(const String& key, const boost::any& value)
{
    m_values.emplace(key, value);
}

// Unless the same palette is passed, the old one is deleted here, and pointers obtained earlier
// from GetPalette must not be used afterwards.
void Canvas::SetPalette(Palette* pPalette)
{
    // Installing the palette already held must not delete it under us.
    if (pPalette != m_pPalette.get())
        m_pPalette.reset(pPalette);
}

void Canvas::SetPaletteColor(const String& key, uint32_t uColor)
{
    if (m_pPalette)
        m_pPalette->SetColor(key, uColor);
}

checked_value<uint32_t> Canvas::GetPaletteColor(const String& key) const
{
    return m_pPalette ? m_pPalette->GetColor(key) : checked_value<uint32_t>();
}

void Canvas::SetPaletteAlpha(const String& key, uint8_t uAlpha)
{
    if (m_pPalette)
        m_pPalette->SetAlpha(key, uAlpha);
}

checked_value<uint8_t> Canvas::GetPaletteAlpha(const String& key) const
{
    return m_pPalette ? m_pPalette->GetAlpha(key) : checked_value<uint8_t>();
}

void Canvas::SetPaletteFlag(const String& key, const checked_value<bool>& bValue)
{
    if (m_pPalette)
        m_pPalette->SetBool(key, bValue);
}

checked_value<bool> Canvas::GetPaletteFlag(const String& key) const
{
    return m_pPalette ? m_pPalette->GetBool(key) : checked_value<bool>();
}

void Canvas::SetPaletteMetric(const String& key, const checked_value<int>& nValue)
{
    if (m_pPalette)
        m_pPalette->SetInt(key, nValue);
}

checked_value<int> Canvas::GetPaletteMetric(const String& key) const
{
    return m_pPalette ? m_pPalette->GetInt(key) : checked_value<int>();
}

void Canvas::GetPaletteColorNames(std::vector<String>& vNames) const
{
    // Without a palette the caller's vector is left as it was, not cleared.
    if (m_pPalette)
        m_pPalette->GetColorNames(vNames);
}

void Canvas::GetPaletteAlphaNames(std::vector<String>& vNames) const
{
    if (m_pPalette)
        m_pPalette->GetAlphaNames(vNames);
}

void Canvas::GetPaletteFlagNames(std::vector<String>& vNames) const
{
    if (m_pPalette)
        m_pPalette->GetBoolNames(vNames);
}

void Canvas::GetPaletteMetricNames(std::vector<String>& vNames) const
{
    if (m_pPalette)
        m_pPalette->GetIntNames(vNames);
}

void Canvas::AddFrame(Frame* pFrame)
{
    m_frames.push_back(pFrame);
}

void Canvas::RemoveFrame(Frame* pFrame)
{
    // Takes out every entry for the Frame, as AddFrame does not check for duplicates.
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), pFrame), m_frames.end());
    if (m_pMainFrame == pFrame)
        m_pMainFrame = nullptr;
    if (m_pKeyFrame == pFrame)
        m_pKeyFrame = nullptr;
}

Canvas::InputGuard::InputGuard(Canvas* pCanvas, Frame* pSpared) : m_pCanvas(pCanvas)
{
    for (Frame* pFrame : m_pCanvas->m_frames) {
        // Only Frames whose input is on are switched off and remembered. Guards can therefore
        // nest: an inner one finds Frames the outer one disabled already off, does not record
        // them, and leaves them off when it ends.
        if (pFrame != pSpared && pFrame->GetNativeView() && pFrame->IsInputEnabled()) {
            pFrame->SetInputEnabled(false);
            m_vDisabled.push_back(pFrame);
        }
    }
}

Canvas::InputGuard::~InputGuard()
{
    const std::vector<Frame*>& vFrames = m_pCanvas->m_frames;
    for (Frame* pFrame : m_vDisabled) {
        // A Frame may have been destroyed while the guard lived, so its address is looked up in
        // the current list before it is used.
        if (std::find(vFrames.begin(), vFrames.end(), pFrame) != vFrames.end())
            pFrame->SetInputEnabled(true);
    }
}

void Canvas::OnIdle()
{
    // By index with the size read afresh each round, since a Frame's tick may add another Frame
    // and the growing vector would invalidate iterators.
    for (size_t u = 0; u < m_frames.size(); ++u)
        m_frames[u]->OnIdle();
    UpdateToolTip();
    TestAutomation::OnCanvasIdle();
}

void Canvas::PushPaintingWindow(Window* pWindow)
{
    m_paintStack.push_back(pWindow);
}

void Canvas::PopPaintingWindow(Window* pWindow)
{
    // A pop that does not match the innermost window, or comes on an empty stack, changes nothing,
    // so the entries of outer windows stay in place.
    if (!m_paintStack.empty() && m_paintStack.back() == pWindow)
        m_paintStack.pop_back();
}

} // namespace UI
