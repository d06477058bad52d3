/*
 * Maps the caller's 32-bit format codes and text onto the typed entries of the platform clipboard.
 * Put, HasData and GetData must all name a format through TypeName, or stored data would not be
 * found again; code 1000 is the type "1000".
 */
#include "base/Clipboard.h"

#include "base/TextCodec.h"
#include "platform/Clipboard.h"

#include <string>
#include <utility>

namespace Util {

namespace {

// A private format's type name: its code in decimal.
std::string TypeName(uint32_t uCode)
{
    return std::to_string(uCode);
}

} // namespace

uint32_t Clipboard::RegisterFormat(const String&, uint32_t uCode)
{
    return uCode;
}

void Clipboard::Put(void*, checked_value<unsigned> format, const std::vector<uint8_t>& vData, const String& text)
{
    // Data and text are gathered first and handed over in a single SetContent call, as two forms
    // of one content.
    std::vector<std::pair<std::string, Platform::Clipboard::Bytes>> vEntries;
    if (format.m_bValid && !vData.empty())
        vEntries.emplace_back(TypeName(format.m_val), vData);
    if (!text.IsEmpty()) {
        std::u32string scratch;
        Platform::Clipboard::Bytes vText;
        // Only the success of the decoding matters: the original bytes are stored, and the decoded
        // text is dropped.
        if (TextCodec::DecodeUTF8(text.CString(), text.Length(), scratch))
            vText.assign(text.CString(), text.CString() + text.Length());
        vEntries.emplace_back(Platform::Clipboard::kTextType, std::move(vText));
    }
    if (!vEntries.empty())
        Platform::Clipboard::SetContent(vEntries);
}

bool Clipboard::HasData(uint32_t uCode)
{
    return Platform::Clipboard::Holds(TypeName(uCode));
}

String Clipboard::GetText(void*, uint32_t uMaxLength)
{
    Platform::Clipboard::Bytes vText;
    if (!Platform::Clipboard::GetData(Platform::Clipboard::kTextType, vText, uMaxLength ? uMaxLength : SIZE_MAX))
        return String();
    // The String is built from a bare pointer, so the bytes need a terminating zero.
    vText.push_back(0);
    return String(reinterpret_cast<const char*>(vText.data()));
}

void Clipboard::GetData(void*, uint32_t uCode, std::vector<uint8_t>& vOut, uint32_t uMaxSize)
{
    Platform::Clipboard::Bytes vData;
    if (!Platform::Clipboard::GetData(TypeName(uCode), vData, uMaxSize) || vData.empty())
        return;
    vOut.swap(vData);
}

} // namespace Util
