/*
 * Blends two stored settings of a waveshaper curve by an amount and shapes audio with the result.
 * LoadFromXML turns the presets text into algorithms, and the selected one goes through three
 * steps that build on each other: RebuildCurve lays out points and shapes, ApplyAmount moves
 * points and tensions to the current amount, and UpdateTable samples the curve and reads the DC
 * correction from the new table. Start runs all three, a change of amount only the last two.
 * Process uses just the table, the correction and the algorithm's two flags.
 */
#include "dsp/distortion/WaveshaperPresetBank.h"

#include "base/XmlParse.h"
#include "dsp/distortion/Curve.h"

#include <tinyxml.h>

#include <algorithm>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

namespace DSP {
namespace ScrallShared {
namespace Distortion {

namespace {

using Waveshaper::PiecewiseCurve;

WaveshaperPresetBank::Algorithm DefaultAlgorithm()
{
    WaveshaperPresetBank::Algorithm a;
    a.m_sName = "None";
    a.m_sCategory = "";
    a.m_Smoothing = {0.0f, 0.0f};
    a.m_TensionScale = {0.0f, 0.0f};
    a.m_bBipolar = false;
    a.m_bLog = false;
    a.m_fFirstMinX = a.m_fFirstMinY = a.m_fFirstMaxX = a.m_fFirstMaxY = 0.0f;
    // The point is (1, 1) at both ends of the amount range and the first point (0, 0), so every
    // amount gives the line y = x.
    a.m_vPoints.push_back({1.0f, 1.0f, 1.0f, 1.0f, Waveshaper::kLinearCurve, 0.5f, 0.5f});
    return a;
}

// The attribute's text, or null when it is missing or empty.
const char* NonEmptyAttribute(const TiXmlElement& element, const char* pName)
{
    const char* p = element.Attribute(pName);
    return p && *p ? p : nullptr;
}

const char* RequiredAttribute(const TiXmlElement& element, const char* pName)
{
    const char* p = NonEmptyAttribute(element, pName);
    if (!p)
        throw std::runtime_error(std::string("Expected a \"") + pName + "\" attribute.");
    return p;
}

[[noreturn]] void ThrowUnreadable(const char* pValue, const char* pName)
{
    throw std::runtime_error(std::string("Error parsing the value \"") + pValue + "\" for attribute \"" + pName + "\".");
}

// Read as a standard stream reads the type in the classic locale: leading
// blanks skipped, the rest after a valid start ignored.
template <typename T>
T ParseAttribute(const char* pValue, const char* pName, bool bAlpha)
{
    std::istringstream in(pValue);
    in.imbue(std::locale::classic());
    // With boolalpha a flag has to be the word true or false; "1" fails and throws.
    if (bAlpha)
        in >> std::boolalpha;
    T value{};
    in >> value;
    if (in.fail())
        ThrowUnreadable(pValue, pName);
    return value;
}

uint32_t ShapeTag(const char* pShape)
{
    // The position in this list is the tag that is returned, so the order must stay that of the
    // curve tags. The match is exact, case included.
    static const char* const kNames[Waveshaper::kNumCurveTags] = {"LinearCurve", "SineWave", "SquareWave",
                                                                  "StairCurve", "TensionSpline", "TriangleWave"};
    for (uint32_t i = 0; i < Waveshaper::kNumCurveTags; ++i)
        if (std::string(pShape) == kNames[i])
            return i;
    throw std::runtime_error(std::string("Unrecognized curve shape \"") + pShape + "\".");
}

// Silence in, silence out: the DC correction is weighted like the shaped
// value, so inputs the kernels leave untouched stay untouched.
constexpr uint32_t kChunk = 64;

} // namespace

WaveshaperPresetBank::WaveshaperPresetBank()
    : m_vAlgorithms{DefaultAlgorithm()}, m_uSelected(0), m_fAmount(0.0f), m_fDCCorrection(0.0f)
{
    Start();
}

WaveshaperPresetBank::WaveshaperPresetBank(const void* pData, size_t uSize)
    : m_uSelected(0), m_fAmount(0.0f), m_fDCCorrection(0.0f)
{
    LoadFromXML(pData, uSize);
    // Needs the loaded list to find the largest algorithm, and comes before Start so that the
    // curve already has its full room when it is first filled.
    ReserveCurve();
    Start();
}

WaveshaperPresetBank::WaveshaperPresetBank(const WaveshaperPresetBank& other)
    : m_vAlgorithms(other.m_vAlgorithms),
      m_uSelected(other.m_uSelected),
      m_fAmount(other.m_fAmount),
      m_Curve(other.m_Curve),
      m_Table(other.m_Table),
      m_fDCCorrection(other.m_fDCCorrection)
{
    // A copied vector keeps only its size; selecting must not allocate.
    ReserveCurve();
}

WaveshaperPresetBank::~WaveshaperPresetBank() = default;

void WaveshaperPresetBank::ReserveCurve()
{
    size_t uLargest = 0;
    for (const Algorithm& a : m_vAlgorithms)
        uLargest = std::max(uLargest, a.m_vPoints.size());
    // The extra one is the first point, which an algorithm keeps outside m_vPoints: an algorithm
    // with 4 listed points needs a curve of 5.
    m_Curve.Reserve(uint32_t(uLargest + 1));
}

void WaveshaperPresetBank::Start()
{
    RebuildCurve();
    ApplyAmount();
    UpdateTable();
}

std::vector<String> WaveshaperPresetBank::GetAlgorithmNames() const
{
    std::vector<String> v;
    for (const Algorithm& a : m_vAlgorithms)
        v.push_back(a.m_sName);
    return v;
}

String WaveshaperPresetBank::GetAlgorithmName(uint32_t uIndex) const
{
    return uIndex < m_vAlgorithms.size() ? m_vAlgorithms[uIndex].m_sName : String();
}

String WaveshaperPresetBank::GetAlgorithmCategory(uint32_t uIndex) const
{
    return uIndex < m_vAlgorithms.size() ? m_vAlgorithms[uIndex].m_sCategory : String();
}

void WaveshaperPresetBank::SelectAlgorithm(uint32_t uIndex)
{
    if (uIndex == m_uSelected || uIndex >= m_vAlgorithms.size())
        return;
    // The amount is kept, so the new algorithm starts at the blend the old one had.
    m_uSelected = uIndex;
    Start();
}

void WaveshaperPresetBank::SetAmount(float fAmount)
{
    if (fAmount == m_fAmount)
        return;
    m_fAmount = fAmount > 0.0f ? (fAmount < 1.0f ? fAmount : 1.0f) : 0.0f;  // NaN gives 0
    ApplyAmount();
    UpdateTable();
}

Waveshaper::CurveValue WaveshaperPresetBank::MakeDefaultCurve(uint32_t uShape)
{
    return Waveshaper::MakeDefaultCurve(uShape);
}

void WaveshaperPresetBank::RebuildCurve()
{
    const Algorithm& a = m_vAlgorithms[m_uSelected];
    // The curve is cut back to two points, not emptied: point 0 and the one that takes
    // m_vPoints[0]. With 3 listed points the loop below adds 2, giving points 0 to 3 and segments
    // 1 to 3, where segment k ends at m_vPoints[k - 1]. The MIN positions used here are
    // provisional, as ApplyAmount sets every point again.
    while (m_Curve.GetNumPoints() > 2)
        m_Curve.RemovePoint(m_Curve.GetNumPoints() - 1);
    for (size_t k = 1; k < a.m_vPoints.size(); ++k)
        m_Curve.AddPoint({a.m_vPoints[k].m_fMinX, a.m_vPoints[k].m_fMinY});
    // Fresh default shapes keep the previous algorithm's tensions from carrying over.
    for (uint32_t k = 1; k <= a.m_vPoints.size(); ++k)
        m_Curve.SetCurve(k, MakeDefaultCurve(a.m_vPoints[k - 1].m_uShape));
}

void WaveshaperPresetBank::ApplyAmount()
{
    const Algorithm& a = m_vAlgorithms[m_uSelected];
    m_Curve.SetPoint(0, {Lerp(a.m_fFirstMinX, a.m_fFirstMaxX), Lerp(a.m_fFirstMinY, a.m_fFirstMaxY)});
    for (uint32_t k = 1; k <= a.m_vPoints.size(); ++k)
    {
        const AlgorithmPoint& p = a.m_vPoints[k - 1];
        Waveshaper::CurveValue c = m_Curve.GetCurve(k);
        c.SetTension(Lerp(p.m_fMinTension, p.m_fMaxTension));
        m_Curve.SetCurve(k, c);
        m_Curve.SetPoint(k, {Lerp(p.m_fMinX, p.m_fMaxX), Lerp(p.m_fMinY, p.m_fMaxY)});
    }
    const float ts = Lerp(a.m_TensionScale.first, a.m_TensionScale.second);
    // Maps -100 ... 100 to -1 ... 1: a scale of 50 gives 150 / 200 * 2 - 1 = 0.5, and 0 stays 0.
    // This follows the loop because the loop sets each segment's own tension anew, so every call
    // scales from the preset's values.
    Waveshaper::ApplyTensionScale(m_Curve, (ts + 100.0f) / 200.0f * 2.0f - 1.0f);
}

void WaveshaperPresetBank::UpdateTable()
{
    const Algorithm& a = m_vAlgorithms[m_uSelected];
    const float s = Lerp(a.m_Smoothing.first, a.m_Smoothing.second);
    // Smoothing is a percentage of 0.1, so 50 gives 0.05. It is set before the rebuild and the
    // correction is read after it, which keeps the table and its correction in step.
    m_Table.SetSmoothing(s / 100.0f * 0.1f);
    m_Table.Rebuild(m_Curve, a.m_bBipolar);
    m_fDCCorrection = -m_Table.Lookup(0.0f);
}

void WaveshaperPresetBank::Process(uint32_t uFrames, float* pSamples)
{
    const Algorithm& a = m_vAlgorithms[m_uSelected];
    float afInput[kChunk];
    for (uint32_t uDone = 0; uDone < uFrames; uDone += kChunk)
    {
        const uint32_t n = std::min(kChunk, uFrames - uDone);
        float* p = pSamples + uDone;
        // The shaping below overwrites the block, while the weight of the DC correction depends on
        // the sample before shaping. Working in chunks lets a fixed stack buffer hold that input:
        // 150 frames run as 64, 64 and 22.
        std::copy(p, p + n, afInput);
        float* apChannel[1] = {p};
        if (a.m_bBipolar)
            Waveshaper::ProcessBipolar(1, n, apChannel, m_Table, a.m_bLog);
        else
            Waveshaper::ProcessSymmetric(1, n, apChannel, m_Table, a.m_bLog);
        for (uint32_t i = 0; i < n; ++i)
            p[i] += m_fDCCorrection * Waveshaper::SmallSignalWeight(afInput[i]);
    }
}

String WaveshaperPresetBank::GetStringAttribute(const TiXmlElement& element, const char* pName)
{
    return String(RequiredAttribute(element, pName));
}

float WaveshaperPresetBank::GetFloatAttribute(const TiXmlElement& element, const char* pName)
{
    return ParseAttribute<float>(RequiredAttribute(element, pName), pName, false);
}

bool WaveshaperPresetBank::GetBoolAttribute(const TiXmlElement& element, const char* pName)
{
    return ParseAttribute<bool>(RequiredAttribute(element, pName), pName, true);
}

WaveshaperPresetBank::Setting WaveshaperPresetBank::ReadSetting(const TiXmlElement& preset)
{
    Setting s;
    s.m_sName = GetStringAttribute(preset, "Name");
    s.m_fSmoothing = GetFloatAttribute(preset, "Smoothing");
    s.m_fTensionScale = GetFloatAttribute(preset, "TensionScale");
    s.m_bBipolar = GetBoolAttribute(preset, "Bipolar");
    s.m_bLog = GetBoolAttribute(preset, "Log");
    const TiXmlElement* pFirst = preset.FirstChildElement("FirstPoint");
    if (!pFirst)
        throw std::runtime_error("Expected a \"FirstPoint\" element.");
    s.m_fFirstX = GetFloatAttribute(*pFirst, "X");
    s.m_fFirstY = GetFloatAttribute(*pFirst, "Y");
    // Points are taken in document order, which later pairs MIN with MAX. Child elements with
    // other names are passed over here, whereas LoadFromXML rejects unknown elements on the two
    // levels above.
    for (const TiXmlElement* p = preset.FirstChildElement("Point"); p; p = p->NextSiblingElement("Point"))
    {
        Setting::Point pt;
        pt.x = GetFloatAttribute(*p, "X");
        pt.y = GetFloatAttribute(*p, "Y");
        pt.uShape = ShapeTag(RequiredAttribute(*p, "Shape"));
        pt.fTension = GetFloatAttribute(*p, "Tension");
        s.m_vPoints.push_back(pt);
    }
    return s;
}

void WaveshaperPresetBank::LoadFromXML(const void* pData, size_t uSize)
{
    if (uSize == 0)
        throw std::runtime_error("The given XML file is empty.");
    // The parser reads up to a NUL byte, so the text ends at the first one.
    const char* pText = static_cast<const char*>(pData);
    // The copy also supplies the terminating NUL that c_str() promises, so the caller's bytes need
    // none.
    const std::string sText(pText, std::find(pText, pText + uSize, '\0'));
    TiXmlDocument doc;
    std::string sError;
    if (!Util::ParseXml(doc, sText.c_str(), sError))
        throw std::runtime_error("Error parsing XML: " + sError);
    const TiXmlElement* pRoot = doc.FirstChildElement();
    if (!pRoot)
        throw std::runtime_error("Error parsing XML");
    if (pRoot->ValueStr() != "WaveshaperPresets")
        throw std::runtime_error("Expected \"WaveshaperPresets\" for the root element");

    // Everything is collected here and swapped in at the very end, so a throw at any point leaves
    // the bank's own list as it was.
    std::vector<Algorithm> vAlgorithms;
    for (const TiXmlElement* pAlg = pRoot->FirstChildElement(); pAlg; pAlg = pAlg->NextSiblingElement())
    {
        if (pAlg->ValueStr() != "Algorithm")
            throw std::runtime_error("Expected all child elements to be \"Algorithm\".");
        Algorithm a;
        const char* pName = NonEmptyAttribute(*pAlg, "Name");
        if (!pName)
            throw std::runtime_error("Expected a \"Name\" attribute for the algorithm.");
        const char* pCategory = NonEmptyAttribute(*pAlg, "Category");
        if (!pCategory)
            throw std::runtime_error("Expected a \"Category\" attribute for the algorithm.");
        a.m_sName = pName;
        a.m_sCategory = pCategory;

        Setting min, max;
        // The settings hold no usable numbers until they are read, so these flags must both be
        // true before the merge below. When a preset name occurs twice, the later one replaces the
        // earlier.
        bool bMin = false, bMax = false;
        for (const TiXmlElement* pPreset = pAlg->FirstChildElement(); pPreset; pPreset = pPreset->NextSiblingElement())
        {
            if (pPreset->ValueStr() != "Preset")
                throw std::runtime_error("Expected all child elements of \"Algorithm\" elements to be \"Preset\".");
            const char* pPresetName = pPreset->Attribute("Name");
            const std::string sPresetName = pPresetName ? pPresetName : "";
            if (sPresetName == "MIN")
            {
                min = ReadSetting(*pPreset);
                bMin = true;
            }
            else if (sPresetName == "MAX")
            {
                max = ReadSetting(*pPreset);
                bMax = true;
            }
            else
                throw std::runtime_error("Expected only \"MIN\" or \"MAX\" as preset names.");
        }
        if (!bMin)
            throw std::runtime_error("Expected to find a \"MIN\" preset.");
        if (!bMax)
            throw std::runtime_error("Expected to find a \"MAX\" preset.");
        // The merge walks both lists with one index, so their lengths have to agree.
        if (min.m_vPoints.size() != max.m_vPoints.size())
            throw std::runtime_error("Both settings must have the same number of points.");
        if (min.m_bBipolar != max.m_bBipolar)
            throw std::runtime_error("Both settings must have the same polarity.");
        if (min.m_bLog != max.m_bLog)
            throw std::runtime_error("Both settings must have the same scale.");

        a.m_Smoothing = {min.m_fSmoothing, max.m_fSmoothing};
        a.m_TensionScale = {min.m_fTensionScale, max.m_fTensionScale};
        a.m_bBipolar = min.m_bBipolar;
        a.m_bLog = min.m_bLog;
        a.m_fFirstMinX = min.m_fFirstX;
        a.m_fFirstMinY = min.m_fFirstY;
        a.m_fFirstMaxX = max.m_fFirstX;
        a.m_fFirstMaxY = max.m_fFirstY;
        for (size_t k = 0; k < min.m_vPoints.size(); ++k)
        {
            const Setting::Point& p = min.m_vPoints[k];
            const Setting::Point& q = max.m_vPoints[k];
            // An amount can move a position or a tension but cannot blend two shapes, so a pair
            // must share one. X of 0.5 in MIN and 0.9 in MAX becomes 0.7 at an amount of 0.5.
            if (p.uShape != q.uShape)
                throw std::runtime_error("Both settings must have the same curve shape.");
            a.m_vPoints.push_back({p.x, p.y, q.x, q.y, p.uShape, p.fTension, q.fTension});
        }
        vAlgorithms.push_back(std::move(a));
    }
    // A bank needs an algorithm to select; without one the caller falls
    // back to the default bank.
    if (vAlgorithms.empty())
        throw std::runtime_error("Expected at least one \"Algorithm\" element.");
    // Only the list changes here. The selected index, curve and table are left alone, which is why
    // the reading constructor goes on to reserve and start.
    m_vAlgorithms.swap(vAlgorithms);
}

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
