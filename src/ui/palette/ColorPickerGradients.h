#pragma once

#include "base/Signal.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <utility>

namespace UI {

// The picker's strip: one component from the bottom row (lowest) to the
// top row (highest), with a white marker row. Mode 0 shows the hue at full
// saturation and half lightness; modes 1 and 2 show saturation or lightness
// with the other two components fixed (m_fOtherA is the hue, m_fOtherB the
// lightness in mode 1 and the saturation in mode 2).
class OrvaneColorPickerGradient1D : public Window {
public:
    OrvaneColorPickerGradient1D(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneColorPickerGradient1D() override;

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    // Places the marker at the value's row; emits the marker's value.
    void SetValue(double fValue);
    void SetOtherValues(double fA, double fB);
    // The value of a row counted from the bottom; 0 on a strip of one row.
    double RowValue(int nRow) const;
    // The colour the strip shows at a row counted from the bottom.
    uint32_t RowColor(int nRow) const;

    // User flag, value.
    Signal<bool, double> m_sigValueChanged;
    int32_t m_nMode = 0;
    // Rows from the bottom row.
    int32_t m_nMarker = 0;
    double m_fOtherA = 0.0;
    double m_fOtherB = 0.0;

private:
    void TrackPointer(const Point& point);
};

// The picker's field: the two components the strip does not show, x from
// the left and y from the bottom, at the strip's component m_fFixed, with a
// white cross as marker.
class OrvaneColorPickerGradient2D : public Window {
public:
    OrvaneColorPickerGradient2D(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneColorPickerGradient2D() override;

    void Paint(DrawContext& dc) override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;

    void SetFixedValue(double fValue);
    // The point is clamped into the field; emits the marker's values.
    void SetMarker(const Point& point, bool bUser);
    Point ValueToPoint(double fA, double fB) const;
    // An axis of one pixel or none gives 0.
    std::pair<double, double> PointToValues(const Point& point) const;
    // The colour at (x, y), y from the bottom row.
    uint32_t ColorAt(int x, int y) const;

    // User flag, x value, y value.
    Signal<bool, double, double> m_sigValuesChanged;
    int32_t m_nMode = 0;
    double m_fFixed = 120.0;
    // x from the left, y from the bottom row.
    Point m_marker;

private:
    void TrackPointer(const Point& point);
};

} // namespace UI
