/*
 * Translates between flat records addressed by byte offset and typed calls. A request coming in is
 * sorted by its sub-type, answered by a virtual method or by the product definition, and its
 * results are written back into the same record. Calls going out pack their arguments into a small
 * local record and all leave through CallWrapperOperation, where a result of 0 means success. The
 * side-chain methods share a list and depend on order: the sources must be fetched before one can
 * be selected, because a selection is sent as a position in that list.
 */
#include "plugin/PluginCore.h"

#include "base/SystemInfo.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginFactory.h"

#include <algorithm>
#include <cstring>

using namespace Entry;

namespace {

// Indexed by the host format code, so the order must stay: "MAS" has to remain at 10, the code
// IsMASHost tests for.
const char* const kHostFormatNames[] = {"SA", "DX", "VST", "RTAS", "AS", "TDM", "AAX", "AAX-AS", "AAX-TI", "AU",
                                        "MAS", "VST3"};

// The values go to the wrapper's callback as they are, so they are a contract with it and can't be
// renumbered on this side alone.
enum WrapperOperation : uint32_t {
    kOpParamGesture = 1,
    kOpLatencyChanged = 2,
    kOpRestartRequest = 3,
    kOpUICodeEnd = 4,
    kOpUICodeBegin = 5,
    kOpNotification = 13,
    kOpHostInformation = 14,
    kOpHostValueA = 15,
    kOpHostValueB = 16,
    kOpHostProperty = 17,
};

// Property ids sent inside a kOpHostProperty record. The count and name ids are asked of a "MAS"
// host alone, and selecting needs the list those two produce.
const uint32_t kPropSidechainCount = 0x8070A000;
const uint32_t kPropSidechainName = 0x8070A001;
const uint32_t kPropSidechainSelect = 0x8070A002;
// Size of the buffer that carries the source index in and the name out.
const uint32_t kSidechainNameSize = 1024;

// Applies one optional bound pair the way the host's size request is
// limited: compared in float, truncated back.
int32_t LimitEditorExtent(int32_t iValue, const checked_value<int>& minimum, const checked_value<int>& maximum)
{
    // The minimum is applied before the maximum, so the maximum wins if the two conflict: 350 with
    // a minimum of 400 and a maximum of 300 first becomes 400, then 300. A bound that isn't valid
    // is skipped.
    float fValue = static_cast<float>(iValue);
    if (minimum.m_bValid)
        fValue = std::max(static_cast<float>(minimum.m_val), fValue);
    if (maximum.m_bValid)
        fValue = std::min(static_cast<float>(maximum.m_val), fValue);
    return static_cast<int32_t>(fValue);
}

} // namespace

void CopyTextToBuffer(char* pDestination, const String& text, uint32_t uCapacity)
{
    // Without this return, capacity - 1 would wrap around to the largest 32-bit number and nothing
    // would be cut.
    if (uCapacity == 0)
        return;
    // Truncate changes the string in place, so it works on a copy. With a capacity of 4, "abcdef"
    // is stored as "abc" and a zero. Bytes of the buffer behind the zero keep their old content.
    String copy = text;
    if (copy.Length() > uCapacity - 1)
        copy.Truncate(uCapacity - 1);
    // Truncate blanks a cut character with zeros; the copy ends at the first.
    const char* pText = copy.CString();
    std::memcpy(pDestination, pText, std::strlen(pText) + 1);
}

// The definition is looked up with the whole name, including any "|" pieces, before the language
// piece is searched for.
PluginCore::PluginCore(WrapperCallback pCallback, void* pUserData, const String& sBundlePath, const String& sName,
                       uint32_t uHostFormat)
    : m_sName(sName),
      m_uLanguage(0),
      m_bLanguageSet(false),
      m_pDefinition(GetPluginDefinition(sName)),
      m_pCallback(pCallback),
      m_pUserData(pUserData),
      m_sBundlePath(sBundlePath),
      m_uHostFormat(uHostFormat),
      m_pThreads(new ThreadController(String("PluginCore")))
{
    std::vector<String> vPieces;
    sName.Split('|', vPieces);
    for (const String& piece : vPieces) {
        if (!piece.StartsWith(String("Lang:"), false))
            continue;
        // Mid(5) skips the five characters of "Lang:". An index of 7 counts as no known language
        // and leaves language 0 with the set flag false.
        int iLanguage = Util::System::GetLanguageIndex(piece.Mid(5));
        if (iLanguage != 7) {
            m_uLanguage = static_cast<uint32_t>(iLanguage);
            m_bLanguageSet = true;
        }
        // The first "Lang:" piece decides even when its language is unknown; a second one is not
        // looked at.
        break;
    }
}

PluginCore::~PluginCore() = default;

bool PluginCore::CompareState(uint32_t, const void*, bool& bEqual, float)
{
    // Returning true says the comparison was carried out, with "not equal" as its answer.
    // Returning false instead would make StateChunkRequest mark the request as failed.
    bEqual = false;
    return true;
}

void PluginCore::PreProcess(int32_t, void*) {}

void PluginCore::PostProcess() {}

void PluginCore::ProcessOffline(uint32_t, void*, void*) {}

bool PluginCore::EditorExtension(int32_t, void*)
{
    return false;
}

int32_t PluginCore::GetWindowSystem()
{
    return kWindowSystemHeadless;
}

String PluginCore::GetHostFormatName(uint32_t uHostFormat)
{
    // The table's own size is the limit, so a code of 12 or more never reads past its end.
    if (uHostFormat >= sizeof(kHostFormatNames) / sizeof(kHostFormatNames[0]))
        return String("");
    return String(kHostFormatNames[uHostFormat]);
}

// --- Requests ---------------------------------------------------------------------

int32_t PluginCore::EditorRequest(void* pRecord)
{
    if (pRecord == nullptr)
        return kResultNoBlock;
    uint32_t uSubType = ReadField<uint32_t>(pRecord, Editor::kSubType);
    switch (uSubType) {
    case 0: {
        bool bOpened = OpenEditor(ReadField<void*>(pRecord, Editor::kParentView),
                                  ReadField<int32_t>(pRecord, Editor::kX), ReadField<int32_t>(pRecord, Editor::kY),
                                  ReadField<int32_t>(pRecord, Editor::kAttributeValue),
                                  ReadField<int32_t>(pRecord, Editor::kAttributeFlag) != 0,
                                  ReadField<int32_t>(pRecord, Editor::kInstrumentation) != 0);
        return bOpened ? kResultOK : kResultEditorFailed;
    }
    case 1:
        CloseEditor(true);
        return kResultOK;
    case 2:
        EditorHookA();
        return kResultOK;
    case 3:
        EditorHookB();
        return kResultOK;
    case 4:
        InvalidateEditor();
        return kResultOK;
    case 5:
        WriteField<int32_t>(pRecord, Editor::kAnswerOut, EditorQuery() ? 1 : 0);
        return kResultOK;
    case 6:
        WriteField<void*>(pRecord, Editor::kViewOut, GetEditorView());
        return kResultOK;
    // Answered with a constant 0, without asking the editor.
    case 7:
        WriteField<int32_t>(pRecord, Editor::kQueryOut, 0);
        return kResultOK;
    case 8:
        SetEditorPosition(ReadField<int32_t>(pRecord, Editor::kX), ReadField<int32_t>(pRecord, Editor::kY));
        return kResultOK;
    case 9:
        SetEditorSize(ReadField<int32_t>(pRecord, Editor::kWidth), ReadField<int32_t>(pRecord, Editor::kHeight));
        return kResultOK;
    // Only calculates: the limited size replaces the requested one in the same two fields and the
    // editor is not resized. Sub-type 9 does the resizing and passes on its size without applying
    // these limits.
    case 10: {
        int32_t iWidth = LimitEditorExtent(ReadField<int32_t>(pRecord, Editor::kWidth),
                                           m_pDefinition->GetMinEditorWidth(), m_pDefinition->GetMaxEditorWidth());
        int32_t iHeight = LimitEditorExtent(ReadField<int32_t>(pRecord, Editor::kHeight),
                                            m_pDefinition->GetMinEditorHeight(), m_pDefinition->GetMaxEditorHeight());
        WriteField<int32_t>(pRecord, Editor::kWidth, iWidth);
        WriteField<int32_t>(pRecord, Editor::kHeight, iHeight);
        return kResultOK;
    }
    case 11:
        WriteField<int32_t>(pRecord, Editor::kWindowSystemOut, GetWindowSystem());
        WriteField<int32_t>(pRecord, Editor::kAnswerOut, 1);
        return kResultOK;
    default:
        return kResultUnsupported;
    }
}

// A state operation that fails still returns kResultOK; the failure is reported in the record's
// kFailed byte. The other return codes are for a null record or an unknown sub-type.
int32_t PluginCore::StateChunkRequest(void* pRecord)
{
    if (pRecord == nullptr)
        return kResultNoBlock;
    uint32_t uSubType = ReadField<uint32_t>(pRecord, State::kSubType);
    // Rejecting unknown sub-types here, before anything else is read, is why the switch below
    // needs no default.
    if (uSubType > State::kLastSubType)
        return kResultUnsupported;
    // The size field works both ways: sub-type 0 writes the needed size into it, while the others
    // read it as the size of the buffer.
    uint32_t uSize = ReadField<uint32_t>(pRecord, State::kSize);
    void* pBuffer = ReadField<void*>(pRecord, State::kBuffer);
    bool bDone = true;
    switch (uSubType) {
    case 0:
        WriteField<uint32_t>(pRecord, State::kSize, GetStateSize());
        break;
    case 1:
        bDone = SaveDefaultState(uSize, pBuffer);
        break;
    case 2:
        bDone = SaveState(uSize, pBuffer);
        break;
    case 3:
        bDone = LoadState(uSize, pBuffer);
        break;
    case 4: {
        bool bEqual = false;
        bDone = CompareState(uSize, pBuffer, bEqual, ReadField<float>(pRecord, State::kTolerance));
        // After a failed comparison the equal field keeps its old content, so it has a meaning
        // only when the failure byte is not set.
        if (bDone)
            WriteField<int32_t>(pRecord, State::kEqual, bEqual ? 1 : 0);
        break;
    }
    }
    // Only a failure is written. On success the byte stays as the wrapper left it, so it must be
    // cleared before the request.
    if (!bDone)
        WriteField<uint8_t>(pRecord, State::kFailed, 1);
    return kResultOK;
}

int32_t PluginCore::DefinitionQuery(void* pRecord)
{
    if (pRecord == nullptr)
        return kResultNoBlock;
    // Used by sub-types 1 to 3 alone; the others ignore it.
    int32_t iIndex = ReadField<int32_t>(pRecord, DefinitionQuery::kIndex);
    switch (ReadField<uint32_t>(pRecord, DefinitionQuery::kSubType)) {
    case 0:
        WriteField<int32_t>(pRecord, DefinitionQuery::kCountOut, m_pDefinition->GetBuiltInItemCount());
        return kResultOK;
    case 1:
        WriteField<int32_t>(pRecord, DefinitionQuery::kNumberOut, m_pDefinition->GetBuiltInItemNumberA(iIndex));
        return kResultOK;
    case 2:
        WriteField<int32_t>(pRecord, DefinitionQuery::kNumberOut, m_pDefinition->GetBuiltInItemNumberB(iIndex));
        return kResultOK;
    case 3: {
        char* pText = ReadField<char*>(pRecord, DefinitionQuery::kTextBuffer);
        unsigned char* pData = ReadField<unsigned char*>(pRecord, DefinitionQuery::kDataBuffer);
        // Both buffers are required, even for an item that turns out to have no data, and nothing
        // is written if either is missing.
        if (pText == nullptr || pData == nullptr)
            return kResultNoBlock;
        String name;
        std::vector<uint8_t> vData;
        m_pDefinition->GetBuiltInItem(iIndex, name, vData);
        // The record carries no capacities: the wrapper sized its buffers
        // for what the definition gives, and exactly that is written.
        std::memcpy(pText, name.CString(), name.Length() + 1);
        // An empty vector may give a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (!vData.empty())
            std::memcpy(pData, vData.data(), vData.size());
        return kResultOK;
    }
    case 4:
        WriteField<int32_t>(pRecord, DefinitionQuery::kNumberOut, m_pDefinition->GetBuiltInNumber());
        return kResultOK;
    case 5: {
        char* pText = ReadField<char*>(pRecord, DefinitionQuery::kTextBuffer);
        if (pText == nullptr)
            return kResultNoBlock;
        String text = m_pDefinition->GetBuiltInText();
        std::memcpy(pText, text.CString(), text.Length() + 1);
        return kResultOK;
    }
    default:
        return kResultUnsupported;
    }
}

int32_t PluginCore::Describe(const void* pInput)
{
    if (pInput == nullptr)
        return kResultNoBlock;
    // The name field may be filled to its last byte, so a local copy is terminated before it is
    // read as a string. The longest usable name is therefore kNameSize - 1 bytes.
    char szName[DescribeInput::kNameSize];
    std::memcpy(szName, FieldAddress(const_cast<void*>(pInput), DescribeInput::kName), sizeof(szName));
    szName[sizeof(szName) - 1] = '\0';
    void* pOut = ReadField<void*>(pInput, DescribeInput::kDescription);
    if (pOut == nullptr)
        return kResultNoBlock;
    const PluginDefinition& def = *GetPluginDefinition(String(szName));

    // The width includes the terminating zero: a field of 64 holds at most 63 bytes of text, and
    // longer text is shortened.
    auto text = [pOut](size_t uOffset, uint32_t uWidth, const String& value) {
        CopyTextToBuffer(reinterpret_cast<char*>(FieldAddress(pOut, uOffset)), value, uWidth);
    };
    // Stores the value in the getter's own type. The assertion stops the build if a getter starts
    // to return a wider type, which would overwrite the next field.
    auto number = [pOut](size_t uOffset, auto value) {
        static_assert(sizeof(value) == 4, "description numbers are 32-bit");
        WriteField(pOut, uOffset, value);
    };
    // A flag takes four bytes in the record, not the single byte of a bool.
    auto flag = [pOut](size_t uOffset, bool bValue) { WriteField<int32_t>(pOut, uOffset, bValue ? 1 : 0); };
    auto bytes16 = [pOut](size_t uOffset, const uint8_t* pBytes) {
        std::memcpy(FieldAddress(pOut, uOffset), pBytes, 16);
    };

    // The fields follow each other without gaps, each offset being the previous one plus its
    // width: 64 + 256 = 320, 320 + 256 = 576. The last text starts at 5588 and ends at 6612, so
    // the output needs at least that many bytes. Changing one width moves every later field and
    // breaks the layout for whoever reads it.
    text(0, 64, def.GetMakerName());
    text(64, 256, def.GetMakerCompanyName());
    text(320, 256, def.GetBundleIdPrefix());
    text(576, 64, def.GetShortName());
    text(640, 64, def.GetProductName());
    text(704, 256, def.GetFullName());
    text(960, 64, def.GetVersionText());
    number(1024, def.GetVersionNumber());
    number(1028, def.GetBuildNumber());
    number(1032, def.GetProductNumber());
    number(1036, def.GetStateFormatVersion());
    flag(1040, def.GetCapabilityFlag1());
    flag(1044, def.GetCapabilityFlag2());
    flag(1048, def.GetCapabilityFlag3());
    flag(1052, def.GetCapabilityFlag4());
    number(1056, def.GetModeNumber1());
    // The record's order differs from the getters' numbering here: number 3 comes before number 2.
    number(1060, def.GetModeNumber3());
    number(1064, def.GetModeNumber2());
    flag(1068, def.GetCapabilityFlag5());
    flag(1072, def.GetCapabilityFlag6());
    flag(1076, def.GetCapabilityFlag7());
    flag(1080, def.GetCapabilityFlag8());
    flag(1084, def.GetCapabilityFlag9());
    flag(1088, def.GetCapabilityFlag10());
    flag(1092, def.GetCapabilityFlag11());
    flag(1096, def.GetCapabilityFlag12());
    flag(1100, def.GetCapabilityFlag13());
    flag(1104, def.GetCapabilityFlag14());
    number(1108, def.GetEditorWidth());
    number(1112, def.GetEditorHeight());
    text(1116, 1024, def.GetHelpPathOverride());
    number(2140, def.GetHelpNumber());
    text(2144, 64, def.GetProductIdentifier());
    number(2208, def.GetClassIdNumber());
    // Raw bytes, copied whole and without a terminating zero.
    bytes16(2212, def.GetClassId1());
    bytes16(2228, def.GetClassId2());
    bytes16(2244, def.GetClassId3());
    number(2260, def.GetProductCode());
    number(2264, def.GetProductCodeNumber());
    text(2268, 1024, def.GetMakerNameVariants());
    number(3292, def.GetMakerCode());
    text(3296, 1024, def.GetFullNameCopy());
    text(4320, 1024, def.GetSecondProductText());
    number(5344, def.GetShortProductCode());
    number(5348, def.GetShortProductCodeNumber());
    // Host flag 1 is stored fourth, after 2, 3 and 4; sorting these lines by number and giving
    // them new offsets would swap meanings.
    flag(5352, def.GetHostFlag2());
    flag(5356, def.GetHostFlag3());
    flag(5360, def.GetHostFlag4());
    flag(5364, def.GetHostFlag1());
    flag(5368, def.GetHostFlag5());
    text(5372, 64, def.GetProductText3());
    text(5436, 64, def.GetProductText4());
    number(5500, def.GetAudioUnitType());
    number(5504, def.GetAudioUnitMakerCode());
    number(5508, def.GetAudioUnitSubtype());
    text(5512, 64, def.GetProductNameWithVersion());
    number(5576, def.GetFormatMakerCode());
    number(5580, def.GetFormatProductCode());
    number(5584, def.GetFormatNumber());
    text(5588, 1024, def.GetMapFilePath());
    return kResultOK;
}

// --- Wrapper calls -------------------------------------------------------------------

int32_t PluginCore::CallWrapperOperation(uint32_t uOperation, uint32_t uThreadArgument, void* pRecord)
{
    // A wrapper that gave no callback answers every call with a failure.
    if (m_pCallback == nullptr)
        return -1;
    // The records passed in are mostly locals of the calling method, so their memory is valid only
    // until the callback returns. Answers come back through the same pointer.
    return m_pCallback(kMagic, uOperation, uThreadArgument, m_pUserData, pRecord);
}

void PluginCore::SendParamGesture(int32_t iKind, uint32_t uIndex, float fValue)
{
    // Twelve bytes: the kind at 0, the parameter index at 4 and the value at 8. The wrapper's
    // result is ignored.
    unsigned char record[12];
    WriteField<int32_t>(record, 0, iKind);
    WriteField<uint32_t>(record, 4, uIndex);
    WriteField<float>(record, 8, fValue);
    CallWrapperOperation(kOpParamGesture, 1, record);
}

void PluginCore::SendLatencyChanged(uint32_t uThreadIndex, int32_t iLatency)
{
    CallWrapperOperation(kOpLatencyChanged, uThreadIndex, &iLatency);
}

void PluginCore::SendRestartRequest()
{
    CallWrapperOperation(kOpRestartRequest, 1, nullptr);
}

void PluginCore::SendUICodeEnd()
{
    CallWrapperOperation(kOpUICodeEnd, 1, nullptr);
}

void PluginCore::SendUICodeBegin()
{
    CallWrapperOperation(kOpUICodeBegin, 1, nullptr);
}

void PluginCore::SendNotification(bool bFlag, uint8_t uValue)
{
    // Here the argument that carries a thread index in other operations carries the flag instead.
    CallWrapperOperation(kOpNotification, bFlag ? 1 : 0, &uValue);
}

void PluginCore::QueryHostInformation()
{
    int32_t values[3] = {0, 0, 0};
    if (CallWrapperOperation(kOpHostInformation, 0, values) == 0) {
        // Only exactly 1 counts as true; a 2 would be stored as false.
        m_bHostInfoFlag = values[0] == 1;
        m_iHostInfoB = values[1];
        m_iHostInfoC = values[2];
    } else {
        // Resetting the three values keeps the answers of an earlier successful query from being
        // taken for current ones.
        m_bHostInfoFlag = false;
        m_iHostInfoB = 0;
        m_iHostInfoC = 0;
    }
}

float PluginCore::QueryHostValue(uint32_t uOperation)
{
    float fValue = 0.0f;
    // Returns a literal 0 rather than fValue, which the wrapper may have written to before it
    // failed.
    if (CallWrapperOperation(uOperation, 1, &fValue) != 0)
        return 0.0f;
    return fValue;
}

float PluginCore::QueryHostValueA()
{
    return QueryHostValue(kOpHostValueA);
}

float PluginCore::QueryHostValueB()
{
    return QueryHostValue(kOpHostValueB);
}

int32_t PluginCore::CallWrapper(uint32_t uThreadIndex, uint32_t uPropertyId, uint32_t uSize, void* pData)
{
    // The pointer starts at byte 8. Where pointers have 4 bytes, bytes 12 to 15 keep the zeros
    // from the initializer instead of random stack content.
    unsigned char record[16] = {};
    WriteField<uint32_t>(record, 0, uPropertyId);
    WriteField<uint32_t>(record, 4, uSize);
    WriteField<void*>(record, 8, pData);
    return CallWrapperOperation(kOpHostProperty, uThreadIndex, record);
}

bool PluginCore::GetHostSidechainSources(std::vector<String>& vNames)
{
    // Both lists are emptied before the host check, so after a call that fails early no source of
    // an older list can still be selected.
    vNames.clear();
    m_vSidechainSources.clear();
    if (!IsMASHost())
        return false;
    uint32_t uCount = 0;
    if (CallWrapper(1, kPropSidechainCount, sizeof(uCount), &uCount) != 0)
        return false;
    // Names are stored in index order, so a position in the list equals the host's index. If the
    // call for index 2 fails, sources 0 and 1 remain selectable although the method returns false.
    for (uint32_t uIndex = 0; uIndex < uCount; ++uIndex) {
        // Zeroed anew on each pass, so a short name isn't followed by the rest of a longer one
        // before it. The first four bytes tell the wrapper which source is meant.
        char data[kSidechainNameSize] = {};
        WriteField<uint32_t>(data, 0, uIndex);
        if (CallWrapper(1, kPropSidechainName, kSidechainNameSize, data) != 0)
            return false;
        // Bounded read: a name without its terminating zero stops at the end.
        String name(data, static_cast<int>(kSidechainNameSize));
        m_vSidechainSources.push_back(name);
        vNames.push_back(name);
    }
    return true;
}

// An unknown name returns false without calling the wrapper. If two sources share a name, the
// first one is selected.
bool PluginCore::SelectHostSidechainSource(const String& name)
{
    auto found = std::find(m_vSidechainSources.begin(), m_vSidechainSources.end(), name);
    if (found == m_vSidechainSources.end())
        return false;
    // The distance from the start of the list is the index the host expects: with "Kick" and
    // "Bass" listed, "Bass" sends 1.
    uint32_t uIndex = static_cast<uint32_t>(found - m_vSidechainSources.begin());
    return CallWrapper(1, kPropSidechainSelect, sizeof(uIndex), &uIndex) == 0;
}
