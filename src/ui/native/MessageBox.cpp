/*
 * Puts messages and questions to the user as modal alerts and turns the pressed button's index
 * into a yes or no. ShowMessage and the Ask functions return early without a login session;
 * otherwise they go through RunAlert, which picks the buttons, runs the alert on the current
 * runner and reads the index back. The runner is the installed one, else the window system's,
 * looked up for each alert. The scripted runner answers from a queue and records what it was
 * asked.
 */
#include "ui/native/MessageBox.h"

#include "base/TextCodec.h"
#include "platform/ui/Backend.h"
#include "ui/core/TestAutomation.h"
#include "ui/native/DrawnAlert.h"
#include "ui/native/Menu.h"

#include <algorithm>

namespace UI {
namespace Native {

namespace {

AlertRunner* g_pInstalledRunner = nullptr;

// A message the window system could not show reads as empty.
String ShownText(const String& message)
{
    std::u32string decoded;
    return Util::TextCodec::DecodeUTF8(message.CString(), message.Length(), decoded) ? message : String();
}

// A process without a login session (a render server, a command-line
// host) must never block on an alert.
bool HasLoginSession()
{
    return GetBackend().HasLoginSession();
}

} // namespace

AlertRunner* SetAlertRunner(AlertRunner* pRunner)
{
    AlertRunner* pPrevious = g_pInstalledRunner;
    g_pInstalledRunner = pRunner;
    return pPrevious;
}

AlertRunner& GetAlertRunner()
{
    if (g_pInstalledRunner)
        return *g_pInstalledRunner;
    if (GetBackend().GetWindowSystem() == kWindowSystemX11)
        return DrawnAlertRunner::Get();
    return AlertScript::Get();
}

namespace Dialog {

bool RunAlert(const String& message, int nKind, bool bOkCancel, bool bYesNo, bool bYesFirst, bool* pCancelled)
{
    AlertRequest request;
    request.sMessage = ShownText(message);
    request.nKind = nKind;
    // A caller that can take a cancel gets three buttons, whatever bYesFirst says; below, index 0
    // is then yes, 1 cancel and 2 no.
    if (bYesNo && pCancelled)
        request.vButtons = {"Yes", "Cancel", "No"};
    else if (bYesNo && bYesFirst)
        request.vButtons = {"Yes", "No"};
    else if (bYesNo)
        request.vButtons = {"No", "Yes"};
    else if (bOkCancel)
        request.vButtons = {"OK", "Cancel"};

    int nButton = -1;
    {
        ModalPanelScope modal;
        nButton = GetAlertRunner().Run(request);
    }
    // An empty button list stands for the lone OK, so the limit is at least 1 and index 0 stays
    // valid; anything out of range counts as closed.
    if (nButton < 0 || static_cast<size_t>(nButton) >= std::max<size_t>(request.vButtons.size(), 1))
        nButton = -1;

    if (pCancelled) {
        *pCancelled = nButton != 0 && nButton != 2;
        return nButton == 0;
    }
    // Closing the alert without a button must never read as the first
    // button of a No-first question, which is "No".
    if (nButton < 0)
        return false;
    // With No first the list is No, Yes, so index 1 gives true; with Yes or OK first, index 0
    // does.
    return bYesFirst ? nButton == 0 : nButton != 0;
}

void ShowMessage(void*, const String& title, const String& message, bool, int nKind)
{
    if (!HasLoginSession())
        return;
    TestAutomation::ReportDialog(title, message);
    RunAlert(message, nKind, false, false, false, nullptr);
    TestAutomation::SendEvent("DLOG Dismissed", message, 0);
}

bool AskOkCancel(void*, const String&, const String& message, bool, int, int nKind)
{
    if (!HasLoginSession())
        return false;
    return RunAlert(message, nKind, true, false, true, nullptr);
}

bool AskYesNo(void*, const String&, const String& message, bool bNoIsDefault, int, int nKind)
{
    if (!HasLoginSession())
        return false;
    return RunAlert(message, nKind, false, true, !bNoIsDefault, nullptr);
}

bool AskYesNoCancel(bool* pCancelled, void*, const String&, const String& message, bool, int, int nKind)
{
    if (!HasLoginSession())
        return false;
    // Passed down even when the caller gave null, because a null pointer would make RunAlert leave
    // out the Cancel button.
    bool bCancelled = true;
    const bool bYes = RunAlert(message, nKind, false, true, true, &bCancelled);
    if (pCancelled)
        *pCancelled = bCancelled;
    return bYes;
}

} // namespace Dialog

AlertScript& AlertScript::Get()
{
    static AlertScript s_script;
    return s_script;
}

void AlertScript::Reset()
{
    m_answers.clear();
    m_vCalls.clear();
    m_uFailures = 0;
}

int AlertScript::Run(const AlertRequest& request)
{
    // Recorded before the queue is looked at, so a call that finds no answer is still listed.
    m_vCalls.push_back(request);
    if (m_answers.empty()) {
        ++m_uFailures;
        return -1;
    }
    const String answer = m_answers.front();
    m_answers.pop_front();
    if (request.vButtons.empty())
        return answer == "OK" ? 0 : -1;
    for (size_t u = 0; u < request.vButtons.size(); ++u) {
        if (request.vButtons[u] == answer)
            return static_cast<int>(u);
    }
    return -1;
}

} // namespace Native
} // namespace UI
