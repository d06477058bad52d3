#pragma once

#include "base/Path.h"
#include "base/Signal.h"
#include "base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Util {
class ConfigFile;
}

namespace DSP {
namespace BoxModelsLoader {

// One model of the library, copied by value.
struct ModelInfo {
    // List name: file name without extension (and without the mic suffix of
    // a variant set); the label for the fixed entries.
    String m_strName;
    // Only for the current-file entry: "<File: %1>" or "<Missing file: %1>".
    String m_strDisplayName;
    // Extension with its dot: the lower-case table entry for scanned models,
    // "." + the file's own extension for the current file.
    String m_strExtension;
    // Folder text ending in "/".
    String m_strFolder;
    // The extension as spelled on disk; every file access uses it, since the
    // file system is case-sensitive and m_strExtension may differ in case.
    String m_strFileExtension;
    bool m_bAllMicVariants = false;
    bool m_bHasFile = false;
    bool m_bMissing = false;
};

struct CategoryInfo {
    String m_strName;
    std::vector<ModelInfo> m_models;
    // The text shown for each model, parallel to m_models.
    std::vector<String> m_modelNames;
};

// The catalogue of impulse responses: category 0 "<None>", category 1 the
// current custom file, then one category per subfolder of the impulse folder.
// Takes no lock; everything here runs on the UI thread.
class BoxModelsLoader {
public:
    // [UI] Reads "ImpulseFolder" from the owner's preference store, which
    // must outlive the library, and scans that folder.
    explicit BoxModelsLoader(Util::ConfigFile& preferences);

    BoxModelsLoader(const BoxModelsLoader&) = delete;
    BoxModelsLoader& operator=(const BoxModelsLoader&) = delete;

    // [UI] Rebuilds categories 2 and up, then emits m_sigModelsChanged.
    void RescanImpulseFolder();
    // [UI] The configured folder's normalised text (ending in "/") when it
    // exists, else the default folder's text.
    String GetImpulseFolder() const;
    // [UI] Stores the folder under "ImpulseFolder", then rescans.
    void SetImpulseFolder(const String& sFolder);

    // [UI] Queries of the box-modeler panel; bad indexes give empty answers.
    std::vector<String> GetCategoryNames() const;
    std::vector<String> GetModelNames(uint32_t uCategory) const;
    ModelInfo GetModelInfo(uint32_t uCategory, uint32_t uModel) const;
    FilePath GetModelImpulsePath(uint32_t uCategory, uint32_t uModel) const;
    // [UI] Category index in the low 32 bits, model index in the high ones;
    // 0 when no model matches.
    uint64_t FindModelByPath(const FilePath& path) const;
    // [UI] An empty path resets the current-file entry.
    void SetCurrentImpulseFile(const FilePath& path);

    // [any] True when the name ends in a mic suffix and a file exists for
    // each of the three suffixes with this (on-disk) extension.
    static bool HasAllMicVariants(const String& sFolder, const String& sName, const String& sExtension);
    // [any] The mic suffix the name ends with (case-sensitive), or "".
    static String GetMicSuffix(const String& sName);

    Signal<> m_sigModelsChanged;

private:
    static std::shared_ptr<CategoryInfo> MakeFixedCategory(const char* pLabel);

    Util::ConfigFile& m_preferences;
    std::vector<std::shared_ptr<CategoryInfo>> m_categories;
    FilePath m_currentImpulseFile;
    FilePath m_defaultImpulseFolder;
};

} // namespace BoxModelsLoader
} // namespace DSP
