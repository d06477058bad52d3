#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Util {

// The clipboard: plain UTF-8 text and private data under formats of the
// callers' own (a 32-bit code, often four characters). The owner arguments
// are not used here. Reads that find nothing leave their output empty or
// untouched; nothing throws. UI thread.
class Clipboard {
public:
    Clipboard() = delete;

    // Returns the code itself: the code alone names the format.
    static uint32_t RegisterFormat(const String& name, uint32_t uCode);

    // Replaces the clipboard's content with the data under the format (when
    // the format is valid and the data not empty) and the text (when not
    // empty; text that is not valid UTF-8 goes as an empty text). With
    // neither the clipboard keeps what it had.
    static void Put(void* pOwner, checked_value<unsigned> format, const std::vector<uint8_t>& vData,
                    const String& text);

    // Whether the clipboard holds data of the format that is not empty;
    // none of it is fetched.
    static bool HasData(uint32_t uCode);

    // The clipboard's text; null when it holds none or, with a maximum
    // length (not 0), a longer one, which is then not fetched.
    static String GetText(void* pOwner, uint32_t uMaxLength);

    // Copies the data of the format into the vector, unless there is none,
    // it is empty or it is longer than the maximum (then not fetched): then
    // the vector is left as it was.
    static void GetData(void* pOwner, uint32_t uCode, std::vector<uint8_t>& vOut, uint32_t uMaxSize);
};

} // namespace Util
