#pragma once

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

using Bytes = std::vector<uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

// The desktop's clipboard behind the two calls below.
class Provider {
public:
    virtual ~Provider() = default;
    virtual void SetContent(const Entries& vEntries) = 0;
    // Data longer than the maximum is refused, if it can be without
    // fetching it.
    virtual bool GetData(const std::string& sType, Bytes& out, size_t uMaxSize) = 0;
};

// [UI] Makes these entries the clipboard's whole content; what it held
// before is gone. An empty list empties the clipboard.
void SetContent(const Entries& vEntries);

// [UI] Copies the data held under the type into the output and returns true;
// false, with the output untouched, when the clipboard holds no such type or
// its data is longer than the maximum.
bool GetData(const std::string& sType, Bytes& out, size_t uMaxSize = SIZE_MAX);

// [UI] Installs the window system's clipboard (not owned); null goes back to
// the process's own store, which the provider's content does not reach.
void SetProvider(Provider* pProvider);
// [UI] The provider installed, or null.
Provider* GetProvider();

} // namespace Clipboard
} // namespace Platform
