#pragma once

#include "base/ZeroPageBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {
namespace Waveshaper {

class PiecewiseCurve;

// A waveshaper curve rendered into 2048 points and smoothed by a zero-phase
// one-pole filter, read per sample with linear interpolation. Point i holds
// the curve at lo + (hi - lo) i / 2046; point 2047 lies one step beyond hi.
// No lock: the owner hands tables between threads only by assignment.
// Tables copied from a shared one read its points until they are first
// written; each keeps its own pages for that, resident only once written.
class TransferTable {
public:
    static constexpr uint32_t kNumPoints = 2048;
    static constexpr uint32_t kLastPosition = kNumPoints - 2;

    // Zeros over [0, 1], bipolar, no smoothing.
    TransferTable();
    // Filled from the curve as by Rebuild, no smoothing.
    TransferTable(const PiecewiseCurve& curve, bool bBipolar);
    // Reads the same points: a shared source's without copying them. Allocates.
    TransferTable(const TransferTable& other);
    // Takes the points and pages; the source is left reading zeros, with no
    // pages to write.
    TransferTable(TransferTable&& other) noexcept;
    // Copies the settings and exchanges the buffers, so it never allocates:
    // the source is left holding this table's former buffers.
    TransferTable& operator=(TransferTable& other);
    TransferTable& operator=(TransferTable&& other) noexcept;

    // [UI] Moves the points into an immutable block that this table and its
    // copies read until each is written. Allocates.
    void Share();

    // Samples the curve over its own x range and smooths; keeps the
    // smoothing amount. Allocation-free.
    void Rebuild(const PiecewiseCurve& curve, bool bBipolar);
    // A negative amount counts as 0; one smoothing pass.
    void SetSmoothing(float fAmount);
    float GetSmoothing() const { return m_fSmoothing; }

    // The interpolated value at v on the table's linear scale; extended
    // linearly beyond the ends.
    float Lookup(float v) const;

    // True when every point holds its own x (a straight line through the
    // origin of the mapping, unsmoothed or smoothed without effect) over a
    // range of some width: the linear reading then gives back its input, to
    // the interpolation's rounding.
    bool IsIdentity() const { return m_bIdentity; }

    float GetLo() const { return m_fLo; }
    float GetHi() const { return m_fHi; }
    bool IsBipolar() const { return m_bBipolar; }
    const float* GetRaw() const { return m_pPoints; }
    const float* GetSmoothed() const { return m_pPoints + kNumPoints; }

private:
    friend struct TableKernel;

    using SharedPoints = std::shared_ptr<const std::vector<float>>;

    bool ReadsShared() const { return m_pShared != nullptr && m_pPoints == m_pShared->data(); }
    // Own pages from here on, keeping the raw points; allocation-free.
    void MakeOwn();
    void SetRange(float fLo, float fHi);
    void Smooth();
    bool ComputeIdentity() const;

    float m_fSmoothing;
    float m_fLo;
    float m_fHi;
    // 2046 / (hi - lo); 0 when lo equals hi, so every input reads point 0.
    float m_fScale;
    // Raw points then smoothed ones, either in m_pShared or in m_vOwn. The
    // shared block is let go only off the processing thread.
    const float* m_pPoints;
    SharedPoints m_pShared;
    ZeroPageBuffer<float> m_vOwn;
    bool m_bBipolar;
    bool m_bIdentity = false;
    alignas(16) float m_afLaneScale[4];
    alignas(16) float m_afLaneLo[4];
};

// [any] Shape every channel in place through the table. Samples below 1e-7
// in magnitude pass unchanged, above 1e-6 they are fully shaped. Bipolar
// maps the signed input; symmetric maps the magnitude and restores the sign.
// bLog works in the log domain. A linear reading of an identity table leaves
// the samples as they are (infinities then stay infinite). Allocation-free.
void ProcessBipolar(uint32_t uChannels, uint32_t uFrames, float* const* ppChannels, const TransferTable& table, bool bLog);
void ProcessSymmetric(uint32_t uChannels, uint32_t uFrames, float* const* ppChannels, const TransferTable& table, bool bLog);

// Sets every segment's tension offset to fAmount (in [-1, 1]); falling
// segments of the shapes that mirror their tension get -fAmount. True when
// an offset changed (bit for bit), so a table of the curve is out of date.
bool ApplyTensionScale(PiecewiseCurve& curve, float fAmount);

// The log-domain mapping of the editor and its counterpart;
// LogUnwarp(LogWarp(u)) is 0.98 u.
float LogWarp(float x);
float LogUnwarp(float y);

// The weight of the shaped value for an input x: 0 below 1e-7 in
// magnitude, 1 from 1e-6 on (and for NaN), linear between.
float SmallSignalWeight(float x);

} // namespace Waveshaper
} // namespace DSP
