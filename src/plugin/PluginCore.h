#pragma once

#include "base/String.h"
#include "plugin/EntryRecords.h"
#include "plugin/ThreadController.h"

#include <cstdint>
#include <memory>
#include <vector>

class PluginDefinition;

// The host-facing half of one plug-in instance: what the wrapper handed over
// at creation, the product's definition found by the plug-in name, the pair
// of per-thread locks and the UI language. It fills the wrapper's records
// from the definition and makes every call back into the wrapper. The
// operations the entry dispatches are virtual; Plugin implements them.
class PluginCore {
public:
    // The UI language is taken from the first "Lang:" piece of the
    // "|"-separated name, when that names a known language.
    PluginCore(Entry::WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
               uint32_t uHostFormat);
    virtual ~PluginCore();
    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    // --- Operations of the entry, by selector ----------------------------------
    // The entry calls each with the selector's lock held, on the thread its
    // rule allows: [processing] for selectors 21 to 23, [UI] for 28 to 32,
    // [any] for the others.
    // State chunk (selector 31).
    virtual uint32_t GetStateSize() = 0;
    virtual bool SaveDefaultState(uint32_t uSize, void* pBuffer) = 0;
    virtual bool SaveState(uint32_t uSize, void* pBuffer) = 0;
    virtual bool LoadState(uint32_t uSize, const void* pBuffer) = 0;
    // By default the states never compare equal.
    virtual bool CompareState(uint32_t uSize, const void* pBuffer, bool& bEqual, float fTolerance);

    virtual void Initialize() = 0;                          // 5
    virtual void HostExtension1() = 0;                      // 6
    virtual void TakeInstrumentationRecords(void* pRecord) = 0;  // 2
    // Selectors 8 to 15; a result of 6 writes nothing back.
    virtual int32_t GetAutomatableParamCount(uint32_t& uCount) = 0;
    virtual int32_t GetAutomatableParamInfo(uint32_t uCount, void* pRecords) = 0;
    virtual int32_t GetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) = 0;
    virtual int32_t SetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) = 0;
    virtual int32_t GetElementParamCount(uint32_t& uCount) = 0;
    virtual int32_t GetElementParamInfo(uint32_t uCount, void* pRecords) = 0;
    virtual int32_t GetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue) = 0;
    virtual int32_t SetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue) = 0;
    virtual int32_t QueryEditorWindows(int32_t& iValue) = 0;  // 16
    virtual void SetSampleRateAndChannelConfig(uint32_t uThreadIndex, uint32_t uChannelConfig,
                                               float fSampleRate) = 0;  // 17
    virtual int32_t GetReportedLatency(uint32_t uThreadIndex) = 0;      // 18
    virtual int32_t UpdateLatency(uint32_t uThreadIndex) = 0;           // 19
    virtual void SetActive(uint32_t uThreadIndex, bool bActive, bool bSecond) = 0;  // 20
    virtual void onSettle() = 0;                                        // 21
    // Selector 22: PreProcess, onProcessInPlace, PostProcess.
    virtual void onProcessInPlace(uint32_t uFrames, float** ppChannels, void* pContext, bool bFlag1, bool bFlag2,
                                  uint32_t uSidechainCount, float** const* pppSidechains,
                                  const uint32_t* pSidechainChannelCounts) = 0;
    virtual void PreProcess(int32_t iValue, void* pData);
    virtual void PostProcess();
    virtual void ProcessOffline(uint32_t uFrames, void* pFirst, void* pSecond);  // 23
    virtual void HostExtension2(int32_t& iValue) = 0;                          // 24
    virtual void HostExtension3(float fValue) = 0;                             // 25
    virtual void HostExtension4() = 0;                                         // 26
    virtual bool HostExtension5(int32_t iA, int32_t iB, int32_t iC, int64_t iD, void* pE, bool& bFlag,
                                void* pData) = 0;                              // 27
    // Editor sub-types of selector 28.
    virtual bool OpenEditor(void* pParentView, int32_t iX, int32_t iY, int32_t iAttributeValue, bool bAttributeFlag,
                            bool bInstrumentation) = 0;
    virtual void CloseEditor(bool bWritePreferences) = 0;
    virtual void EditorHookA() = 0;
    virtual void EditorHookB() = 0;
    virtual void InvalidateEditor() = 0;
    virtual bool EditorQuery() = 0;
    virtual void* GetEditorView() = 0;
    virtual void SetEditorPosition(int32_t iX, int32_t iY) = 0;
    virtual void SetEditorSize(int32_t iWidth, int32_t iHeight) = 0;
    virtual int32_t InjectKeyEvent(void* pRecord) = 0;    // 29
    virtual int32_t InjectMouseEvent(void* pRecord) = 0;  // 30
    virtual int32_t HostQueryA(int32_t& iValue) = 0;      // 34
    virtual int32_t HostQueryB(void* pRecord) = 0;        // 35
    virtual int32_t HostQueryC(void* pRecord) = 0;        // 36
    virtual int32_t HostProperty(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uValue,
                                 uint64_t uValue64) = 0;  // 38
    // Selector 32; by default it answers false.
    virtual bool EditorExtension(int32_t iValue, void* pData);
    // [UI] The window-system code of sub-type 11: 3 X11, 4 headless (the
    // default, for a core without a window layer).
    virtual int32_t GetWindowSystem();
    static constexpr int32_t kWindowSystemHeadless = 4;
    virtual int32_t ConfigureCore(void* pRecord) = 0;  // 37

    // --- Requests the core dispatches itself ----------------------------------
    // [UI] Selector 28: the editor record's sub-types; 6 above 11, 7 when the
    // editor does not open.
    int32_t EditorRequest(void* pRecord);
    // [UI] Selector 31: the state record's sub-types; 6 above 4.
    int32_t StateChunkRequest(void* pRecord);
    // [any] Selector 33: the definition queries; 5 for a missing buffer, 6 for
    // an unknown sub-type.
    int32_t DefinitionQuery(void* pRecord);

    // [any] Selector 0: fills the description record named by the input
    // record from the definition of the name in it; 5 when the description
    // pointer is null. Needs no instance.
    static int32_t Describe(const void* pInput);

    // --- Calls into the wrapper ------------------------------------------------
    // [UI] Operation 1: kind 0 begin, 1 value changed, 2 end.
    void SendParamGesture(int32_t iKind, uint32_t uIndex, float fValue);
    // [any] Operation 2 for the thread whose latency changed.
    void SendLatencyChanged(uint32_t uThreadIndex, int32_t iLatency);
    // [UI] Operation 3.
    void SendRestartRequest();
    // [UI] Operations 4 and 5.
    void SendUICodeEnd();
    void SendUICodeBegin();
    // [any] Operation 13 with one byte.
    void SendNotification(bool bFlag, uint8_t uValue);
    // [any] Operation 14; keeps the answer, or false, 0, 0 when it fails.
    void QueryHostInformation();
    bool GetHostInfoFlag() const { return m_bHostInfoFlag; }
    int32_t GetHostInfoB() const { return m_iHostInfoB; }
    int32_t GetHostInfoC() const { return m_iHostInfoC; }
    // [UI] Operations 15 and 16: the host's value, 0 when the call fails.
    float QueryHostValueA();
    float QueryHostValueB();
    // [any] Operation 17: a host property request; the wrapper's result.
    int32_t CallWrapper(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uSize, void* pData);

    // [UI] The side-chain sources of a "MAS" host, kept for
    // SelectHostSidechainSource; false when the host is another or a call
    // failed (the names read so far are kept).
    bool GetHostSidechainSources(std::vector<String>& vNames);
    // [UI] Selects a source of the last list by its exact name.
    bool SelectHostSidechainSource(const String& name);
    // [any]
    bool IsMASHost() const { return m_uHostFormat == 10; }

    // --- Accessors ---------------------------------------------------------------
    // [any] All of them: the values are fixed at creation.
    const String& GetName() const { return m_sName; }
    const String& GetBundlePath() const { return m_sBundlePath; }
    uint32_t GetHostFormat() const { return m_uHostFormat; }
    uint32_t GetLanguage() const { return m_uLanguage; }
    bool IsLanguageSet() const { return m_bLanguageSet; }
    const PluginDefinition* GetDefinition() const { return m_pDefinition; }
    ThreadController& GetThreadController() const { return *m_pThreads; }

    // [any] "SA", "DX", ... for the codes 0 to 11; empty for any other code.
    static String GetHostFormatName(uint32_t uHostFormat);

private:
    int32_t CallWrapperOperation(uint32_t uOperation, uint32_t uThreadArgument, void* pRecord);
    float QueryHostValue(uint32_t uOperation);

    String m_sName;
    uint32_t m_uLanguage;
    bool m_bLanguageSet;
    const PluginDefinition* m_pDefinition;
    Entry::WrapperCallback m_pCallback;
    void* m_pUserData;
    String m_sBundlePath;
    uint32_t m_uHostFormat;
    bool m_bHostInfoFlag = false;
    int32_t m_iHostInfoB = 0;
    int32_t m_iHostInfoC = 0;
    std::vector<String> m_vSidechainSources;
    // Last, so that it goes first: the locks outlive nothing else here.
    std::unique_ptr<ThreadController> m_pThreads;
};

// [any] Copies the text and a terminating zero into the buffer, shortened to
// capacity - 1 bytes without splitting a UTF-8 sequence; nothing for
// capacity 0. A null text is copied as the empty text.
void CopyTextToBuffer(char* pDestination, const String& text, uint32_t uCapacity);
