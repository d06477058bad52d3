/*
 * Stores typed settings in the platform's preferences and reads them back, with conversion and
 * limits on the way. The typed methods normalise the key and call the static ones, which work on
 * one scope and take the key as given. Reads try the current user, then any user, and the first
 * scope that yields a usable value wins; writes go to the current user alone. Domain, key and text
 * pass through ToPlatform, so the platform is handed only valid UTF-8. Changes are saved by
 * Synchronize, which the destructor also calls.
 */
#include "base/ConfigFile.h"

#include "base/TextCodec.h"
#include "platform/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Util {

namespace {

using Platform::Preferences;

// Bounds of what is read back: longer texts and data count as absent.
const size_t kMaxStringUnits = 1000000; // UTF-16 units
const size_t kMaxDataBytes = 1000000;

// Counts the UTF-16 units of strict UTF-8; false when the bytes are not UTF-8.
bool CountUtf16Units(const std::string& text, size_t& uUnits)
{
    // Keys and domains are ASCII: one unit a byte, nothing to decode.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        uUnits = text.size();
        return true;
    }
    std::u32string codePoints;
    if (!TextCodec::DecodeUTF8(text.data(), text.size(), codePoints))
        return false;
    uUnits = codePoints.size();
    // A code point from 0x10000 up takes two UTF-16 units: "a" followed by U+1F600 is 2 code
    // points but 3 units.
    for (char32_t cp : codePoints)
        uUnits += cp >= 0x10000 ? 1 : 0;
    return true;
}

// Text handed to the platform: the bytes up to the first NUL when they are
// UTF-8, else the empty text.
std::string ToPlatform(const String& s)
{
    std::string text(s.CString());
    size_t uUnits = 0;
    return CountUtf16Units(text, uUnits) ? text : std::string();
}

Preferences::Scope ScopeOf(bool bAnyUser)
{
    return bAnyUser ? Preferences::Scope::AnyUser : Preferences::Scope::CurrentUser;
}

std::optional<Preferences::Value> CopyValue(const String& sDomain, const String& sKey, bool bAnyUser)
{
    return Preferences::Shared()->Copy(ToPlatform(sDomain), ToPlatform(sKey), ScopeOf(bAnyUser));
}

} // namespace

ConfigFile::ConfigFile(const String& sDomain) : m_sDomain(sDomain) {}

ConfigFile::~ConfigFile()
{
    Synchronize();
}

String ConfigFile::NormalizeKey(const String& sKey)
{
    String sResult = sKey;
    // One pass can leave a new pair behind, hence the loop: "a///b" becomes "a//b", then "a/b". A
    // single leading or trailing "/" stays.
    while (sResult.Find("//").IsValid())
        sResult = sResult.Replace(String("//"), String("/"));
    return sResult;
}

// --- Low-level operations -------------------------------------------------

bool ConfigFile::CopyString(const String& sDomain, const String& sKey, String& sOut, bool bAnyUser)
{
    sOut = String();
    std::optional<Preferences::Value> value = CopyValue(sDomain, sKey, bAnyUser);
    // A value of another type, such as a number, counts as not found.
    const std::string* pText = value ? std::get_if<std::string>(&*value) : nullptr;
    if (pText == nullptr)
        return false;
    // A found text that is empty, too long or not UTF-8 reads as the null String.
    size_t uUnits = 0;
    if (CountUtf16Units(*pText, uUnits) && uUnits >= 1 && uUnits <= kMaxStringUnits)
        sOut = String(pText->c_str());
    // True means that a text was found, even if sOut is null. GetString then returns the null
    // String rather than trying the next scope or the default.
    return true;
}

bool ConfigFile::CopyInt(const String& sDomain, const String& sKey, int32_t& iOut, bool bAnyUser)
{
    iOut = 0;
    std::optional<Preferences::Value> value = CopyValue(sDomain, sKey, bAnyUser);
    if (!value)
        return false;
    // Only numbers that are a signed 32-bit integer without loss count.
    if (const int64_t* pInt = std::get_if<int64_t>(&*value)) {
        if (*pInt < INT32_MIN || *pInt > INT32_MAX)
            return false;
        iOut = static_cast<int32_t>(*pInt);
        return true;
    }
    if (const double* pReal = std::get_if<double>(&*value)) {
        // The negated range test also rejects NaN, for which both comparisons are false, and it
        // must precede the cast, which is undefined for values out of range. 3.0 is read as 3,
        // while 3.5 is refused.
        if (!(*pReal >= INT32_MIN && *pReal <= INT32_MAX) || std::trunc(*pReal) != *pReal)
            return false;
        iOut = static_cast<int32_t>(*pReal);
        return true;
    }
    return false;
}

bool ConfigFile::CopyData(const String& sDomain, const String& sKey, std::vector<uint8_t>& vOut, bool bAnyUser)
{
    std::optional<Preferences::Value> value = CopyValue(sDomain, sKey, bAnyUser);
    const Preferences::Data* pData = value ? std::get_if<Preferences::Data>(&*value) : nullptr;
    // Empty data counts as absent. This case clears vOut, whereas data over the limit returns
    // false with vOut unchanged, so callers should go by the result and not by the vector.
    if (pData == nullptr || pData->empty()) {
        vOut.clear();
        return false;
    }
    if (pData->size() > kMaxDataBytes)
        return false;
    vOut = *pData;
    return true;
}

void ConfigFile::StoreString(const String& sDomain, const String& sKey, const String& sValue, bool bAnyUser)
{
    if (!bAnyUser)
        Preferences::Shared()->Set(ToPlatform(sDomain), ToPlatform(sKey), ToPlatform(sValue));
}

bool ConfigFile::StoreInt(const String& sDomain, const String& sKey, int32_t iValue, bool bAnyUser)
{
    if (bAnyUser)
        return false;
    Preferences::Shared()->Set(ToPlatform(sDomain), ToPlatform(sKey), int64_t(iValue));
    return true;
}

bool ConfigFile::StoreData(const String& sDomain, const String& sKey, const uint8_t* pData, uint32_t uLength,
                           bool bAnyUser)
{
    // A null pointer is accepted with length 0. That stores empty data, which CopyData later
    // reports as absent.
    if (bAnyUser || (pData == nullptr && uLength > 0))
        return false;
    Preferences::Shared()->Set(ToPlatform(sDomain), ToPlatform(sKey), Preferences::Data(pData, pData + uLength));
    return true;
}

void ConfigFile::Erase(const String& sDomain, const String& sKey, bool bAnyUser)
{
    if (!bAnyUser)
        Preferences::Shared()->Remove(ToPlatform(sDomain), ToPlatform(sKey));
}

void ConfigFile::GetKeys(const String& sDomain, std::vector<String>& out, bool bAnyUser)
{
    out.clear();
    // Keys are listed in normalised form, so stored keys "a//b" and "a/b" both appear as "a/b";
    // duplicates are left for the caller to remove.
    for (const std::string& key : Preferences::Shared()->CopyKeys(ToPlatform(sDomain), ScopeOf(bAnyUser)))
        out.push_back(NormalizeKey(String(key.c_str())));
}

// --- Typed access -----------------------------------------------------------

String ConfigFile::GetString(const String& sKey, const String& sDefault) const
{
    String sNormalized = NormalizeKey(sKey);
    String sValue;
    for (bool bAnyUser : {false, true}) {
        if (CopyString(m_sDomain, sNormalized, sValue, bAnyUser))
            return sValue;
    }
    return sDefault;
}

void ConfigFile::SetString(const String& sKey, const String& sValue)
{
    StoreString(m_sDomain, NormalizeKey(sKey), sValue, false);
}

// Floats are 8 bytes of data: a zero 32-bit word, then the single in
// little-endian order. Four bytes holding a big-endian single are read too.
float ConfigFile::GetFloat(const String& sKey, float fDefault) const
{
    String sNormalized = NormalizeKey(sKey);
    std::vector<uint8_t> vData;
    for (bool bAnyUser : {false, true}) {
        // Data of any other size is treated like a missing value, and the search goes on to the
        // any-user scope.
        if (!CopyData(m_sDomain, sNormalized, vData, bAnyUser) || (vData.size() != 4 && vData.size() != 8))
            continue;
        uint32_t uBits = 0;
        if (vData.size() == 4) {
            uBits = uint32_t(vData[0]) << 24 | uint32_t(vData[1]) << 16 | uint32_t(vData[2]) << 8 | vData[3];
        } else {
            // A nonzero leading word ends the search with the default; the any-user scope is not
            // consulted.
            if (vData[0] != 0 || vData[1] != 0 || vData[2] != 0 || vData[3] != 0)
                return fDefault;
            uBits = uint32_t(vData[7]) << 24 | uint32_t(vData[6]) << 16 | uint32_t(vData[5]) << 8 | vData[4];
        }
        float fValue;
        std::memcpy(&fValue, &uBits, sizeof(fValue));
        return fValue;
    }
    return fDefault;
}

void ConfigFile::SetFloat(const String& sKey, float fValue)
{
    uint32_t uBits;
    std::memcpy(&uBits, &fValue, sizeof(uBits));
    // The shifts fix the byte order on every host: 1.0f has the bits 0x3F800000 and is stored as
    // 00 00 00 00 00 00 80 3F, which GetFloat reassembles from byte 7 down to byte 4.
    const uint8_t data[8] = {0, 0, 0, 0, uint8_t(uBits), uint8_t(uBits >> 8), uint8_t(uBits >> 16),
                             uint8_t(uBits >> 24)};
    StoreData(m_sDomain, NormalizeKey(sKey), data, sizeof(data), false);
}

bool ConfigFile::GetBool(const String& sKey, bool bDefault) const
{
    // Booleans are stored as the integers 1 and 0, and any other nonzero integer reads as true.
    return GetInt(sKey, bDefault ? 1 : 0) != 0;
}

bool ConfigFile::SetBool(const String& sKey, bool bValue)
{
    return SetInt(sKey, bValue ? 1 : 0);
}

int32_t ConfigFile::GetInt(const String& sKey, int32_t iDefault) const
{
    String sNormalized = NormalizeKey(sKey);
    int32_t iValue = 0;
    for (bool bAnyUser : {false, true}) {
        if (CopyInt(m_sDomain, sNormalized, iValue, bAnyUser))
            return iValue;
    }
    return iDefault;
}

bool ConfigFile::SetInt(const String& sKey, int32_t iValue)
{
    return StoreInt(m_sDomain, NormalizeKey(sKey), iValue, false);
}

// Unsigned values travel as the signed number with the same 32 bits.
uint32_t ConfigFile::GetUInt(const String& sKey, uint32_t uDefault) const
{
    // The default makes the same round trip as a stored value: 4000000000 goes in as -294967296
    // and comes out unchanged. A value stored as the positive number 4000000000 is out of range
    // for CopyInt and does not count.
    return static_cast<uint32_t>(GetInt(sKey, static_cast<int32_t>(uDefault)));
}

bool ConfigFile::SetUInt(const String& sKey, uint32_t uValue)
{
    return SetInt(sKey, static_cast<int32_t>(uValue));
}

void ConfigFile::Remove(const String& sKey)
{
    Erase(m_sDomain, NormalizeKey(sKey), false);
}

void ConfigFile::Synchronize()
{
    Preferences::Shared()->Synchronize(ToPlatform(m_sDomain));
}

void ConfigFile::GetSubKeys(std::vector<String>& out, const String& sPath) const
{
    String sParentPath = NormalizeKey(sPath);
    // Leaves the path without a final "/", so that its length is the index where the last "/" of a
    // direct child must stand. The path "/" becomes empty and selects the top level.
    while (sParentPath.EndsWith(String("/")))
        sParentPath = sParentPath.Left(sParentPath.Length() - 1);
    const uint32_t uParent = sParentPath.Length();

    // A domain may hold many keys: each is matched in place, and only those
    // right under the path are kept.
    std::vector<String> vKeys;
    std::vector<String> vScopeKeys;
    for (bool bAnyUser : {false, true}) {
        GetKeys(m_sDomain, vScopeKeys, bAnyUser);
        for (String& sKey : vScopeKeys) {
            const checked_value<uint32_t> slash = sKey.FindLast('/');
            // For the path "a/b" the length is 3: "a/b/c" has its last "/" at 3 and matches,
            // "a/b/c/d" has it at 5 and is too deep, and "a/c/d" fails the prefix test. A key
            // without "/" counts as 0, which puts it under the empty path.
            if ((slash.IsValid() ? slash.m_val : 0) == uParent && sKey.StartsWith(sParentPath, false))
                vKeys.push_back(std::move(sKey));
        }
    }
    // A key set in both scopes is collected twice. unique removes only neighbouring duplicates, so
    // the sort must come first; it also gives the output its order.
    std::sort(vKeys.begin(), vKeys.end());
    vKeys.erase(std::unique(vKeys.begin(), vKeys.end()), vKeys.end());

    out.clear();
    out.reserve(vKeys.size());
    for (const String& sKey : vKeys) {
        const checked_value<uint32_t> slash = sKey.FindLast('/');
        // Keeps just the last part of the key, so "a/b/c" yields "c".
        out.push_back(slash.IsValid() ? sKey.Mid(slash.m_val + 1) : sKey);
    }
}

} // namespace Util
