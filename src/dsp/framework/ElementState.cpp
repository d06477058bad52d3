/*
 * Moves an element's parameter values to and from a byte blob or the preference store; each
 * parameter's persistence number picks the route. Saving, loading and comparing all walk GetParams
 * and advance a byte offset by the width of each value's type, so the blob carries no names or
 * types and suits only an element with the same sequence of parameters. Loading checks the lengths
 * up front and then suspends the element, while saving and comparing check as they go. Values are
 * read and set with thread tag 1, the UI side.
 */
#include "dsp/framework/ElementState.h"

#include "base/ConfigFile.h"
#include "dsp/framework/Element.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

namespace DSP {

namespace {

// A parameter whose persistence is neither of these two is skipped by the blob and by the
// preference functions alike.
const int32_t kInBlob = 0;
const int32_t kInPreferences = 1;

// Write and Read copy sizeof(T) bytes for anything but a bool, so the 4 here holds only for
// four-byte types; a wider one would run into the next value.
template <typename T>
constexpr uint32_t BlobSize()
{
    return std::is_same<T, bool>::value ? 1u : 4u;
}

// The value type behind a handle, such as unsigned int for an enumeration. It takes the const
// reference that decltype(param) yields in the visitors, because GetDefault is a const method.
template <typename THandle>
using ValueOf = std::decay_t<decltype(std::declval<THandle>().GetDefault())>;

int32_t PersistenceOf(const ElementParamHandle& handle)
{
    return std::visit([](const auto& param) { return param.GetInfo().GetPersistence(); }, handle);
}

uint32_t SizeOf(const ElementParamHandle& handle)
{
    return std::visit([](const auto& param) { return BlobSize<ValueOf<decltype(param)>>(); }, handle);
}

template <typename T>
void Write(uint8_t* pAt, T value)
{
    if constexpr (std::is_same<T, bool>::value) {
        *pAt = value ? 1 : 0;
    } else {
        // A bool fills one byte, so the value after it may start at an odd offset; memcpy copes
        // with any alignment where a cast pointer would not.
        std::memcpy(pAt, &value, sizeof(T));
    }
}

template <typename T>
T Read(const uint8_t* pAt)
{
    if constexpr (std::is_same<T, bool>::value) {
        // Any nonzero byte reads as true, so no invalid bool is ever formed from the blob.
        return *pAt != 0;
    } else {
        T value;
        std::memcpy(&value, pAt, sizeof(T));
        return value;
    }
}

// The bytes of the parameter values in a blob of this element.
uint64_t ParamBytes(const Element& element)
{
    // Two floats and a bool give 4 + 4 + 1 = 9; with 12 bytes of extra state the whole blob is 9 +
    // 4 + 12 = 25 bytes.
    uint64_t uBytes = 0;
    for (const auto& entry : element.GetParams())
        if (PersistenceOf(entry.second) == kInBlob)
            uBytes += SizeOf(entry.second);
    return uBytes;
}

// Fills the buffer front to back and stops at the first item that does not fit, so after a false
// result the buffer may already hold part of a blob.
bool Save(Element& element, uint8_t* pBuffer, uint32_t uLength, bool bDefaults)
{
    uint64_t p = 0;
    for (const auto& entry : element.GetParams()) {
        if (PersistenceOf(entry.second) != kInBlob)
            continue;
        const bool bFits = std::visit(
            [&](const auto& param) {
                using T = ValueOf<decltype(param)>;
                if (p + BlobSize<T>() > uLength)
                    return false;
                Write<T>(pBuffer + p, bDefaults ? param.GetDefault() : param.GetValue(1));
                p += BlobSize<T>();
                return true;
            },
            entry.second);
        if (!bFits)
            return false;
    }
    // Asked once, so that the length field, the space check and the hook all use the same number.
    const uint32_t uExtra = bDefaults ? element.GetDefaultExtraStateSize() : element.GetExtraStateSize();
    if (p + 4 > uLength)
        return false;
    Write<uint32_t>(pBuffer + p, uExtra);
    if (p + 4 + uExtra > uLength)
        return false;
    if (uExtra != 0) {
        if (bDefaults)
            element.SaveDefaultExtraState(pBuffer + p + 4, uExtra);
        else
            element.SaveExtraState(pBuffer + p + 4, uExtra);
    }
    return p + 4 + uExtra == uLength;
}

// Suspends the element for the lifetime of the object, so that Resume runs on every way out of the
// scope, exceptions included. The element must outlive it.
class ResumeOnExit {
public:
    explicit ResumeOnExit(Element& element) : m_element(element) { m_element.Suspend(); }
    ~ResumeOnExit() { m_element.Resume(); }
    ResumeOnExit(const ResumeOnExit&) = delete;
    ResumeOnExit& operator=(const ResumeOnExit&) = delete;

private:
    Element& m_element;
};

} // namespace

uint32_t GetElementStateSize(const Element& element)
{
    return static_cast<uint32_t>(ParamBytes(element) + 4 + element.GetExtraStateSize());
}

bool SaveElementState(Element& element, uint8_t* pBuffer, uint32_t uLength)
{
    return Save(element, pBuffer, uLength, false);
}

bool SaveElementDefaultState(Element& element, uint8_t* pBuffer, uint32_t uLength)
{
    return Save(element, pBuffer, uLength, true);
}

bool LoadElementState(Element& element, const uint8_t* pBuffer, uint32_t uLength)
{
    // The whole blob is checked before anything is set, so that a short or
    // foreign blob leaves the element as it was.
    const uint64_t uParamBytes = ParamBytes(element);
    if (uParamBytes + 4 > uLength)
        return false;
    // The field is looked for where this element's own parameters end. The sum below is 64-bit, so
    // a huge stored length cannot wrap round to match uLength.
    const uint32_t uExtra = Read<uint32_t>(pBuffer + uParamBytes);
    if (uParamBytes + 4 + uExtra != uLength)
        return false;

    // Created only after the checks, so a refused blob causes no suspend and resume.
    ResumeOnExit suspended(element);
    uint64_t p = 0;
    for (const auto& entry : element.GetParams()) {
        if (PersistenceOf(entry.second) != kInBlob)
            continue;
        // Needs no bounds check: the offset grows by the same sizes that ParamBytes added up, and
        // ends at uParamBytes.
        std::visit(
            [&](const auto& param) {
                using T = ValueOf<decltype(param)>;
                param.SetValue(1, Read<T>(pBuffer + p));
                p += BlobSize<T>();
            },
            entry.second);
    }
    // The extra state follows the parameters, so the hook runs with the new values already set; a
    // zero length skips it.
    if (uExtra != 0)
        element.LoadExtraState(pBuffer + p + 4, uExtra);
    return true;
}

checked_value<bool> CompareElementState(const Element& element, const uint8_t* pBuffer, uint32_t uLength,
                                        float fTolerance)
{
    // A difference only clears this flag and the walk goes on, because a length mismatch found
    // later must give the invalid result instead of false.
    bool bEqual = true;
    uint64_t p = 0;
    for (const auto& entry : element.GetParams()) {
        if (PersistenceOf(entry.second) != kInBlob)
            continue;
        const bool bFits = std::visit(
            [&](const auto& param) {
                using T = ValueOf<decltype(param)>;
                if (p + BlobSize<T>() > uLength)
                    return false;
                const T stored = Read<T>(pBuffer + p);
                const T current = param.GetValue(1);
                // The tolerance is inclusive: 1.0 against 1.5 with a tolerance of 0.5 counts as
                // equal. Other types must match exactly.
                if constexpr (std::is_same<T, float>::value) {
                    // A NaN on either side fails the comparison.
                    if (!(fTolerance >= std::fabs(current - stored)))
                        bEqual = false;
                } else if (stored != current) {
                    bEqual = false;
                }
                p += BlobSize<T>();
                return true;
            },
            entry.second);
        if (!bFits)
            return checked_value<bool>();
    }
    if (p + 4 > uLength)
        return checked_value<bool>();
    const uint32_t uExtra = Read<uint32_t>(pBuffer + p);
    if (p + 4 + uExtra != uLength)
        return checked_value<bool>();
    return checked_value<bool>(bEqual);
}

// Element "EQ/Main", kind "Float" and parameter "Gain" give "Params.EQ-Main.Float.Gain". The 2 in
// the reserve covers the dots on either side of the kind.
String GetElementParamPreferenceKey(const String& sElementName, const char* pKind, const String& sParamName)
{
    // Joined rather than filled in with Arg, so that a "%" in a name stays
    // text; in one buffer, as every element reads its keys when it is made.
    std::string key("Params.");
    key.reserve(key.size() + sElementName.Length() + std::strlen(pKind) + sParamName.Length() + 2);
    key.append(sElementName.CString(), sElementName.Length()).append(".").append(pKind).append(".");
    key.append(sParamName.CString(), sParamName.Length());
    std::replace(key.begin(), key.end(), '/', '-');
    std::replace(key.begin(), key.end(), '\\', '-');
    return String(key.c_str());
}

// The kind texts must stay the same as in LoadElementParamsFromPreferences, as they are part of
// the key.
void SaveElementParamsToPreferences(const String& sElementName, const Element& element, Util::ConfigFile& store)
{
    for (const auto& entry : element.GetParams()) {
        if (PersistenceOf(entry.second) != kInPreferences)
            continue;
        if (const auto* pFloat = std::get_if<ElementParam<float>>(&entry.second))
            store.SetFloat(GetElementParamPreferenceKey(sElementName, "Float", entry.first), pFloat->GetValue(1));
        else if (const auto* pBool = std::get_if<ElementParam<bool>>(&entry.second))
            store.SetBool(GetElementParamPreferenceKey(sElementName, "Bool", entry.first), pBool->GetValue(1));
        else if (const auto* pEnum = std::get_if<ElementParamEnum>(&entry.second))
            store.SetInt(GetElementParamPreferenceKey(sElementName, "Enum", entry.first),
                         static_cast<int32_t>(pEnum->GetValue(1)));
    }
}

void LoadElementParamsFromPreferences(const String& sElementName, Element& element, const Util::ConfigFile& store)
{
    for (const auto& entry : element.GetParams()) {
        if (PersistenceOf(entry.second) != kInPreferences)
            continue;
        if (const auto* pFloat = std::get_if<ElementParam<float>>(&entry.second)) {
            pFloat->SetValue(1, store.GetFloat(GetElementParamPreferenceKey(sElementName, "Float", entry.first),
                                               pFloat->GetDefault()));
        } else if (const auto* pBool = std::get_if<ElementParam<bool>>(&entry.second)) {
            pBool->SetValue(1, store.GetBool(GetElementParamPreferenceKey(sElementName, "Bool", entry.first),
                                             pBool->GetDefault()));
        } else if (const auto* pEnum = std::get_if<ElementParamEnum>(&entry.second)) {
            // The store keeps enumerations as signed integers, so the default is cast on the way
            // in and the result cast back.
            const int32_t iStored = store.GetInt(GetElementParamPreferenceKey(sElementName, "Enum", entry.first),
                                                 static_cast<int32_t>(pEnum->GetDefault()));
            pEnum->SetValue(1, static_cast<unsigned int>(iStored));
        }
    }
}

} // namespace DSP
