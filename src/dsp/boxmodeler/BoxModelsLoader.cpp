#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/File.h"

namespace DSP {
namespace BoxModelsLoader {

namespace {

const char* const kImpulseExtensions[] = {".scrallbox", ".wav", ".aif", ".aiff"};
const char* const kMicSuffixes[] = {"-dynamic", "-condenser", "-ribbon"};
const char* const kNoneLabel = "<None>";
const char* const kNoFileLabel = "<File: None>";
const char* const kImpulseFolderKey = "ImpulseFolder";

const ModelInfo kEmptyModel{};

bool FileExists(const FilePath& path)
{
    return Util::File(path).Exists();
}

} // namespace

BoxModelsLoader::BoxModelsLoader(Util::ConfigFile& preferences) : m_preferences(preferences)
{
    m_categories.push_back(MakeFixedCategory(kNoneLabel));
    m_categories.push_back(MakeFixedCategory(kNoFileLabel));
    m_defaultImpulseFolder = Util::Dir::GetDocumentsFolder() + String("Halvorn/Scrall 2/Impulses");
    RescanImpulseFolder();
}

std::shared_ptr<CategoryInfo> BoxModelsLoader::MakeFixedCategory(const char* pLabel)
{
    auto pCategory = std::make_shared<CategoryInfo>();
    pCategory->m_strName = pLabel;
    ModelInfo model = kEmptyModel;
    model.m_strName = pLabel;
    pCategory->m_models.push_back(model);
    pCategory->m_modelNames.push_back(String(pLabel));
    return pCategory;
}

String BoxModelsLoader::GetImpulseFolder() const
{
    FolderPath folder(m_preferences.GetString(String(kImpulseFolderKey), m_defaultImpulseFolder.ToString()));
    if (Util::Dir::Exists(folder))
        return folder.ToString();
    return m_defaultImpulseFolder.ToString();
}

void BoxModelsLoader::SetImpulseFolder(const String& sFolder)
{
    m_preferences.SetString(String(kImpulseFolderKey), sFolder);
    RescanImpulseFolder();
}

void BoxModelsLoader::RescanImpulseFolder()
{
    m_categories.resize(2);
    const String sFolder = GetImpulseFolder();

    std::vector<String> vSubfolders;
    Util::Dir::ListFolders(sFolder, vSubfolders, String("*"), false);
    for (const String& sSub : vSubfolders) {
        auto pCategory = std::make_shared<CategoryInfo>();
        pCategory->m_strName = sSub;
        // Normalised, so that the texts FindModelByPath compares are the ones
        // a path given out by GetModelImpulsePath reads back as.
        const FolderPath subFolder(sFolder + "/" + sSub);
        const String sModelFolder = subFolder.ToString();

        std::vector<String> vFiles;
        for (const char* pExtension : kImpulseExtensions) {
            const String sExtension(pExtension);
            Util::Dir::ListFiles(subFolder, vFiles, String("*") + sExtension, false, false);
            for (const String& sFile : vFiles) {
                const uint32_t uNameLength = sFile.Length() - sExtension.Length();
                ModelInfo model = kEmptyModel;
                model.m_strName = sFile.Left(uNameLength);
                model.m_strExtension = sExtension;
                model.m_strFileExtension = sFile.Mid(uNameLength);
                model.m_strFolder = sModelFolder;
                model.m_bHasFile = true;
                if (HasAllMicVariants(model.m_strFolder, model.m_strName, model.m_strFileExtension)) {
                    // The set is listed once, under its "-dynamic" file.
                    if (GetMicSuffix(model.m_strName) != kMicSuffixes[0])
                        continue;
                    model.m_strName = model.m_strName.Left(model.m_strName.Length() - String(kMicSuffixes[0]).Length());
                    model.m_bAllMicVariants = true;
                }
                pCategory->m_modelNames.push_back(model.m_strName);
                pCategory->m_models.push_back(model);
            }
        }
        if (!pCategory->m_models.empty())
            m_categories.push_back(pCategory);
    }
    m_sigModelsChanged();
}

std::vector<String> BoxModelsLoader::GetCategoryNames() const
{
    std::vector<String> vNames;
    vNames.reserve(m_categories.size());
    for (const auto& pCategory : m_categories)
        vNames.push_back(pCategory->m_strName);
    return vNames;
}

std::vector<String> BoxModelsLoader::GetModelNames(uint32_t uCategory) const
{
    if (uCategory >= m_categories.size())
        return {};
    return m_categories[uCategory]->m_modelNames;
}

ModelInfo BoxModelsLoader::GetModelInfo(uint32_t uCategory, uint32_t uModel) const
{
    if (uCategory >= m_categories.size() || uModel >= m_categories[uCategory]->m_models.size())
        return kEmptyModel;
    return m_categories[uCategory]->m_models[uModel];
}

FilePath BoxModelsLoader::GetModelImpulsePath(uint32_t uCategory, uint32_t uModel) const
{
    if (uCategory == 0 && uModel == 0)
        return FilePath();
    const ModelInfo model = GetModelInfo(uCategory, uModel);
    if (!model.m_bHasFile)
        return FilePath();
    return FilePath(model.m_strFolder + model.m_strName + model.m_strFileExtension);
}

uint64_t BoxModelsLoader::FindModelByPath(const FilePath& path) const
{
    if (path.IsEmpty())
        return 0;
    const String sFolder = path.GetFolder().ToString();
    String sName = path.GetBaseName();
    const String sExtension = String(".") + path.GetExtension();
    if (HasAllMicVariants(sFolder, sName, sExtension))
        sName = sName.Left(sName.Length() - GetMicSuffix(sName).Length());

    for (size_t i = 1; i < m_categories.size(); ++i) {
        const auto& models = m_categories[i]->m_models;
        for (size_t j = 0; j < models.size(); ++j) {
            const ModelInfo& model = models[j];
            if (model.m_bHasFile && model.m_strFolder == sFolder && model.m_strName == sName &&
                model.m_strFileExtension == sExtension)
                return (static_cast<uint64_t>(j) << 32) | static_cast<uint64_t>(i);
        }
    }
    return 0;
}

void BoxModelsLoader::SetCurrentImpulseFile(const FilePath& path)
{
    CategoryInfo& category = *m_categories[1];
    if (path.IsEmpty()) {
        ModelInfo model = kEmptyModel;
        model.m_strName = kNoFileLabel;
        category.m_models[0] = model;
        category.m_modelNames[0] = kNoFileLabel;
        m_currentImpulseFile = FilePath();
        return;
    }

    ModelInfo model = kEmptyModel;
    model.m_strName = path.GetBaseName();
    model.m_strExtension = String(".") + path.GetExtension();
    model.m_strFileExtension = model.m_strExtension;
    model.m_strFolder = path.GetFolder().ToString();
    model.m_bHasFile = true;
    model.m_bAllMicVariants =
        HasAllMicVariants(model.m_strFolder, model.m_strName + kMicSuffixes[0], model.m_strFileExtension);
    if (FileExists(path)) {
        model.m_strDisplayName = String("<File: %1>").Arg(model.m_strName);
    } else {
        model.m_strDisplayName = String("<Missing file: %1>").Arg(model.m_strName);
        model.m_bMissing = true;
    }
    category.m_models[0] = model;
    category.m_modelNames[0] = model.m_strDisplayName;
    m_currentImpulseFile = FilePath(model.m_strFolder + model.m_strName + model.m_strFileExtension);
}

bool BoxModelsLoader::HasAllMicVariants(const String& sFolder, const String& sName, const String& sExtension)
{
    const String sSuffix = GetMicSuffix(sName);
    if (sSuffix.IsEmpty())
        return false;
    const String sBase = sName.Left(sName.Length() - sSuffix.Length());
    for (const char* pSuffix : kMicSuffixes) {
        if (!FileExists(FilePath(sFolder + sBase + pSuffix + sExtension)))
            return false;
    }
    return true;
}

String BoxModelsLoader::GetMicSuffix(const String& sName)
{
    for (const char* pSuffix : kMicSuffixes) {
        if (sName.EndsWith(String(pSuffix)))
            return String(pSuffix);
    }
    return String("");
}

} // namespace BoxModelsLoader
} // namespace DSP
