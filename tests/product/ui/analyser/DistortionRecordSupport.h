#pragma once

// A distortion band record as another program may hold it: the head of a
// real copy (algorithm, five floats, log mode) and then a waveshaper state
// whose curve runs through the points given, in x order, with linear
// segments.

#include "base/ByteStream.h"
#include "dsp/distortion/PiecewiseCurve.h"
#include "dsp/distortion/Waveshaper.h"

#include <vector>

namespace BandRecordTest {

inline std::vector<unsigned char> WithCurve(const std::vector<unsigned char>& vRecord,
                                            const std::vector<DSP::Waveshaper::PiecewiseCurve::Point>& vPoints)
{
    const uint32_t kHead = 4 + 5 * 4 + 1;
    DSP::Waveshaper::PiecewiseCurve curve;
    curve.SetPoint(1, vPoints.back());
    curve.SetPoint(0, vPoints.front());
    for (size_t i = 1; i + 1 < vPoints.size(); ++i)
        curve.AddPoint(vPoints[i]);
    Util::ByteStream stream(256);
    stream.InsertBytes(kHead, vRecord.data());
    stream << static_cast<unsigned int>(DSP::Waveshaper::Waveshaper::kStateMagic) << 2u;
    curve.Write(stream);
    stream << static_cast<unsigned char>(0);
    return stream.GetData();
}

} // namespace BandRecordTest
