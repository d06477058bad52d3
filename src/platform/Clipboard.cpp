#include "platform/Clipboard.h"

#include <map>
#include <mutex>

namespace Platform {
namespace Clipboard {

const char* const kTextType = "text/plain;charset=utf-8";

namespace {

struct Store {
    std::mutex mutex;
    std::map<std::string, Bytes> content;
};

Store& GetStore()
{
    static Store store;
    return store;
}

} // namespace

void SetContent(const std::vector<std::pair<std::string, Bytes>>& vEntries)
{
    std::map<std::string, Bytes> content(vEntries.begin(), vEntries.end());
    Store& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.content.swap(content);
}

bool GetData(const std::string& sType, Bytes& out)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    const auto it = store.content.find(sType);
    if (it == store.content.end())
        return false;
    out = it->second;
    return true;
}

} // namespace Clipboard
} // namespace Platform
