#pragma once

// The product's main window over a real instance, its windows placed by the
// source tree's layouts, on a manual clock: the editor as a user meets it.
#include "product/ui/editor/EditorFixture.h"

#include "base/ConfigFile.h"
#include "product/ui/mainwindow/MainWindow.h"
#include "ui/core/Frame.h"

#include <memory>

namespace EditorTest {

class WholeEditorFixture : public EditorFixture {
protected:
    WholeEditorFixture()
    {
        Platform::Clock::SetManual(uint64_t(10) * 1000000000ull);
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(SCRALL_RESOURCES_DIR "/"));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                                       UI::Canvas::StringWidthCacheSettings()));
    }
    ~WholeEditorFixture() override { m_pWindow.reset(); }

    UI::MainWindow& Open()
    {
        m_pWindow.reset(new UI::MainWindow(m_pCanvas.get(), nullptr, UI::Point(0, 0), m_pPlugin.get(), m_pState));
        m_pWindow->Open();
        m_pWindow->OnOpened();
        Settle();
        return *m_pWindow;
    }

    // A second of idle ticks on the test clock: fades, deferred set-ups and
    // the plug-in's idle work run to their end.
    void Settle()
    {
        for (int i = 0; i < 50; ++i) {
            Platform::Clock::Advance(20000000u);
            Platform::RunLoop::Main().Pump(0);
            m_pWindow->GetFrame()->OnIdle();
        }
    }

    // A left click at the middle of the window, through the frame it is in.
    static void Click(UI::Window* pWindow)
    {
        const UI::Rect r = pWindow->GetFrameRect();
        const UI::Point point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pWindow->GetFrame()->OnMouseEvent(0, point, 0, 0);
        pWindow->GetFrame()->OnMouseEvent(1, point, 0, 0);
    }

    std::unique_ptr<UI::MainWindow> m_pWindow;
};

} // namespace EditorTest
