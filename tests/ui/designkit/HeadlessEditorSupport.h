#pragma once

// An editor window over the headless window system, for widgets that open
// host windows of their own (combo popups): a 400 x 300 main window at
// screen (100, 50) with a root window, the bundle's font in slot 0 and an
// empty palette the test fills.

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/Palette.h"
#include "ui/core/Window.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontLookup.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace DesignKitTest {

class HeadlessEditorFixture : public ::testing::Test {
protected:
    HeadlessEditorFixture()
        : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        m_pBackend = new UI::Native::HeadlessBackend();
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(m_pBackend));
        m_canvas.SetPalette(new UI::Palette);
        UI::FontLookup::SetNameTable(UI::FontLookup::GetDefaultNameTable());
        UI::FontLookup::SetFontFolder(FolderPath(String(SCRALL_BUNDLE_FONTS)));
        UI::FontDescription description;
        description.m_faceName = "Arial";
        description.m_fPointSize = 13.0f;
        description.m_uAntialias = 1;
        description.m_uSmoothing = 1;
        m_canvas.SetFont(0, std::make_shared<UI::Font>(&m_canvas, description));
    }
    ~HeadlessEditorFixture() override
    {
        m_pMain.reset();
        UI::Native::SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    // After the palette and the creation hooks are filled.
    void OpenEditor()
    {
        m_pMain.reset(UI::Native::CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        m_pMain->Create(nullptr, nullptr, "Main", UI::Rect(100, 499, 50, 349), false, true,
                        UI::Native::HostWindowStyle(), false);
        m_pFrame = m_pMain->GetFrame();
        m_pRoot = new UI::Window(m_pFrame, nullptr, "Root");
        m_pRoot->SetRect(0, 0, 400, 300);
    }
    void Pump() { Platform::RunLoop::Main().Pump(0); }

    UI::Native::HeadlessBackend* m_pBackend;
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindow> m_pMain;
    UI::Frame* m_pFrame = nullptr;
    UI::Window* m_pRoot = nullptr;
};

} // namespace DesignKitTest
