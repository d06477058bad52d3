#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Host {

class BundleHost;

// One automatable parameter as the entry describes it.
struct ParameterInfo {
    enum Kind : uint32_t { kFloat = 0, kBool = 1, kEnumeration = 2 };

    std::string m_sName;
    std::string m_sUnits;
    std::vector<std::string> m_vValueNames; // enumerations: one per index of the range, or none
    uint32_t m_uKind = kFloat;
    float m_fMinimum = 0.0f;
    float m_fMaximum = 0.0f;
    float m_fDefault = 0.0f;
    bool m_bMinusInfAtMinimum = false;
};

// The size of one automatable-parameter record of selector 9.
const size_t kParamInfoSize = 4392;
// A count that would need gigabytes of records is a fault, not a list.
const uint32_t kMaxParameters = 65536;

// Decodes one record of kParamInfoSize bytes; texts stop at their field's
// end even without a terminating zero.
ParameterInfo DecodeParameterInfo(const unsigned char* pRecord);

// Reads the automatable parameters on the UI thread (selectors 8 and 9).
// False with the reason in error.
bool ReadParameters(BundleHost& host, std::vector<ParameterInfo>& vInfos, std::string& error);

// One line without its newline, e.g.
//   Parameter 3 "Output Gain": float, -inf to 12 dB, default 0 dB
//   Parameter 7 "Mode": enumeration, 0 to 2 (Off, Soft, Hard), default 1 (Soft)
std::string DescribeParameter(size_t uIndex, const ParameterInfo& info);

// The value of a --set in the words of DescribeParameter: a number within
// the range, optionally followed by the units, a bound as printed ("-inf"
// included), "on" or "off" for a switch, or a value's name (a number in the
// range before a name that reads the same). False with the reason in error.
bool ParseParameterValue(const ParameterInfo& info, const std::string& sText, float& fValue, std::string& error);

} // namespace Host
