// Applies arbitrary bytes as a layout file to a small window tree, in both
// the Frame and the single-window form, with one creatable window type.

#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/Window.h"
#include "ui/core/WindowFactory.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

UI::Canvas& GetCanvas()
{
    // The lambda runs once, on the first input, and the canvas is not deleted afterwards, so later
    // inputs share one factory that can create "Plain" windows.
    static UI::Canvas* s_pCanvas = [] {
        UI::Canvas* pCanvas = new UI::Canvas("Fuzz", 1, 0, std::shared_ptr<void>(), "UI/Layout",
                                             UI::Canvas::StringWidthCacheSettings());
        pCanvas->GetWindowFactory().Register<UI::Window>(
            "Plain", [](UI::Frame* pFrame, UI::Window* pParent, const String& name) {
                return new UI::Window(pFrame, pParent, name);
            });
        return pCanvas;
    }();
    return *s_pCanvas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    UI::Frame frame(&GetCanvas(), nullptr, nullptr, UI::Point(), "Fuzz", UI::Rect(0, 399, 0, 299));
    UI::Window* pMain = new UI::Window(&frame, nullptr, "Main");
    // One property holds a number and the other a string, on two nested windows, so input that
    // names either one meets an existing property of a known type.
    pMain->AddProperty("Gap", 3);
    UI::Window* pChild = new UI::Window(&frame, pMain, "Child");
    pChild->AddProperty("Caption", String("text"));
    const char* pText = reinterpret_cast<const char*>(pData);
    UI::LayoutFile::ReadFromText(pText, uSize, &frame, nullptr);
    // Both reads work on the same frame, so this one starts from whatever tree the first one left
    // behind.
    UI::LayoutFile::ReadFromText(pText, uSize, &frame, pMain);
    return 0;
}
