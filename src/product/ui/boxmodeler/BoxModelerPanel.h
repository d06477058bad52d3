#pragma once

#include "base/Path.h"
#include "base/String.h"
#include "product/ui/editor/PanelBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Controller {
class FloatParam;
}
namespace DSP {
namespace BoxModelsLoader {
class BoxModelsLoader;
}
namespace Meter {
namespace SpectrumMeter {
class NimbrelSpectrum;
}
} // namespace Meter
namespace ScrallElements {
namespace BoxModeler {
class BoxModeler;
}
} // namespace ScrallElements
} // namespace DSP

namespace UI {

class ButtonGroup;
class CategoriesListBox;
class FreqScale;
class MagScale;
class MultiText;
class NimbrelSpectrumUI;
class OrvaneProperOnOffButton;
class OrvaneProperPushButton;
class OrvaneProperSliderGroup;
class PixmapButton;
class PushButton;
class Text;

namespace Panel {

// The cabinet modeler's panel: output, mix, width and separation, the mic
// type, bypass and solo, the impulse library as a two-level list with the
// loaded impulse's name line, "Load..." and "Add to Lib" for the user's own
// files, the delete button of the user library and a mini spectrum. Every
// load goes through the element, and the controls follow its
// impulse-changed signal. UI thread only.
class BoxModeler : public Base {
public:
    static const unsigned kNoCategory = 999;
    static const unsigned kMicCount = 3;
    static const char* const kMicNames[kMicCount];

    BoxModeler(Frame* pFrame, Window* pParent, Dialog::OptionsDialogAccess* pOptions, HistoryWindow* pHistory,
               PulseOverlayTimer* pPulseTimer);
    ~BoxModeler() override;

    // Impulse chooser: list, name line, warning and buttons follow the
    // element's impulse.
    void UpdateFromImpulse();
    void OnCategoryChosen(unsigned uCategory);
    void OnModelChosen(unsigned uModel);
    void OnListShiftClick();
    void OnListOptionClick();
    void LoadImpulseFile(const FilePath& path);
    void OnLibraryRescanned();
    void OnTruncatedImpulseClicked();

    // The user's own files and the user library ("Imported/").
    void OnLoadImpulse();
    void OnAddToLibrary();
    void OnDeleteImpulse();

    void OnMicButtonChosen(unsigned uIndex);
    void OnMicTypeChanged();

    // Panel hooks.
    void OnShow() override;
    void OnHide() override;
    void OnPaletteChanged() override;
    void OnTick() override;
    void ResetModule() override;
    void SetIndicatorMode(unsigned uMode) override;
    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    void CollectMoreFocusWindows(std::vector<Window*>& vWindows) override;
    Controller::BoolParam* GetBypassParam() override;
    Controller::BoolParam* GetSoloMuteParam() override;
    void SetSoloParam(Controller::BoolParam* pParam) override;
    void UpdateMeters() override;
    void FillContextMenu(Menu* pMenu) override;

    FolderPath GetLibraryFolder() const;

    CategoriesListBox* GetModelList() const { return m_pModelList; }
    Text* GetImpulseName() const { return m_pImpulseName; }
    PushButton* GetDeleteButton() const { return m_pDeleteButton; }
    PixmapButton* GetTruncatedButton() const { return m_pTruncatedButton; }
    OrvaneProperPushButton* GetPushButton(unsigned uIndex) const;
    OrvaneProperOnOffButton* GetOnOffButton(unsigned uIndex) const;
    OrvaneProperSliderGroup* GetSliderGroup(unsigned uIndex) const;
    NimbrelSpectrumUI* GetSpectrum() const { return m_pSpectrum; }
    unsigned GetCategory() const { return m_uCategory; }
    unsigned GetLoadedCategory() const { return m_uLoadedCategory; }
    const FilePath& GetPreviousImpulsePath() const { return m_PreviousImpulsePath; }

    // Runs after each block the library copy wrote; a throw there fails the
    // copy as a failing write would (the tests' fault injection).
    std::function<void()> m_fnCopyBlockWritten;

private:
    void CreateSpectrum();
    void CreateSliders();
    void CreateButtons();
    void CreateListAndTexts();
    // The library's categories in one fill, however many the impulse folder
    // holds; those past "None" and "File" lead on to their models.
    void FillCategoryList();
    // The category's models in one fill, the missing ones highlighted.
    void FillModelList(unsigned uCategory);
    void ConnectSignals();
    void SetDecorations();
    // The element's load; a file it cannot read becomes "File Read Error"
    // and false, with the element's impulse as it was.
    bool PostLoad(const FilePath& path);
    void PushStep(const String& text);
    void ShowError(const String& title, const String& text);
    // Copies source to destination (uFirstNumber 0: replacing its file, if
    // any) or to the first free of "NAME N.EXT" from N = uFirstNumber on;
    // destination is then the name taken. False after telling the user.
    bool CopyIntoLibrary(const FilePath& source, FilePath& destination, unsigned uFirstNumber);
    void* GetAlertParent() const;
    void SetAsEdit(Controller::FloatParam* pParam, float fValue);
    void SetMicTypeAsEdit(unsigned uValue);

    DSP::ScrallElements::BoxModeler::BoxModeler* m_pBoxModeler = nullptr;
    DSP::BoxModelsLoader::BoxModelsLoader* m_pModelsLoader = nullptr;
    std::vector<std::shared_ptr<OrvaneProperSliderGroup>> m_vSliderGroups;
    CategoriesListBox* m_pModelList = nullptr;
    PushButton* m_pDeleteButton = nullptr;
    unsigned m_uCategory = kNoCategory;
    unsigned m_uLoadedCategory = kNoCategory;
    Text* m_pDescriptionLabel = nullptr;
    MultiText* m_pDescriptionText = nullptr;
    Text* m_pMicLabel = nullptr;
    Text* m_pImpulseName = nullptr;
    ButtonGroup* m_pMicButtons = nullptr;
    std::vector<OrvaneProperPushButton*> m_vPushButtons;
    std::vector<OrvaneProperOnOffButton*> m_vOnOffButtons;
    PixmapButton* m_pTruncatedButton = nullptr;
    FilePath m_PreviousImpulsePath;
    std::unique_ptr<FreqScale> m_pFreqScale;
    std::unique_ptr<MagScale> m_pMagScale;
    NimbrelSpectrumUI* m_pSpectrum = nullptr;
    DSP::Meter::SpectrumMeter::NimbrelSpectrum* m_pSpectrumElement = nullptr;
    std::vector<Text*> m_vEndLabels;
};

} // namespace Panel
} // namespace UI
