#pragma once

#include "base/String.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/TransferTable.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class TiXmlElement;

namespace DSP {
namespace ScrallShared {
namespace Distortion {

// The waveshaper-preset algorithms of one distortion slot: each a MIN and a
// MAX curve setting between which an amount (0 to 1) moves the curve, which
// is sampled into a transfer table that shapes the audio. No lock: one
// thread at a time drives a bank; a change of algorithm or amount rebuilds
// the table where it is made, without allocating.
class WaveshaperPresetBank {
public:
    // One "Preset" of the presets file.
    struct Setting {
        struct Point {
            float x;
            float y;
            uint32_t uShape;
            float fTension;
        };
        String m_sName;
        float m_fSmoothing;
        float m_fTensionScale;
        bool m_bBipolar;
        bool m_bLog;
        float m_fFirstX;
        float m_fFirstY;
        std::vector<Point> m_vPoints;
    };

    struct AlgorithmPoint {
        float m_fMinX;
        float m_fMinY;
        float m_fMaxX;
        float m_fMaxY;
        uint32_t m_uShape;
        float m_fMinTension;
        float m_fMaxTension;
    };

    // One "Algorithm": its MIN and MAX settings merged.
    struct Algorithm {
        String m_sName;
        String m_sCategory;
        std::pair<float, float> m_Smoothing;
        std::pair<float, float> m_TensionScale;
        bool m_bBipolar;
        bool m_bLog;
        float m_fFirstMinX;
        float m_fFirstMinY;
        float m_fFirstMaxX;
        float m_fFirstMaxY;
        std::vector<AlgorithmPoint> m_vPoints;
    };

    // Only the default algorithm "None", the identity line.
    WaveshaperPresetBank();
    // Reads the presets file's bytes; throws std::runtime_error with the
    // reader's message when they are not a valid presets file.
    WaveshaperPresetBank(const void* pData, size_t uSize);
    // A bank in the same state, with room reserved for its largest algorithm
    // as the reading constructor leaves it.
    WaveshaperPresetBank(const WaveshaperPresetBank& other);
    WaveshaperPresetBank& operator=(const WaveshaperPresetBank&) = delete;
    ~WaveshaperPresetBank();

    uint32_t GetAlgorithmCount() const { return uint32_t(m_vAlgorithms.size()); }
    std::vector<String> GetAlgorithmNames() const;
    // A null String for an index not below the count.
    String GetAlgorithmName(uint32_t uIndex) const;
    String GetAlgorithmCategory(uint32_t uIndex) const;
    const Algorithm& GetAlgorithm(uint32_t uIndex) const { return m_vAlgorithms[uIndex]; }

    // Selects and rebuilds; the selected index or one out of range does
    // nothing. Allocation-free.
    void SelectAlgorithm(uint32_t uIndex);
    uint32_t GetSelectedAlgorithm() const { return m_uSelected; }
    // Limited to [0, 1]; the current value does nothing. Allocation-free.
    void SetAmount(float fAmount);
    float GetAmount() const { return m_fAmount; }

    // [UI] Lets copies of this bank read its table until they select another
    // algorithm or amount. Allocates.
    void ShareTable() { m_Table.Share(); }

    // Shapes a mono block in place (null samples when the count is 0).
    // Allocation-free.
    void Process(uint32_t uFrames, float* pSamples);

    const Waveshaper::PiecewiseCurve& GetCurve() const { return m_Curve; }
    const Waveshaper::TransferTable& GetTable() const { return m_Table; }
    float GetDCCorrection() const { return m_fDCCorrection; }

    // The reader; replaces the algorithm list or throws std::runtime_error,
    // leaving it unchanged.
    void LoadFromXML(const void* pData, size_t uSize);

    static String GetStringAttribute(const TiXmlElement& element, const char* pName);
    static float GetFloatAttribute(const TiXmlElement& element, const char* pName);
    static bool GetBoolAttribute(const TiXmlElement& element, const char* pName);
    static Setting ReadSetting(const TiXmlElement& preset);
    // A default shape of that tag; other numbers give a LinearCurve.
    static Waveshaper::CurveValue MakeDefaultCurve(uint32_t uShape);

private:
    void Start();
    void ReserveCurve();
    void RebuildCurve();
    void ApplyAmount();
    void UpdateTable();
    float Lerp(float a, float b) const { return a + (b - a) * m_fAmount; }

    std::vector<Algorithm> m_vAlgorithms;
    uint32_t m_uSelected;
    float m_fAmount;
    Waveshaper::PiecewiseCurve m_Curve;
    Waveshaper::TransferTable m_Table;
    float m_fDCCorrection;
};

} // namespace Distortion
} // namespace ScrallShared
} // namespace DSP
