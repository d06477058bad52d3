#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Modal message boxes. There is no window system here, so a message is not
// shown: it is recorded, and the test-automation hook (and a host that wants
// to tell its user) reads the record.
namespace Platform {
namespace MessageDialog {

struct Message {
    void* pParentWindow = nullptr;
    std::string sTitle;
    std::string sText;
};

// The oldest records are dropped beyond this many, so that a long session
// that keeps failing does not grow without bound.
constexpr std::size_t kMaxRecorded = 64;

// [any] Shows the text under the title over the parent window (may be null)
// with one default button and returns when it is dismissed; headless, it
// records the message and returns at once. Never called on the processing
// thread: it allocates and locks.
void ShowMessage(void* pParentWindow, const std::string& sTitle, const std::string& sText);

// [any] Called with each message after it is recorded, on the caller's
// thread and outside every lock: the editor's window layer installs one
// while an editor is open, so the user sees the message as an alert. An
// empty function removes it.
typedef std::function<void(const Message&)> ShowHook;
void SetShowHook(ShowHook hook);

// [any] The recorded messages, oldest first.
std::vector<Message> GetRecordedMessages();
// [any]
void ClearRecordedMessages();

} // namespace MessageDialog
} // namespace Platform
