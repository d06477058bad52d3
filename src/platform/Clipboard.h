#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The clipboard: data blocks under type names. For now one store per
// process, shared by every instance; the desktop's clipboard comes with the
// window system.
namespace Platform {
namespace Clipboard {

// The type name under which plain UTF-8 text travels.
extern const char* const kTextType;

using Bytes = std::vector<uint8_t>;

// [any] Makes these entries the clipboard's whole content; what it held
// before is gone. An empty list empties the clipboard.
void SetContent(const std::vector<std::pair<std::string, Bytes>>& vEntries);

// [any] Copies the data held under the type into the output and returns true;
// false, with the output untouched, when the clipboard holds no such type.
bool GetData(const std::string& sType, Bytes& out);

} // namespace Clipboard
} // namespace Platform
