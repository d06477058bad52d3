#pragma once

#include "FakeElementHost.h"
#include "dsp/framework/Element.h"

#include <string>
#include <vector>

// A host that writes down the gestures and value changes it is told of, as
// "begin <element>.<param>", "end ..." and "changed ...".
class RecordingHost : public FakeElementHost {
public:
    uint32_t m_uMaxBlockSize = 8192;
    std::vector<std::string> m_events;

    uint32_t GetMaxBlockSize() override { return m_uMaxBlockSize; }
    void BeginParamGesture(DSP::Element* pElement, const String& sName) override { Note("begin", pElement, sName); }
    void EndParamGesture(DSP::Element* pElement, const String& sName) override { Note("end", pElement, sName); }
    void ParamValueChanged(DSP::Element* pElement, const String& sName) override { Note("changed", pElement, sName); }

private:
    void Note(const char* pWhat, DSP::Element* pElement, const String& sName)
    {
        m_events.push_back(std::string(pWhat) + " " + pElement->GetName().CString() + "." + sName.CString());
    }
};
