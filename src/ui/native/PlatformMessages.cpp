#include "ui/native/PlatformMessages.h"

#include "base/String.h"
#include "platform/MessageDialog.h"
#include "platform/RunLoop.h"
#include "ui/native/MessageBox.h"

namespace UI {
namespace Native {

namespace {

unsigned g_uOpenViews = 0;

void ShowAsAlert(const String& title, const String& text)
{
    Dialog::ShowMessage(nullptr, title, text, false, 0);
}

// [any]
void OnPlatformMessage(const Platform::MessageDialog::Message& message)
{
    const String title(message.sTitle.c_str());
    const String text(message.sText.c_str());
    Platform::RunLoop& loop = Platform::RunLoop::Main();
    if (loop.IsMainThread()) {
        ShowAsAlert(title, text);
        return;
    }
    // The editor may have closed by the time the loop runs it.
    loop.Post([title, text] {
        if (g_uOpenViews > 0)
            ShowAsAlert(title, text);
    });
}

} // namespace

void NoteViewOpened()
{
    if (g_uOpenViews++ == 0)
        Platform::MessageDialog::SetShowHook(&OnPlatformMessage);
}

void NoteViewClosed()
{
    if (g_uOpenViews > 0 && --g_uOpenViews == 0)
        Platform::MessageDialog::SetShowHook(Platform::MessageDialog::ShowHook());
}

} // namespace Native
} // namespace UI
