#pragma once

#include "base/ConfigFile.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <memory>

namespace Controller {
class BoolParamConfigFile;
}

namespace UI {

class Design;
class HorizontalPanes;
class ScrollView;
class Text;
class WindowTreeView;

namespace DesignPanel {

class CheckBox;
class ComboBox;
class Style;

// The design panel's left pane: a combo box that creates a child window of
// the chosen type in the one selected window, and the window tree of the
// first selected window. UI thread only.
class LeftPane : public Window {
public:
    LeftPane(Frame* pFrame, Window* pParent, const String& name, Design* pDesign, const Style* pStyle);

    void OnRectChanged() override;
    ComboBox* GetComboBox() const { return m_pComboBox; }
    WindowTreeView* GetTreeView() const { return m_pTreeView; }

private:
    void OnSelectionChanged();
    void OnTypeChosen();

    Design* m_pDesign;
    ComboBox* m_pComboBox;
    WindowTreeView* m_pTreeView;
};

// The inspector of one edited Frame's design mode, in a host window of its
// own: the selected window's name, its properties as editable rows, its
// family as a tree, window creation by type, and a check box that keeps
// design mode on while the panel is shown. Every design change rebuilds
// the rows. UI thread only.
class DesignPanel : public Window {
public:
    DesignPanel(Frame* pFrame, Window* pParent, const String& name, Design* pDesign, Util::ConfigFile* pSettings);
    ~DesignPanel() override;

    void OnRectChanged() override;
    void OnTimer(unsigned uTimerId) override;

    Text* GetTitle() const { return m_pTitle; }
    ScrollView* GetPropertiesList() const { return m_pList; }
    LeftPane* GetLeftPane() const { return m_pLeftPane; }
    HorizontalPanes* GetPanes() const { return m_pPanes; }

private:
    void RebuildRows();
    void UpdateForce();
    void Layout();

    Design* m_pDesign;
    std::unique_ptr<Style> m_pStyle;
    Util::ConfigFileValue<float> m_splitterPosition;
    Controller::BoolParamConfigFile* m_pForceEnable;
    CheckBox* m_pCheckBox;
    Text* m_pTitle;
    LeftPane* m_pLeftPane;
    ScrollView* m_pList;
    HorizontalPanes* m_pPanes;
    Window* m_pBackground;
    uint32_t m_uTimer = 0;
    // Connected, tracked by the window whose rows are shown, while it lives.
    Signal<> m_rowsWatch;
    Connection m_rowsAlive;
};

} // namespace DesignPanel
} // namespace UI
