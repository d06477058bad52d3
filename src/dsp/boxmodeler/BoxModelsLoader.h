#pragma once

#include "base/Path.h"
#include "base/Signal.h"
#include "base/String.h"

#include <cstdint>
#include <functional>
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
// Also reads impulses for the box modeler: its own ".scrallbox" format and
// imported WAV and AIFF files. Takes no lock; everything here runs on the UI
// thread (the box modeler loads on the UI thread only).
class BoxModelsLoader {
public:
    // One float vector per channel; empty when there is no impulse.
    using Impulse = std::vector<std::vector<float>>;
    // True while the owner's editor is open, with the native window that
    // parents messages (may be null); false while it is closed.
    using EditorWindowSource = std::function<bool(void*& pWindow)>;

    // Source rate of the own format, and the most samples a record may have.
    static constexpr float kBoxSampleRate = 44100.0f;
    static constexpr uint32_t kMaxBoxSamples = 1000000;

    // [UI] Reads "ImpulseFolder" from the owner's preference store, which
    // must outlive the library, and scans that folder. Without an editor
    // source no message is ever shown.
    explicit BoxModelsLoader(Util::ConfigFile& preferences, EditorWindowSource fnEditorWindow = {});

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

    // [UI] The box modeler's impulse source: an empty path gives no
    // channel; an own-format file (its extension in any case) one channel,
    // the record of the mic type; anything else goes to LoadImpulse. No
    // channel is longer than uMaxLength. Passes on the errors of
    // ReadImpulseBox.
    Impulse GetImpulse(float fSampleRate, const FilePath& path, uint32_t uMicType, uint32_t uMaxLength);
    // [UI] The samples of one record of an own-format file at the given
    // rate. A missing file gives no samples (and "File Not Found" while the
    // editor is open), and so does a record above kMaxBoxSamples or a rate
    // that is not a usable number. Throws Util::Exception::FileIO for a wrong
    // magic or version or a sample that is not finite, and the stream's
    // Util::Exception::DataStreamIO for a file that cannot be opened or ends
    // too early.
    std::vector<float> ReadImpulseBox(const FilePath& path, uint32_t uRecordIndex, float fSampleRate);
    // [UI] A mono or stereo WAV or AIFF file as an impulse at the given rate,
    // cut to uMaxLength and normalised. Every refusal gives an empty result,
    // with a message while the editor is open; updates the missing flag of
    // the model the path designates.
    Impulse LoadImpulse(float fSampleRate, const FilePath& path, uint32_t uMicType, uint32_t uMaxLength);

    Signal<> m_sigModelsChanged;

private:
    static std::shared_ptr<CategoryInfo> MakeFixedCategory(const char* pLabel);
    void ShowMessage(const String& sTitle, const String& sText) const;
    void SetMissing(const FilePath& path, bool bMissing);

    Util::ConfigFile& m_preferences;
    EditorWindowSource m_fnEditorWindow;
    std::vector<std::shared_ptr<CategoryInfo>> m_categories;
    FilePath m_currentImpulseFile;
    FilePath m_defaultImpulseFolder;
};

} // namespace BoxModelsLoader
} // namespace DSP
