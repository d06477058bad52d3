/*
 * Turns the plug-in's binary parameter records into ParameterInfo values, prints them as one-line
 * descriptions and reads a user's text back into a value. ReadParameters asks the host for a
 * count, then for that many records in one block, and DecodeParameterInfo unpacks each.
 * DescribeParameter and ParseParameterValue format bounds through the same helper, so a bound
 * copied from the listing is accepted as input. Nothing is kept between calls.
 */
#include "host/Parameters.h"

#include "host/BundleHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Host {

namespace {

// Byte offsets within one record. The texts lie end to end: name 256 to 1279, units 1280 to 2303,
// value names 2304 to 4351. The widths passed in DecodeParameterInfo have to agree with these.
const size_t kNameOffset = 256;
const size_t kUnitsOffset = 1280;
const size_t kValueNamesOffset = 2304;
const size_t kKindOffset = 4352;
const size_t kMinimumOffset = 4372;
const size_t kMaximumOffset = 4376;
const size_t kDefaultOffset = 4380;
const size_t kMinusInfOffset = 4384;

// Control characters would break the one-line-per-parameter listing.
std::string ReadText(const unsigned char* pRecord, size_t uOffset, size_t uWidth)
{
    std::string sText = GetText(pRecord, uOffset, uWidth);
    // Tabs survive because DecodeParameterInfo splits the value names at them.
    for (char& c : sText)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            c = ' ';
    return sText;
}

std::string Number(float fValue)
{
    if (fValue == 0.0f)
        fValue = 0.0f; // no "-0"
    char text[32];
    // Six significant digits at most: 16777216 prints as 1.67772e+07, so the text can differ from
    // the float it came from.
    std::snprintf(text, sizeof text, "%g", double(fValue));
    return text;
}

std::string WithUnits(const std::string& sNumber, const std::string& sUnits)
{
    return sUnits.empty() ? sNumber : sNumber + " " + sUnits;
}

// The value name of an index given as a float, empty when there is none.
std::string ValueName(const ParameterInfo& info, float fIndex)
{
    // Both ends are rounded before subtracting: with a minimum of 1, an index of 2.6 gives 3 - 1 =
    // 2, the third name. An infinite or NaN operand is caught by the isfinite test before the cast
    // to size_t.
    const double dOffset = std::round(double(fIndex)) - std::round(double(info.m_fMinimum));
    if (info.m_vValueNames.empty() || !std::isfinite(dOffset) || dOffset < 0.0 ||
        dOffset >= double(info.m_vValueNames.size()))
        return std::string();
    return info.m_vValueNames[size_t(dOffset)];
}

// A float's bound as info shows it: "-inf" for a minimum that means
// minus infinity.
std::string BoundText(const ParameterInfo& info, float fValue)
{
    // The default goes through here too, so one that sits at such a minimum also reads "-inf".
    return info.m_bMinusInfAtMinimum && fValue <= info.m_fMinimum ? std::string("-inf") : Number(fValue);
}

// The range as info shows it, units included.
std::string RangeText(const ParameterInfo& info)
{
    if (info.m_uKind == ParameterInfo::kFloat)
        return BoundText(info, info.m_fMinimum) + " to " + WithUnits(BoundText(info, info.m_fMaximum), info.m_sUnits);
    return Number(info.m_fMinimum) + " to " + Number(info.m_fMaximum);
}

// A bound with every digit its float needs, so that a range never seems to
// hold a value just past it.
std::string ExactNumber(float fValue)
{
    if (fValue == 0.0f)
        fValue = 0.0f;
    char text[32];
    // Tries more digits until the text reads back as the same float: 0.1f stops at six, 16777216
    // at eight. Nine digits identify any float, and stopping there also ends the loop for a NaN,
    // which never compares equal.
    for (int iDigits = 6;; ++iDigits) {
        std::snprintf(text, sizeof text, "%.*g", iDigits, double(fValue));
        if (iDigits == 9 || std::strtof(text, nullptr) == fValue)
            return text;
    }
}

// The range a refused value lies outside: the bounds themselves, what info
// shows for them beside them ("-inf" stands for a number the range holds).
std::string RefusalRangeText(const ParameterInfo& info)
{
    std::string sLow = ExactNumber(info.m_fMinimum);
    std::string sHigh = ExactNumber(info.m_fMaximum);
    if (info.m_uKind == ParameterInfo::kFloat) {
        if (info.m_bMinusInfAtMinimum)
            sLow += " (shown as -inf)";
        return sLow + " to " + WithUnits(sHigh, info.m_sUnits);
    }
    if (info.m_uKind == ParameterInfo::kBool)
        return sLow + " (off) to " + sHigh + " (on)";
    std::string sNames;
    for (const std::string& sName : info.m_vValueNames)
        sNames += (sNames.empty() ? "" : ", ") + sName;
    return sLow + " to " + sHigh + (sNames.empty() ? "" : " (" + sNames + ")");
}

} // namespace

ParameterInfo DecodeParameterInfo(const unsigned char* pRecord)
{
    ParameterInfo info;
    info.m_sName = ReadText(pRecord, kNameOffset, 1024);
    info.m_sUnits = ReadText(pRecord, kUnitsOffset, 1024);
    info.m_uKind = Get<uint32_t>(pRecord, kKindOffset);
    info.m_fMinimum = Get<float>(pRecord, kMinimumOffset);
    info.m_fMaximum = Get<float>(pRecord, kMaximumOffset);
    info.m_fDefault = Get<float>(pRecord, kDefaultOffset);
    info.m_bMinusInfAtMinimum = Get<uint32_t>(pRecord, kMinusInfOffset) != 0;
    const std::string sNames = ReadText(pRecord, kValueNamesOffset, 2048);
    // Without this test an empty field would yield one empty name instead of none.
    if (!sNames.empty()) {
        size_t uStart = 0;
        for (;;) {
            const size_t uTab = sNames.find('\t', uStart);
            // Empty pieces are kept, since a name's position is its index: "Off", tab, tab, "Hard"
            // leaves "Hard" at index 2. For the last piece uTab is npos, and substr stops at the
            // end of the text.
            info.m_vValueNames.push_back(sNames.substr(uStart, uTab - uStart));
            if (uTab == std::string::npos)
                break;
            uStart = uTab + 1;
        }
    }
    return info;
}

bool ReadParameters(BundleHost& host, std::vector<ParameterInfo>& vInfos, std::string& error)
{
    // Cleared first, so after a failure the caller holds an empty list, not an earlier one.
    vInfos.clear();
    uint32_t uCount = 0;
    int32_t iResult = host.Call(8, 1, &uCount);
    if (iResult != 0) {
        error = "counting the automatable parameters failed with result " + std::to_string(iResult);
        return false;
    }
    if (uCount == 0)
        return true;
    // Tested before the allocation below, which at the limit takes 65536 * 4392 bytes, about 288
    // MB.
    if (uCount > kMaxParameters) {
        error = "the plug-in reports " + std::to_string(uCount) + " automatable parameters (at most " +
                std::to_string(kMaxParameters) + " are read)";
        return false;
    }
    // Zero-filled, so a field the plug-in leaves unwritten decodes as empty text or 0.
    std::vector<unsigned char> vRecords(size_t(uCount) * kParamInfoSize, 0);
    unsigned char request[16] = {};
    unsigned char* pRecords = vRecords.data();
    // The request holds the count at byte 0 and the address of the records at byte 8; bytes 4 to 7
    // stay zero.
    Put<uint32_t>(request, 0, uCount);
    Put<unsigned char*>(request, 8, pRecords);
    iResult = host.Call(9, 1, request);
    if (iResult != 0) {
        error = "reading the parameter information failed with result " + std::to_string(iResult);
        return false;
    }
    vInfos.reserve(uCount);
    for (size_t i = 0; i < uCount; ++i)
        vInfos.push_back(DecodeParameterInfo(pRecords + i * kParamInfoSize));
    return true;
}

std::string DescribeParameter(size_t uIndex, const ParameterInfo& info)
{
    std::string sLine = "Parameter " + std::to_string(uIndex) + " \"" + info.m_sName + "\": ";
    switch (info.m_uKind) {
    case ParameterInfo::kFloat:
        sLine += "float, " + RangeText(info) + ", default " +
                 WithUnits(BoundText(info, info.m_fDefault), info.m_sUnits);
        break;
    case ParameterInfo::kBool:
        sLine += "bool, default " + std::string(info.m_fDefault >= 0.5f ? "on" : "off");
        break;
    case ParameterInfo::kEnumeration: {
        std::string sNames;
        for (const std::string& sName : info.m_vValueNames)
            sNames += (sNames.empty() ? "" : ", ") + sName;
        sLine += "enumeration, " + RangeText(info);
        if (!sNames.empty())
            sLine += " (" + sNames + ")";
        sLine += ", default " + Number(info.m_fDefault);
        const std::string sDefault = ValueName(info, info.m_fDefault);
        if (!sDefault.empty())
            sLine += " (" + sDefault + ")";
        break;
    }
    default:
        sLine += "kind " + std::to_string(info.m_uKind) + ", " + RangeText(info) + ", default " +
                 Number(info.m_fDefault);
        break;
    }
    return sLine;
}

// Tries the readings in a fixed order: printed bound, "on" or "off", number in range, value name.
// fValue is written only on success.
bool ParseParameterValue(const ParameterInfo& info, const std::string& sText, float& fValue, std::string& error)
{
    std::string sNumber = sText;
    const std::string sUnits = " " + info.m_sUnits;
    // The space is part of the suffix: with units "dB", "-6 dB" becomes "-6", while "-6dB" stays
    // whole and fails as a number.
    if (!info.m_sUnits.empty() && sNumber.size() > sUnits.size() &&
        sNumber.compare(sNumber.size() - sUnits.size(), sUnits.size(), sUnits) == 0)
        sNumber.erase(sNumber.size() - sUnits.size());
    // The bounds as info prints them stand for the bounds themselves, which
    // the printed digits may round past.
    if (sNumber == BoundText(info, info.m_fMinimum) || sNumber == BoundText(info, info.m_fMaximum)) {
        // When both bounds print alike, the minimum is taken.
        fValue = sNumber == BoundText(info, info.m_fMinimum) ? info.m_fMinimum : info.m_fMaximum;
        return true;
    }
    if (info.m_uKind == ParameterInfo::kBool && (sNumber == "on" || sNumber == "off")) {
        fValue = sNumber == "on" ? info.m_fMaximum : info.m_fMinimum;
        return true;
    }
    char* pEnd = nullptr;
    const float fNumber = std::strtof(sNumber.c_str(), &pEnd);
    // strtof accepts a numeric prefix, so the whole text must be consumed. Empty text would pass
    // that test, hence the separate check.
    const bool bNumber = !sNumber.empty() && *pEnd == '\0' && !std::isnan(fNumber);
    // Written as a negated "inside" test so that a NaN bound refuses the number too. The text was
    // already rounded to float, so "0.1" equals a bound of 0.1f.
    if (!bNumber || !(fNumber >= info.m_fMinimum && fNumber <= info.m_fMaximum)) {
        // A value's name may read as a number ("64" of a rate): a number in
        // the range is the value itself, as it always was.
        for (size_t u = 0; u < info.m_vValueNames.size(); ++u) {
            if (info.m_vValueNames[u] == sNumber) {
                // The inverse of ValueName: with a minimum of 1, the third name gives 1 + 2 = 3.
                // Of duplicate names the first wins.
                fValue = float(std::round(double(info.m_fMinimum)) + double(u));
                return true;
            }
        }
        const bool bNamed = info.m_uKind == ParameterInfo::kBool || !info.m_vValueNames.empty();
        error = "\"" + sText + "\" is " +
                (bNumber ? "outside the range" : bNamed ? "neither a number nor a value's name" : "not a number") +
                " (parameter \"" + info.m_sName + "\": " + RefusalRangeText(info) + ")";
        return false;
    }
    fValue = fNumber;
    return true;
}

} // namespace Host
