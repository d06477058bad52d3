#include "ui/core/LayoutFile.h"

#include "base/Exception.h"
#include "base/File.h"
#include "base/PropertyTypeRegistry.h"
#include "base/ResourceManager.h"
#include "base/XmlParse.h"
#include "platform/OutputFile.h"
#include "ui/core/Canvas.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/DialogBase.h"
#include "ui/core/Frame.h"
#include "ui/core/Window.h"
#include "ui/core/WindowFactory.h"

#include <tinyxml.h>

#include <new>
#include <string>
#include <vector>

namespace UI {
namespace LayoutFile {

namespace {

const char* const kRootFormat = "%1-%2";
const char* const kRootBase = "HvCanvasLayout";
const int kFormatVersion = 1;
// Deeper nesting than any editor has is refused rather than recursed into.
const int kMaxDepth = 200;

String RootName()
{
    return String(kRootFormat).Arg(kRootBase).Arg(kFormatVersion);
}

bool IsDialog(const Window* pWindow)
{
    return dynamic_cast<const Dialog::Base*>(pWindow) != nullptr;
}

String Attribute(const TiXmlElement* pElement, const char* pName)
{
    const char* pValue = pElement->Attribute(pName);
    return pValue ? String(pValue) : String();
}

void SetIntAttribute(TiXmlElement* pElement, const char* pName, int nValue)
{
    pElement->SetAttribute(pName, String("%1").Arg(nValue).CString());
}

void WriteGeometry(TiXmlElement* pElement, const Window* pWindow)
{
    const Rect& rect = pWindow->GetRect();
    SetIntAttribute(pElement, "X", rect.left);
    SetIntAttribute(pElement, "Y", rect.top);
    SetIntAttribute(pElement, "Width", rect.right - rect.left + 1);
    SetIntAttribute(pElement, "Height", rect.bottom - rect.top + 1);
}

void WriteMetrics(TiXmlElement* pElement, const Window* pWindow)
{
    for (unsigned u = 0; u < pWindow->GetMetricCount(); ++u)
        SetIntAttribute(pElement, String("Metric%1").Arg(u).CString(), pWindow->GetMetric(u));
}

void WriteProperties(TiXmlElement* pElement, Frame* pFrame, const Window* pWindow)
{
    std::vector<Util::PropertyTypeRegistry::PropertyText> vProperties;
    pFrame->GetCanvas()->GetPropertyTypes().GetAll(*pWindow, vProperties);
    for (const auto& property : vProperties) {
        const String& name = std::get<0>(property);
        const String& type = std::get<1>(property);
        if (name.IsEmpty() || type.IsEmpty())
            continue;
        TiXmlElement* pProperty = new TiXmlElement("Property");
        pProperty->SetAttribute("Name", name.CString());
        pProperty->SetAttribute("Type", type.CString());
        pProperty->SetAttribute("Value", std::get<2>(property).CString());
        pElement->LinkEndChild(pProperty);
    }
}

void WriteWindow(Frame* pFrame, Window* pWindow, TiXmlElement* pParent, bool bTopLevel)
{
    const int nMode = pWindow->GetLayoutMode();
    bool bFull;
    if (bTopLevel)
        bFull = true;
    else if (nMode == 4)
        bFull = false;
    else if (dynamic_cast<const LayoutFullControl*>(pWindow))
        bFull = true;
    else
        bFull = nMode == 1 || nMode == 2 || nMode == 3 || nMode == 5;

    checked_value<String> typeName;
    if (bFull && nMode == 5) {
        typeName = pFrame->GetCanvas()->GetWindowFactory().GetTypeName(pWindow);
        // A created window the factory cannot name could not be made again
        // from the file: neither it nor its subtree is written.
        if (!typeName.m_bValid)
            return;
    }
    TiXmlElement* pElement = new TiXmlElement(bFull && nMode == 5 ? "NewChild" : "Child");
    pElement->SetAttribute("Name", pWindow->GetName().CString());
    if (bFull) {
        if (nMode == 5)
            pElement->SetAttribute("Type", typeName.m_val.CString());
        WriteGeometry(pElement, pWindow);
        if (nMode != 3) {
            WriteMetrics(pElement, pWindow);
            WriteProperties(pElement, pFrame, pWindow);
        }
    }
    pParent->LinkEndChild(pElement);
    if (nMode != 3 && nMode != 4) {
        for (unsigned u = 0; u < pWindow->GetChildCount(); ++u) {
            Window* pChild = pWindow->GetChild(u);
            if (pChild && !IsDialog(pChild))
                WriteWindow(pFrame, pChild, pElement, false);
        }
    }
    const char* pX = pElement->Attribute("X");
    if ((!pX || !*pX) && !pElement->FirstChildElement())
        pParent->RemoveChild(pElement);
}

bool SaveDocument(const TiXmlDocument& document, const FilePath& path)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Through the output writer: where a link points, so that a linked
    // layout stays linked, and never through a name planted beside it.
    Platform::OutputFile output;
    std::string error;
    return output.Open(path.ToString().CString(), error) && output.Write(printer.CStr(), printer.Size()) &&
           output.Commit(error);
}

FilePath MakePath(const FolderPath& folder, const String& fileName)
{
    return folder.IsEmpty() ? FilePath(fileName) : folder + fileName;
}

int ParseInt(const TiXmlElement* pElement, const char* pName)
{
    const checked_value<int> value = Attribute(pElement, pName).ToInt(10);
    return value.m_bValid ? value.m_val : 0;
}

void ReadGeometry(Window* pWindow, const TiXmlElement* pElement)
{
    pWindow->SetRect(ParseInt(pElement, "X"), ParseInt(pElement, "Y"), ParseInt(pElement, "Width"),
                     ParseInt(pElement, "Height"));
    pWindow->SetLayoutRect(pWindow->GetRect());
}

void ReadMetrics(Window* pWindow, const TiXmlElement* pElement)
{
    for (unsigned u = 0;; ++u) {
        const String text = Attribute(pElement, String("Metric%1").Arg(u).CString());
        if (text.IsEmpty())
            return;
        const checked_value<int> value = text.ToInt(10);
        if (!value.m_bValid)
            return;
        pWindow->SetMetric(u, value.m_val, true);
    }
}

void ApplyProperty(Frame* pFrame, Window* pWindow, const TiXmlElement* pElement)
{
    if (String(pElement->Value()) != "Property")
        return;
    const String type = Attribute(pElement, "Type");
    const String name = Attribute(pElement, "Name");
    if (type.IsEmpty() || name.IsEmpty())
        return;
    pFrame->GetCanvas()->GetPropertyTypes().SetFromString(*pWindow, name, type, Attribute(pElement, "Value"));
}

bool HasX(const TiXmlElement* pElement)
{
    const char* pX = pElement->Attribute("X");
    return pX && *pX;
}

void ReadWindow(Frame* pFrame, Window* pParent, const TiXmlElement* pElement, int nDepth)
{
    if (nDepth > kMaxDepth)
        return;
    String name = Attribute(pElement, "Name");
    if (name.IsEmpty()) {
        const TiXmlNode* pFirst = pElement->FirstChild();
        const TiXmlText* pText = pFirst ? pFirst->ToText() : nullptr;
        if (!pText || !pText->Value())
            return;
        name = pText->Value();
    }
    Window* pWindow = nullptr;
    if (String(pElement->Value()) == "Child") {
        pWindow = pParent ? pParent->FindChild(name) : pFrame->FindTopLevelWindow(name);
    } else {
        const String type = Attribute(pElement, "Type");
        if (type.IsEmpty())
            return;
        pWindow = pFrame->GetCanvas()->GetWindowFactory().Create(type, pFrame, pParent, name);
        if (pWindow)
            pWindow->SetLayoutMode(5);
    }
    if (!pWindow)
        return;
    if (HasX(pElement)) {
        ReadGeometry(pWindow, pElement);
        ReadMetrics(pWindow, pElement);
    }
    std::vector<const TiXmlElement*> vProperties;
    for (const TiXmlElement* pChild = pElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
        const String childName(pChild->Value());
        if (childName == "Child" || childName == "NewChild")
            ReadWindow(pFrame, pWindow, pChild, nDepth + 1);
        else if (childName == "Property")
            vProperties.push_back(pChild);
    }
    // A window's own properties come after its children were laid out.
    for (const TiXmlElement* pProperty : vProperties)
        ApplyProperty(pFrame, pWindow, pProperty);
}

bool Apply(const TiXmlDocument& document, Frame* pFrame, Window* pWindow)
{
    const TiXmlElement* pRoot = document.FirstChildElement();
    if (!pRoot || String(pRoot->Value()) != RootName())
        return false;
    if (pWindow) {
        ReadMetrics(pWindow, pRoot);
        if (HasX(pRoot))
            ReadGeometry(pWindow, pRoot);
    }
    for (const TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
        const String childName(pChild->Value());
        if (childName == "Child" || childName == "NewChild")
            ReadWindow(pFrame, pWindow, pChild, 1);
        // The Frame form has no window for a property of the root.
        else if (childName == "Property" && pWindow)
            ApplyProperty(pFrame, pWindow, pChild);
    }
    return true;
}

} // namespace

String MakeFileName(const String& layoutFolder, const String& layoutName)
{
    return String("%3/%4").Arg(layoutFolder).Arg(layoutName + ".layout");
}

bool Write(const FolderPath& folder, const String& fileName, Frame* pFrame, Window* pWindow, bool bWithGeometry)
{
    if (!pFrame)
        return false;
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", "yes"));
    TiXmlElement* pRoot = new TiXmlElement(RootName().CString());
    document.LinkEndChild(pRoot);
    std::vector<Window*> vWindows;
    if (pWindow) {
        if (bWithGeometry && pWindow->GetLayoutMode() != 3)
            WriteGeometry(pRoot, pWindow);
        WriteMetrics(pRoot, pWindow);
        WriteProperties(pRoot, pFrame, pWindow);
        for (unsigned u = 0; u < pWindow->GetChildCount(); ++u) {
            if (Window* pChild = pWindow->GetChild(u))
                vWindows.push_back(pChild);
        }
    } else {
        for (uint32_t u = 0; u < pFrame->GetTopLevelWindowCount(); ++u)
            vWindows.push_back(pFrame->GetTopLevelWindow(u));
    }
    for (Window* pListed : vWindows) {
        if (!IsDialog(pListed) && pListed->GetLayoutMode() != 4)
            WriteWindow(pFrame, pListed, pRoot, true);
    }
    return SaveDocument(document, MakePath(folder, fileName));
}

bool ReadFromText(const char* pText, size_t uSize, Frame* pFrame, Window* pWindow)
{
    if (!pText || uSize == 0 || !pFrame)
        return false;
    // TinyXML reads up to a terminating zero.
    const std::string text(pText, uSize);
    TiXmlDocument document;
    std::string sError;
    if (!Util::ParseXml(document, text.c_str(), sError))
        return false;
    return Apply(document, pFrame, pWindow);
}

bool Read(const FolderPath& folder, const String& fileName, Frame* pFrame, Window* pWindow)
{
    try {
        if (!folder.IsEmpty()) {
            Util::File file(folder + fileName);
            if (file.Exists()) {
                file.Open(Util::File::kOpenRead);
                const std::vector<unsigned char> data = file.ReadRemaining(kMaxFileSize);
                file.Close();
                return ReadFromText(reinterpret_cast<const char*>(data.data()), data.size(), pFrame, pWindow);
            }
        }
        const Util::ResourceManager::Resource resource =
            Util::ResourceManager::GetInstance().GetResource(fileName, kMaxFileSize);
        return ReadFromText(reinterpret_cast<const char*>(resource.first), resource.second, pFrame, pWindow);
    } catch (const Util::Exception::FileIO&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

} // namespace LayoutFile
} // namespace UI
