#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>

namespace Util {
class ConfigFile;
}

namespace DSP {

class Element;

// An element's state blob: the UI-side values of its parameters of
// persistence 0 in name order (4 bytes per float or enumeration, 1 per bool,
// native byte order), then the 32-bit length of its extra state and the extra
// state. Parameters of persistence 1 live in the preference store instead,
// under "Params.<element>.<Float|Bool|Enum>.<parameter>" with "/" and "\"
// made "-". All of these run on the UI thread and use the UI side.

// [UI] The number of bytes SaveElementState writes.
uint32_t GetElementStateSize(const Element& element);
// [UI] False when the buffer is too short, or longer than the blob (it is
// filled then): pass exactly GetElementStateSize bytes.
bool SaveElementState(Element& element, uint8_t* pBuffer, uint32_t uLength);
// [UI] The blob the element has right after construction.
bool SaveElementDefaultState(Element& element, uint8_t* pBuffer, uint32_t uLength);
// [UI] Applies a blob with the element suspended. A blob whose parameter
// bytes, length field and extra state do not add up to exactly uLength is
// refused before anything changes.
bool LoadElementState(Element& element, const uint8_t* pBuffer, uint32_t uLength);
// [UI] Whether the blob's parameter values equal the element's (floats within
// the tolerance); not valid when the lengths do not add up. The extra state
// is not compared.
checked_value<bool> CompareElementState(const Element& element, const uint8_t* pBuffer, uint32_t uLength,
                                        float fTolerance);
// [UI] The preference key of a parameter of that kind ("Float", "Bool", "Enum").
String GetElementParamPreferenceKey(const String& sElementName, const char* pKind, const String& sParamName);
// [UI] Writes the UI-side values of the parameters of persistence 1.
void SaveElementParamsToPreferences(const String& sElementName, const Element& element, Util::ConfigFile& store);
// [UI] Sets the parameters of persistence 1 from the store; a missing key
// gives the parameter's default.
void LoadElementParamsFromPreferences(const String& sElementName, Element& element, const Util::ConfigFile& store);

} // namespace DSP
