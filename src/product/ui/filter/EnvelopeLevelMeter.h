#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "dsp/meters/LevelResult.h"
#include "ui/core/Window.h"

#include <vector>

namespace Controller {
class BoolParam;
}

namespace UI {

// The envelope page's small level bar: the level a node's envelope follower
// listens to against the node's threshold, white below the threshold and
// blue above it, over a fixed-colour scale. It keeps the mean square of the
// newest result of the level meter's deliveries. Meters on one delegate share its shuttle,
// which stops when the last of them goes. UI thread only.
class EnvelopeLevelMeter : public Window {
public:
    typedef DSP::Meter::MeterResultDelegate<DSP::Meter::Level::LevelMeterMess> Delegate;

    // A null delegate draws the scale alone.
    EnvelopeLevelMeter(Frame* pFrame, Window* pParent, const String& name, Delegate* pDelegate,
                       Controller::BoolParam* pMetersEnabled);
    ~EnvelopeLevelMeter() override;

    void Paint(DrawContext& dc) override;

    // Neither repaints.
    void SetRange(value_range<float> range) { m_range = range; }
    void SetThreshold(float fDb) { m_fThreshold = fDb; }

    // The pixel of a level, 11 from the left and 12 from the right edge.
    int LevelToPixel(float fDb) const;
    // The stored level in dB: -400 without a result.
    float GetLevel() const;
    // How many meters a delegate's shuttle serves; for checks.
    static unsigned GetAttachedCount(const Delegate* pDelegate);

private:
    void OnResults(const std::vector<DSP::Meter::Level::LevelResult*>& results);

    Delegate* m_pDelegate;
    ScopedConnection m_resultsConnection;
    // Value 3 of the newest result: the channels' mean square.
    float m_fMeanSquare = 0.0f;
    value_range<float> m_range{-20.0f, 0.0f};
    float m_fThreshold = 0.0f;
    Controller::BoolParam* m_pMetersEnabled;
};

} // namespace UI
