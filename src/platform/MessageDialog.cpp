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
};

Record& GetRecord()
{
    static Record record;
    return record;
}

} // namespace

void ShowMessage(void* pParentWindow, const std::string& sTitle, const std::string& sText)
{
    Message message{pParentWindow, sTitle, sText};
    Record& record = GetRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.messages.push_back(std::move(message));
    while (record.messages.size() > kMaxRecorded)
        record.messages.pop_front();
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
