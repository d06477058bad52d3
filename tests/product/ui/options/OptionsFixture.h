#pragma once

// An editor frame with the options dialog, as the main window builds it.
#include "product/ui/editor/EditorFixture.h"

#include "base/ConfigFile.h"
#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "product/ui/options/OptionDialog.h"
#include "product/ui/options/OptionTab.h"
#include "ui/core/Frame.h"
#include "ui/designkit/MainWindowFontSet.h"
#include "ui/palette/SCRALLPALETTE.h"

namespace OptionsTest {

using namespace EditorTest;

class OptionsFixture : public EditorFixture {
protected:
    OptionsFixture() { Platform::Clock::SetManual(uint64_t(10) * 1000000000ull); }

    // Separate from construction so that a test can first make a plug-in of
    // another host format.
    void Build(const std::string& sResources = SCRALL_RESOURCES_DIR "/")
    {
        // The layouts come from the source tree's resources, as in the bundle;
        // the plug-in has just reset the resource override to its own.
        Util::ResourceManager::OverrideSettings resources;
        resources.m_folder = FolderPath(String(sResources.c_str()));
        resources.m_bEnabled = true;
        Util::ResourceManager::GetInstance().SetOverride(resources);
        // The kept host window belongs to the canvas it was made in.
        m_pRoot.reset();
        m_pState.reset();
        m_pCanvas.reset(new UI::Canvas(String("Scrall2"), 1, 0, std::shared_ptr<void>(), String("UI/Layout"),
                                       UI::Canvas::StringWidthCacheSettings()));
        if (m_bProductLook) {
            UI::MainWindowFontSet::Build(m_pCanvas.get(), 0);
            m_pCanvas->SetPalette(new UI::SCRALLPALETTE);
        }
        TestRoot& root = OpenRoot();
        m_pFrame = root.GetFrame();
        m_pDialog = new UI::Dialog::Option(m_pFrame, nullptr);
        m_pDialog->RestoreLastTab();
    }

    void UseHostFormat(uint32_t uFormat, float fSampleRate = 48000.0f)
    {
        m_pPlugin.reset(new Plugin(&WrapperCallback, nullptr, String(""), String("Scrall"), uFormat, fSampleRate, 1));
        m_pPlugin->Initialize();
    }

    // Lets every animation run to its end.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            Platform::Clock::Advance(20000000ull);
            m_pFrame->OnIdle();
        }
    }

    void OpenSettled(unsigned uTab)
    {
        m_pDialog->Open(checked_value<unsigned>(uTab));
        Settle();
    }

    // A left click through the frame, at the middle of the window.
    void ClickOn(UI::Window* pWindow, uint32_t uFlags = 0)
    {
        const UI::Rect r = pWindow->GetFrameRect();
        const UI::Point point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        m_pFrame->OnMouseEvent(0, point, uFlags, 0);
        m_pFrame->OnMouseEvent(1, point, uFlags, 0);
    }

    void Key(int nKey, uint32_t uFlags)
    {
        m_pFrame->OnKeyEvent(0, nKey, 0, uFlags, false);
        m_pFrame->OnKeyEvent(1, nKey, 0, uFlags, false);
    }

    template <typename T>
    T* Find(UI::Window* pParent, const char* pName)
    {
        return dynamic_cast<T*>(pParent->FindChild(String(pName)));
    }

    UI::Dialog::OptionTab::Base* Page(unsigned uTab) { return m_pDialog->GetPage(uTab); }

    DSP::Element* Element(const char* pName) { return m_pPlugin->GetDSPSet().FindElement(String(pName)).get(); }
    Controller::BoolParam* Bool(const char* pElement, const char* pName)
    {
        return Element(pElement)->GetBoolController(String(pName));
    }
    Controller::FloatParam* Float(const char* pElement, const char* pName)
    {
        return Element(pElement)->GetFloatController(String(pName));
    }
    Controller::EnumParam* Enum(const char* pElement, const char* pName)
    {
        return Element(pElement)->GetEnumController(String(pName));
    }

    Util::ConfigFile& Preferences() { return m_pPlugin->GetPreferences(); }

    // The product's palette and fonts, as the main window installs them.
    bool m_bProductLook = false;
    UI::DSPFrame* m_pFrame = nullptr;
    UI::Dialog::Option* m_pDialog = nullptr;
};

} // namespace OptionsTest
