#include "plugin/Plugin.h"

using namespace Entry;

namespace {

// Offsets of the handled answers in the key and mouse records.
const size_t kKeyHandledOut = 20;
const size_t kMouseHandledOut = 24;

} // namespace

Plugin::Plugin(WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
               uint32_t uHostFormat)
    : PluginCore(pCallback, pUserData, sBundlePath, sName, uHostFormat)
{
}

int32_t Plugin::GetAutomatableParamCount(uint32_t& uCount)
{
    uCount = 0;
    return kResultOK;
}

int32_t Plugin::GetAutomatableParamInfo(uint32_t uCount, void*)
{
    return uCount == 0 ? kResultOK : kResultUnsupported;
}

int32_t Plugin::GetAutomatableParamValue(uint32_t, uint32_t, float&)
{
    return kResultUnsupported;
}

int32_t Plugin::SetAutomatableParamValue(uint32_t, uint32_t, float)
{
    return kResultUnsupported;
}

int32_t Plugin::GetElementParamCount(uint32_t& uCount)
{
    uCount = 0;
    return kResultOK;
}

int32_t Plugin::GetElementParamInfo(uint32_t uCount, void*)
{
    return uCount == 0 ? kResultOK : kResultUnsupported;
}

int32_t Plugin::GetElementParamValue(uint32_t, uint32_t, float&)
{
    return kResultUnsupported;
}

int32_t Plugin::SetElementParamValue(uint32_t, uint32_t, float)
{
    return kResultUnsupported;
}

int32_t Plugin::QueryEditorWindows(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}

int32_t Plugin::InjectKeyEvent(void* pRecord)
{
    WriteField<int32_t>(pRecord, kKeyHandledOut, 0);
    return kResultOK;
}

int32_t Plugin::InjectMouseEvent(void* pRecord)
{
    WriteField<int32_t>(pRecord, kMouseHandledOut, 0);
    return kResultOK;
}

int32_t Plugin::HostQueryA(int32_t& iValue)
{
    iValue = 0;
    return kResultOK;
}
