#pragma once

#include "plugin/PluginCore.h"

// One plug-in instance as the wrapper sees it. This build has no elements,
// transform or editor yet: the parameter lists and the state chunk are empty,
// processing leaves the audio as it is, the latency is 0 and the editor does
// not open. Every operation is called by the entry under the lock of the
// calling thread ([processing] or [UI] as the selector says).
class Plugin : public PluginCore {
public:
    Plugin(Entry::WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
           uint32_t uHostFormat);

    uint32_t GetStateSize() override { return 0; }
    bool SaveDefaultState(uint32_t, void*) override { return true; }
    bool SaveState(uint32_t, void*) override { return true; }
    // Only the empty chunk matches an empty element set.
    bool LoadState(uint32_t uSize, const void*) override { return uSize == 0; }

    void Initialize() override {}
    void HostExtension1() override {}
    void TakeInstrumentationRecords(void*) override {}
    int32_t GetAutomatableParamCount(uint32_t& uCount) override;
    int32_t GetAutomatableParamInfo(uint32_t uCount, void* pRecords) override;
    int32_t GetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) override;
    int32_t SetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) override;
    int32_t GetElementParamCount(uint32_t& uCount) override;
    int32_t GetElementParamInfo(uint32_t uCount, void* pRecords) override;
    int32_t GetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) override;
    int32_t SetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) override;
    int32_t QueryEditorWindows(int32_t& iValue) override;
    void SetSampleRateAndChannelConfig(uint32_t, uint32_t, float) override {}
    int32_t GetReportedLatency(uint32_t) override { return 0; }
    int32_t UpdateLatency(uint32_t) override { return 0; }
    void SetActive(uint32_t, bool, bool) override {}
    void onSettle() override {}
    void onProcessInPlace(uint32_t, float**, void*, bool, bool, uint32_t, float** const*, const uint32_t*) override {}
    void HostExtension2(int32_t&) override {}
    void HostExtension3(float) override {}
    void HostExtension4() override {}
    bool HostExtension5(int32_t, int32_t, int32_t, int64_t, void*, bool&, void*) override { return false; }
    bool OpenEditor(void*, int32_t, int32_t, int32_t, bool, bool) override { return false; }
    void CloseEditor(bool) override {}
    void EditorHookA() override {}
    void EditorHookB() override {}
    void InvalidateEditor() override {}
    bool EditorQuery() override { return true; }
    void* GetEditorView() override { return nullptr; }
    void SetEditorPosition(int32_t, int32_t) override {}
    void SetEditorSize(int32_t, int32_t) override {}
    // Without an editor no event is handled.
    int32_t InjectKeyEvent(void* pRecord) override;
    int32_t InjectMouseEvent(void* pRecord) override;
    int32_t HostQueryA(int32_t& iValue) override;
    int32_t HostQueryB(void*) override { return Entry::kResultUnsupported; }
    int32_t HostQueryC(void*) override { return Entry::kResultUnsupported; }
    int32_t HostProperty(uint32_t, uint32_t, uint32_t, uint64_t) override { return Entry::kResultUnsupported; }
    int32_t ConfigureCore(void*) override { return Entry::kResultUnsupported; }
};
