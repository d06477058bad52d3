// The box modeler and delay panels as the main window makes them, on a real
// product instance whose impulse folder is a temporary one: a copy of the
// factory impulses, a category of test-made files and, outside it, a user
// file. Alerts and file dialogs are scripted; undo steps are read from the
// history list.
#pragma once

#include "../editor/EditorFixture.h"

#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "product/dsp/DSPSet.h"
#include "product/ui/mainwindow/MainWindow.h"
#include "product/ui/presets/HistoryWindow.h"
#include "ui/lists/ListBox.h"
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace PanelTest {

// A mono 16-bit PCM file of n samples of a decaying click.
inline void WriteWav(const std::filesystem::path& path, unsigned uSamples)
{
    std::vector<unsigned char> data;
    auto put32 = [&data](uint32_t u) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<unsigned char>(u >> (8 * i)));
    };
    auto put16 = [&data](uint16_t u) {
        data.push_back(static_cast<unsigned char>(u));
        data.push_back(static_cast<unsigned char>(u >> 8));
    };
    data.insert(data.end(), {'R', 'I', 'F', 'F'});
    put32(36 + 2 * uSamples);
    data.insert(data.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    data.insert(data.end(), {'d', 'a', 't', 'a'});
    put32(2 * uSamples);
    int nValue = 20000;
    for (unsigned i = 0; i < uSamples; ++i, nValue = nValue * 9 / 10)
        put16(static_cast<uint16_t>(int16_t(i % 2 ? -nValue : nValue)));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

inline std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PanelFixture : public EditorTest::EditorFixture {
protected:
    PanelFixture()
    {
        m_pSet = dynamic_cast<DSP::DSPSet*>(&m_pPlugin->GetDSPSet());
        m_impulses = m_dataRoot / "impulses";
        std::filesystem::create_directories(m_impulses / "Factory");
        for (const auto& entry : std::filesystem::directory_iterator(SCRALL_FACTORY_IMPULSE_DIR))
            std::filesystem::copy_file(entry.path(), m_impulses / "Factory" / entry.path().filename());
        std::filesystem::create_directories(m_impulses / "Cabs");
        WriteWav(m_impulses / "Cabs" / "Half-dynamic.wav", 600);
        WriteWav(m_impulses / "Cabs" / "Half-condenser.wav", 600);
        m_user = m_dataRoot / "user";
        std::filesystem::create_directories(m_user);
        WriteWav(m_user / "Cab.wav", 1500);
        m_pSet->GetBoxModelsLoader()->SetImpulseFolder(String(m_impulses.c_str()));
        UI::Native::AlertScript::Get().Reset();
        UI::Native::FileDialog::Script::Get().Reset();
    }
    ~PanelFixture() override
    {
        m_pWindow.reset();
        UI::Native::AlertScript::Get().Reset();
        UI::Native::FileDialog::Script::Get().Reset();
    }

    UI::MainWindow& Open()
    {
        m_pWindow.reset(new UI::MainWindow(m_pCanvas.get(), nullptr, UI::Point(0, 0), m_pPlugin.get(), m_pState));
        m_pWindow->Open();
        m_pWindow->OnOpened();
        return *m_pWindow;
    }

    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        UI::ListBox* pList = m_pWindow->GetHistory()->GetList();
        for (unsigned u = 0; u < pList->GetItemCount(); ++u)
            steps.push_back(pList->GetItemText(u).CString());
        return steps;
    }
    std::string LastStep() const
    {
        const std::vector<std::string> steps = Steps();
        return steps.empty() ? std::string() : steps.back();
    }

    const std::vector<UI::Native::AlertRequest>& Alerts() const { return UI::Native::AlertScript::Get().GetCalls(); }

    DSP::DSPSet* m_pSet = nullptr;
    std::filesystem::path m_impulses;
    std::filesystem::path m_user;
    std::unique_ptr<UI::MainWindow> m_pWindow;
};

} // namespace PanelTest
