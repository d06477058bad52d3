#include "product/dsp/PresetRequests.h"

#include "base/Exception.h"
#include "base/Path.h"
#include "base/String.h"
#include "dsp/framework/DSPSetImpl.h"
#include "presets/PresetFile.h"
#include "presets/PresetHub.h"

#include <cstring>
#include <memory>

namespace DSP {

namespace {

// Cut at the buffer's end without splitting a character.
void SetMessage(PresetRequestRecord& record, String sMessage)
{
    if (!record.m_pMessage || record.m_uMessageSize == 0)
        return;
    sMessage.Truncate(record.m_uMessageSize - 1);
    std::memcpy(record.m_pMessage, sMessage.CString(), sMessage.Length());
    record.m_pMessage[sMessage.Length()] = '\0';
}

bool Refuse(PresetRequestRecord& record, const String& sMessage)
{
    SetMessage(record, sMessage);
    return false;
}

// The path of a request; false when it has none.
bool ReadPath(const PresetRequestRecord& record, String& sPath)
{
    if (!record.m_pPath || record.m_pPath[0] == '\0')
        return false;
    sPath = String(record.m_pPath);
    return true;
}

String Joined(const char* pFirst, const String& sSecond)
{
    String sText(pFirst);
    sText.Append(sSecond);
    return sText;
}

} // namespace

bool PresetRequests::IsRequest(uint32_t uKind)
{
    return uKind == PresetRequest::kApplyFile || uKind == PresetRequest::kSaveFile || uKind == PresetRequest::kStatus;
}

bool PresetRequests::Run(uint32_t uKind, PresetRequestRecord& record, Preset::PresetHub& hub, DSPSetBase& set)
{
    SetMessage(record, String(""));
    switch (uKind) {
    case PresetRequest::kApplyFile:
        return ApplyFile(record, hub, set);
    case PresetRequest::kSaveFile:
        return SaveFile(record, set);
    case PresetRequest::kStatus:
        if (hub.IsApplyWaiting())
            record.m_uStatus = PresetRequest::kWaiting;
        else if (m_bRequested && m_uApplied == m_uAppliedAtRequest)
            record.m_uStatus = PresetRequest::kNotApplied;
        else
            record.m_uStatus = PresetRequest::kIdle;
        return true;
    }
    return false;
}

// As choosing the file in the preset window: the categories the file
// enables take its values, the others keep the current settings.
bool PresetRequests::ApplyFile(PresetRequestRecord& record, Preset::PresetHub& hub, DSPSetBase& set)
{
    String sPath;
    if (!ReadPath(record, sPath))
        return Refuse(record, String("No preset file was named."));
    Preset::PresetDSPInterfaceBase* pInterface = set.GetPresetInterface();
    if (!pInterface)
        return Refuse(record, String("The plug-in has no settings to apply a preset to yet."));
    // Read afresh: the file may have changed since an earlier request.
    hub.ForgetPreset(sPath);
    String sReason;
    const std::shared_ptr<Preset::PresetFile> pPreset = hub.GetPreset(sPath, &sReason);
    if (!pPreset)
        return Refuse(record, Joined("The preset file can't be read: ", sReason));

    hub.SelectPreset(sPath, pPreset);
    Preset::PresetData working = pInterface->CaptureCurrent();
    working.m_categories = pPreset->GetData().m_categories;
    m_bRequested = true;
    m_uAppliedAtRequest = m_uApplied;
    hub.ApplyPreset(pPreset, pPreset->MergeInto(working, Preset::MergeFilterSource));
    return true;
}

// As adding a preset in the window: the current settings with every
// category enabled.
bool PresetRequests::SaveFile(PresetRequestRecord& record, DSPSetBase& set)
{
    String sPath;
    if (!ReadPath(record, sPath))
        return Refuse(record, String("No preset file was named."));
    Preset::PresetDSPInterfaceBase* pInterface = set.GetPresetInterface();
    if (!pInterface)
        return Refuse(record, String("The plug-in has no settings to save yet."));
    Preset::PresetData data = pInterface->CaptureCurrent();
    data.m_categories = Preset::GetAllCategories();

    Preset::PresetFile file(m_pPlugin);
    // Nobody can be asked; a file of another kind stays as it is.
    bool bAsked = false;
    file.SetYesNoQuestion([&bAsked](const String&, const String&) {
        bAsked = true;
        return false;
    });
    try {
        file.SaveAs(FilePath(sPath), data, true);
    } catch (const ::Exception::Base& error) {
        return Refuse(record, Joined("The preset file can't be written: ", error.GetMessage()));
    }
    if (bAsked)
        return Refuse(record, String("The file is not a preset of this plug-in; it was not overwritten."));
    return true;
}

} // namespace DSP
