/*
 * Keeps a bounded, process-wide list of messages and passes each new one to an optional hook. The
 * functions share one Record and take its mutex for each access, so they can be called from
 * several threads.
 */
#include "platform/MessageDialog.h"

#include <deque>
#include <mutex>
#include <utility>

namespace Platform {
namespace MessageDialog {

namespace {

struct Record {
    std::mutex mutex;
    std::deque<Message> messages;
    ShowHook hook;
};

Record& GetRecord()
{
    static Record record;
    return record;
}

} // namespace

void ShowMessage(void* pParentWindow, const std::string& sTitle, const std::string& sText)
{
    const Message message{pParentWindow, sTitle, sText};
    Record& record = GetRecord();
    ShowHook hook;
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        record.messages.push_back(message);
        while (record.messages.size() > kMaxRecorded)
            record.messages.pop_front();
        // The copy lets the hook itself call SetShowHook or read the record without deadlock. A
        // hook replaced meanwhile may still receive this message after SetShowHook has returned,
        // so what it captures must live that long.
        hook = record.hook;
    }
    // The hook may block in a modal alert: never under the lock.
    if (hook)
        hook(message);
}

void SetShowHook(ShowHook hook)
{
    Record& record = GetRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.hook = std::move(hook);
}

std::vector<Message> GetRecordedMessages()
{
    Record& record = GetRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    return std::vector<Message>(record.messages.begin(), record.messages.end());
}

void ClearRecordedMessages()
{
    Record& record = GetRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.messages.clear();
}

} // namespace MessageDialog
} // namespace Platform
