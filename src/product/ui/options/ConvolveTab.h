#pragma once

#include "product/ui/options/OptionTab.h"

class FolderPath;

namespace DSP {
namespace BoxModelsLoader {
class BoxModelsLoader;
}
} // namespace DSP

namespace UI {
namespace Dialog {
namespace OptionTab {

// The box modeler's options: the impulse folder, chosen or revealed here,
// and the longest impulse loaded. The folder is the impulse library's own
// preference and takes effect when chosen: neither Cancel nor Reset undoes
// it. UI thread only.
class Convolve : public Base {
public:
    Convolve(Frame* pFrame, Window* pParent);

    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    std::vector<BoundParam> GetBoundParams() override;

    // The folder chooser, then the library and the text; a cancelled choice
    // or a path that is no readable folder changes nothing.
    void onChangeFolder();
    void onShowFolder();
    // False, and nothing changes, unless the path is a folder we may list.
    bool SetImpulseFolder(const FolderPath& folder);
    Text* GetFolderText() const { return m_pFolderText; }

private:
    DSP::Element* m_pBoxModeler;
    DSP::BoxModelsLoader::BoxModelsLoader* m_pLoader;
    Text* m_pFolderText;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
