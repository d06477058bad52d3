#pragma once

#include <cstdint>
#include <typeinfo>
#include <algorithm>
#include <cstddef>

namespace Util {
class DataStream;
}

namespace DSP {
namespace Waveshaper {

// One segment shape of a waveshaper curve: a function on the unit square
// from (0, 0) to (1, 1) whose form is set by one number, the tension,
// shifted by a tension offset. Plain values without shared state.
class Curve {
public:
    virtual void SetTension(float fTension) = 0;
    virtual void SetTensionOffset(float fOffset) = 0;
    virtual float GetTension() const = 0;
    virtual float GetTensionOffset() const = 0;
    virtual float Evaluate(float x) const = 0;
    virtual float Slope(float x) const = 0;
    // True when a descending or mirrored segment must mirror the tension.
    virtual bool MirrorsTension() const = 0;
    // The shape's record, without the type tag.
    virtual void Write(Util::DataStream& stream) const = 0;
    virtual ~Curve() = default;

protected:
    Curve() = default;
    Curve(const Curve&) = default;
    Curve& operator=(const Curve&) = default;
};

// The shapes' stream and presets-file tags.
enum CurveTag : uint32_t {
    kLinearCurve = 0,
    kSineWave = 1,
    kSquareWave = 2,
    kStairCurve = 3,
    kTensionSpline = 4,
    kTriangleWave = 5,
    kNumCurveTags = 6
};

// Tension and offset with the effective tension clamp(tension + offset, 0, 1).
class TensionCurve : public Curve {
public:
    float GetTension() const override { return m_fTension; }
    float GetTensionOffset() const override { return m_fOffset; }
    void Write(Util::DataStream& stream) const override;

protected:
    TensionCurve(float fTension, float fOffset) : m_fTension(fTension), m_fOffset(fOffset) {}
    // Not a number counts as 0.
    float EffectiveTension() const;

    float m_fTension = 0.0f;
    float m_fOffset = 0.0f;
};

// Two straight pieces through (0, 0), (0.5, t) and (1, 1).
class LinearCurve : public TensionCurve {
public:
    LinearCurve() : LinearCurve(0.5f, 0.0f) {}
    LinearCurve(float fTension, float fOffset) : TensionCurve(fTension, fOffset) {}
    // Throws std::runtime_error for a tension outside [0, 1].
    explicit LinearCurve(Util::DataStream& stream);

    void SetTension(float f) override { m_fTension = f; }
    void SetTensionOffset(float f) override { m_fOffset = f; }
    float Evaluate(float x) const override;
    float Slope(float x) const override;
    bool MirrorsTension() const override { return true; }
};

// n + 1/2 cosine cycles from 0 to 1.
class SineWave : public TensionCurve {
public:
    SineWave() : SineWave(0.5f, 0.0f) {}
    SineWave(float fTension, float fOffset);
    explicit SineWave(Util::DataStream& stream);

    void SetTension(float f) override;
    void SetTensionOffset(float f) override;
    float Evaluate(float x) const override;
    float Slope(float x) const override;
    bool MirrorsTension() const override { return false; }

    float GetOmega() const { return m_fW; }

private:
    void Derive();
    float m_fW = 0.0f;
};

// n periods of a square wave, its phase inverted from t = 0.5 on.
class SquareWave : public TensionCurve {
public:
    SquareWave() : SquareWave(0.5f, 0.0f) {}
    SquareWave(float fTension, float fOffset);
    explicit SquareWave(Util::DataStream& stream);

    void SetTension(float f) override;
    void SetTensionOffset(float f) override;
    float Evaluate(float x) const override;
    float Slope(float) const override { return 0.0f; }
    bool MirrorsTension() const override { return false; }

private:
    void Derive();
    float m_fP = 0.0f;
    float m_fH = 0.0f;
};

// Equal steps: d steps between 1/(d + 1) and d/(d + 1) below t = 0.5, d + 2
// steps from 0 to 1 from there on.
class StairCurve : public TensionCurve {
public:
    StairCurve() : StairCurve(0.5f, 0.0f) {}
    StairCurve(float fTension, float fOffset);
    explicit StairCurve(Util::DataStream& stream);

    void SetTension(float f) override;
    void SetTensionOffset(float f) override;
    float Evaluate(float x) const override;
    float Slope(float) const override { return 0.0f; }
    bool MirrorsTension() const override { return false; }

private:
    void Derive();
    float m_fM = 0.0f;
    float m_fS = 0.0f;
    uint32_t m_uC = 0;
};

// A hyperbolic tension spline through (0, 0), (0.5, t) and (1, 1), t held
// to [0.005, 0.995].
class TensionSpline : public Curve {
public:
    TensionSpline() : TensionSpline(0.5f, 0.0f) {}
    TensionSpline(float fTension, float fOffset);
    // Reads the tension and offset and derives the rest again.
    explicit TensionSpline(Util::DataStream& stream);

    void SetTension(float f) override;
    void SetTensionOffset(float f) override;
    float GetTension() const override { return m_fTension; }
    float GetTensionOffset() const override { return m_fOffset; }
    float Evaluate(float x) const override;
    float Slope(float x) const override;
    bool MirrorsTension() const override { return true; }
    void Write(Util::DataStream& stream) const override;

    float GetSharpness() const { return m_fK; }

private:
    void Derive();
    float m_fA = 0.0f;
    float m_fTension = 0.0f;
    float m_fOffset = 0.0f;
    float m_fK = 0.0f;
    float m_fS = 0.0f;
    float m_fH = 0.0f;
    bool m_bFlipped = false;
};

// n + 1/2 triangle cycles from 0 to 1.
class TriangleWave : public TensionCurve {
public:
    TriangleWave() : TriangleWave(0.5f, 0.0f) {}
    TriangleWave(float fTension, float fOffset);
    explicit TriangleWave(Util::DataStream& stream);

    void SetTension(float f) override;
    void SetTensionOffset(float f) override;
    float Evaluate(float x) const override;
    float Slope(float x) const override;
    bool MirrorsTension() const override { return false; }

    float GetPeriod() const { return m_fP; }
    float GetHalfPeriod() const { return m_fH; }

private:
    void Derive();
    float m_fP = 0.0f;
    float m_fH = 0.0f;
};

// Holds one segment shape by value in storage fit for the largest shape (no
// heap); copies are exact.
class CurveValue {
public:
    CurveValue() : CurveValue(LinearCurve()) {}
    CurveValue(const LinearCurve& c) { Construct(kLinearCurve, &c); }
    CurveValue(const SineWave& c) { Construct(kSineWave, &c); }
    CurveValue(const SquareWave& c) { Construct(kSquareWave, &c); }
    CurveValue(const StairCurve& c) { Construct(kStairCurve, &c); }
    CurveValue(const TensionSpline& c) { Construct(kTensionSpline, &c); }
    CurveValue(const TriangleWave& c) { Construct(kTriangleWave, &c); }
    CurveValue(const CurveValue& other) { Construct(other.m_uTag, &other.Get()); }
    CurveValue& operator=(const CurveValue& other);
    ~CurveValue() { Get().~Curve(); }

    void SetTension(float f) { Get().SetTension(f); }
    void SetTensionOffset(float f) { Get().SetTensionOffset(f); }
    float GetTension() const { return Get().GetTension(); }
    float GetTensionOffset() const { return Get().GetTensionOffset(); }
    float Evaluate(float x) const { return Get().Evaluate(x); }
    float Slope(float x) const { return Get().Slope(x); }
    bool MirrorsTension() const { return Get().MirrorsTension(); }

    // The dynamic type of the held shape.
    const std::type_info& GetType() const { return typeid(Get()); }
    // The held shape's tag (CurveTag).
    uint32_t GetTag() const { return m_uTag; }

    Curve& Get() { return *m_pCurve; }
    const Curve& Get() const { return *m_pCurve; }

private:
    // Copies the shape of that tag from pSource into the storage.
    void Construct(uint32_t uTag, const Curve* pSource);

    static constexpr size_t kSize = std::max({sizeof(LinearCurve), sizeof(SineWave), sizeof(SquareWave),
                                              sizeof(StairCurve), sizeof(TensionSpline), sizeof(TriangleWave)});
    static constexpr size_t kAlign = std::max({alignof(LinearCurve), alignof(SineWave), alignof(SquareWave),
                                               alignof(StairCurve), alignof(TensionSpline), alignof(TriangleWave)});
    alignas(kAlign) unsigned char m_aStorage[kSize];
    Curve* m_pCurve;
    uint32_t m_uTag;
};

// The tag as an unsigned 32-bit value, then the shape's record.
void WriteCurve(const Curve& curve, Util::DataStream& stream);
void WriteCurve(const CurveValue& curve, Util::DataStream& stream);
// Throws std::runtime_error "Unrecognized curve type" for a tag above 5.
CurveValue ReadCurve(Util::DataStream& stream);
// A default-constructed shape of that tag; other numbers give a LinearCurve.
CurveValue MakeDefaultCurve(uint32_t uTag);

} // namespace Waveshaper
} // namespace DSP
