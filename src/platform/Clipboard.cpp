/*
 * Sends each clipboard call to the installed provider, or to a map inside the process when there
 * is none. Operations are counted in the same shared store, so that of several nested ones just
 * the outermost opens and closes a bracket on the provider.
 */
#include "platform/Clipboard.h"

#include <map>

namespace Platform {
namespace Clipboard {

const char* const kTextType = "text/plain;charset=utf-8";
const char* const kPNGType = "image/png";

namespace {

struct Store {
    std::map<std::string, Bytes> content;
    Provider* pProvider = nullptr;
    int nOperations = 0;
};

Store& GetStore()
{
    static Store store;
    return store;
}

} // namespace

void SetContent(const Entries& vEntries)
{
    Store& store = GetStore();
    if (store.pProvider) {
        store.pProvider->SetContent(vEntries);
        return;
    }
    // Built aside and then swapped in, so a failed allocation leaves the old content whole. When a
    // type is listed twice, its first entry wins.
    std::map<std::string, Bytes> content(vEntries.begin(), vEntries.end());
    store.content.swap(content);
}

bool GetData(const std::string& sType, Bytes& out, size_t uMaxSize)
{
    Store& store = GetStore();
    if (store.pProvider)
        return store.pProvider->GetData(sType, out, uMaxSize);
    const auto it = store.content.find(sType);
    if (it == store.content.end() || it->second.size() > uMaxSize)
        return false;
    out = it->second;
    return true;
}

bool Holds(const std::string& sType)
{
    Store& store = GetStore();
    if (store.pProvider)
        return store.pProvider->Holds(sType);
    const auto it = store.content.find(sType);
    return it != store.content.end() && !it->second.empty();
}

Operation::Operation(std::chrono::milliseconds within)
{
    Store& store = GetStore();
    // Counted even without a provider. An inner operation keeps a null m_pProvider, so its end
    // does not close the outer one's bracket or extend its deadline.
    if (store.nOperations++ == 0 && store.pProvider) {
        m_pProvider = store.pProvider;
        m_pProvider->BeginOperation(std::chrono::steady_clock::now() + within);
    }
}

Operation::~Operation()
{
    Store& store = GetStore();
    --store.nOperations;
    // A provider taken away meanwhile has no operation left to end.
    if (m_pProvider && m_pProvider == store.pProvider)
        m_pProvider->EndOperation();
}

void SetProvider(Provider* pProvider)
{
    GetStore().pProvider = pProvider;
}

Provider* GetProvider()
{
    return GetStore().pProvider;
}

} // namespace Clipboard
} // namespace Platform
