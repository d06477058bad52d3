#pragma once

#include "base/String.h"

#include <deque>
#include <vector>

namespace UI {
namespace Native {

// The alerts of the editor: a message and up to three buttons, modal.
// UI thread only.
namespace Dialog {

// Message kinds: 0 plain, 1 error, 2 warning, 3 question, 4 information.
// The parent and the flag are not used.
void ShowMessage(void* pParent, const String& title, const String& message, bool bFlag, int nKind);
// True when "OK" was pressed. The default flag and the further argument
// are not used; the title reaches nobody.
bool AskOkCancel(void* pParent, const String& title, const String& message, bool bDefault, int nFurther,
                 int nKind);
// True when "Yes" was pressed, whichever button is the default.
bool AskYesNo(void* pParent, const String& title, const String& message, bool bNoIsDefault, int nFurther,
              int nKind);
// True when "Yes" was pressed. The out-flag is written only when the alert
// was shown: false for "Yes" and "No", true for "Cancel" or closing it.
bool AskYesNoCancel(bool* pCancelled, void* pParent, const String& title, const String& message, bool bDefault,
                    int nFurther, int nKind);
// The runner behind the four: the buttons follow from the flags; an alert
// closed without a button answers its non-affirmative choice.
bool RunAlert(const String& message, int nKind, bool bOkCancel, bool bYesNo, bool bYesFirst, bool* pCancelled);

} // namespace Dialog

// One alert as the window system is asked to show it.
struct AlertRequest {
    String sMessage;
    int nKind = 0;
    // In order; the first is the default button. Empty: one "OK".
    std::vector<String> vButtons;
};

// Shows an alert and waits: the framework's drawn alert on X11, a script
// queue in headless runs. Answers the index of the pressed button (0 for
// the lone "OK"), or -1 when the alert was closed without one.
class AlertRunner {
public:
    virtual ~AlertRunner() = default;
    virtual int Run(const AlertRequest& request) = 0;
};

// Installs the runner (not owned; null goes back to the window system's
// own). Answers the previous one.
AlertRunner* SetAlertRunner(AlertRunner* pRunner);
// The installed runner, else the window system's: the drawn alert on X11,
// the script queue below headless.
AlertRunner& GetAlertRunner();

// Headless alerts: each takes the next scripted answer, a button title (or
// "" for closing the alert without a button), and records the request. An
// unknown title or an empty queue closes it without a button; an empty
// queue also counts a failure. (The login session is the headless
// backend's, scripted there.)
class AlertScript : public AlertRunner {
public:
    static AlertScript& Get();

    void QueueButton(const String& title) { m_answers.push_back(title); }
    void QueueClose() { m_answers.push_back(String()); }

    const std::vector<AlertRequest>& GetCalls() const { return m_vCalls; }
    unsigned GetFailureCount() const { return m_uFailures; }
    // Forgets answers, calls and failures.
    void Reset();

    int Run(const AlertRequest& request) override;

private:
    std::deque<String> m_answers;
    std::vector<AlertRequest> m_vCalls;
    unsigned m_uFailures = 0;
};

} // namespace Native
} // namespace UI
