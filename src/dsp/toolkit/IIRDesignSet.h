#pragma once

#include <map>
#include <memory>

namespace DSP {

class IIRDesign;

// Two caches of shared designs keyed by sample rate (compared exactly), so
// that the channels and bands at one rate share one design object's
// buffers. Lookups insert without a lock: use a set from one thread at a
// time ([any]).
class IIRDesignSet
{
public:
    IIRDesignSet();
    ~IIRDesignSet();

    // The design for the rate, made on first request.
    std::shared_ptr<IIRDesign> GetPrimary(float fSampleRate);
    std::shared_ptr<IIRDesign> GetSecondary(float fSampleRate);

private:
    std::map<float, std::shared_ptr<IIRDesign>> m_Primary;
    std::map<float, std::shared_ptr<IIRDesign>> m_Secondary;
};

} // namespace DSP
