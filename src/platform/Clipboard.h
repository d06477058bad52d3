#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The clipboard: data blocks under type names. A window system that has a
// desktop clipboard installs a provider that carries it; without one (no
// display) the clipboard is a store inside the process, shared by every
// instance. UI thread only: the provider talks to the window system.
namespace Platform {
namespace Clipboard {

// The type name under which plain UTF-8 text travels.
extern const char* const kTextType;
// The type name of a PNG image.
extern const char* const kPNGType;

// How long a menu's check whether it may paste may wait for the desktop,
// and a paste's reads in all.
constexpr std::chrono::milliseconds kMenuCheckTime(1000);
constexpr std::chrono::milliseconds kPasteTime(10000);

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

// The desktop's clipboard behind the calls below.
class Provider {
public:
    virtual ~Provider() = default;
    virtual void SetContent(const Entries& vEntries) = 0;
    // At most the maximum is fetched; longer data is refused, unfetched
    // when its size is known first.
    virtual bool GetData(const std::string& sType, Bytes& out, size_t uMaxSize) = 0;
    virtual bool Holds(const std::string& sType) = 0;
    // The reads between the two are one operation, over by the deadline;
    // outside one, each read is its own.
    virtual void BeginOperation(std::chrono::steady_clock::time_point deadline) = 0;
    virtual void EndOperation() = 0;
};

// [UI] Makes these entries the clipboard's whole content; what it held
// before is gone. An empty list empties the clipboard.
void SetContent(const Entries& vEntries);

// [UI] Copies the data held under the type into the output and returns true;
// false, with the output untouched, when the clipboard holds no such type or
// its data is longer than the maximum.
bool GetData(const std::string& sType, Bytes& out, size_t uMaxSize = SIZE_MAX);

// [UI] Whether the clipboard holds data of the type that is not empty;
// none of it is fetched.
bool Holds(const std::string& sType);

// [UI] The clipboard's reads while one lives are one operation of the
// caller (a menu's check whether it may paste, a paste): the desktop's
// owner is asked once what it holds, and they are over within the time. One
// made inside another is part of it.
class Operation {
public:
    explicit Operation(std::chrono::milliseconds within);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    Provider* m_pProvider = nullptr;
};

// [UI] Installs the window system's clipboard (not owned); null goes back to
// the process's own store, which the provider's content does not reach.
void SetProvider(Provider* pProvider);
// [UI] The provider installed, or null.
Provider* GetProvider();

} // namespace Clipboard
} // namespace Platform
