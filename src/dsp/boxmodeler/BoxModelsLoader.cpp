/*
 * Lists impulse response files as categories of models and turns a chosen file into sample vectors
 * at the processing rate. A scan of the impulse folder fills the category list behind two fixed
 * entries, and paths built from that list lead back to their entries through a packed index pair.
 * Loading branches on the extension: own-format boxes are parsed here record by record and throw
 * on a bad header or sample, while audio files go through a clip reader and mostly report trouble
 * in a dialog and return nothing. Both routes share the resampling helpers and stop at the
 * caller's maximum length.
 */
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "audiofile/Clip.h"
#include "audiofile/FileKind.h"
#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "base/ErrorContext.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileStream.h"
#include "base/primitives/VecMath.h"
#include "dsp/toolkit/Resampler.h"
#include "platform/MessageDialog.h"

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace DSP {
namespace BoxModelsLoader {

namespace {

// The scan goes through these in order, so within a category the models are grouped by extension,
// own format first.
const char* const kImpulseExtensions[] = {".scrallbox", ".wav", ".aif", ".aiff"};
// The order matters: the mic type is used directly as an index here, and entry 0 marks the one
// file under which a complete set is listed. The check for a mic type below 3 in LoadImpulse has
// to match the number of entries.
const char* const kMicSuffixes[] = {"-dynamic", "-condenser", "-ribbon"};
const char* const kNoneLabel = "<None>";
const char* const kNoFileLabel = "<File: None>";
const char* const kImpulseFolderKey = "ImpulseFolder";

// Starting point of every entry and the answer for indices out of range. GetModelImpulsePath
// relies on it having no file.
const ModelInfo kEmptyModel{};

const uint32_t kBoxMagic = 7321432;
// Compared for equality, so a box with a lower or a higher version is refused alike.
const uint32_t kBoxVersion = 2;
// The dialog text in LoadImpulse spells out these two limits as 6 kHz and 192 kHz; change them
// together.
const float kMinFileRate = 6000.0f;
const float kMaxFileRate = 192000.0f;
// Far above any processing rate; keeps a wild rate from asking for
// gigabytes of resampled samples.
const float kMaxProcessingRate = 1.0e6f;

bool IsOwnFormat(const String& sExtension)
{
    // Compared in lower case, so a file ending in ".SCRALLBOX" also takes the box route.
    return sExtension.ToLower() == ".scrallbox";
}

bool IsUsableRate(float fRate)
{
    // The lower bound of 1 keeps the truncated rate from becoming 0, and the rate is a divisor in
    // Resample. NaN and infinity fail the first test.
    return std::isfinite(fRate) && fRate >= 1.0f && fRate <= kMaxProcessingRate;
}

bool AllFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// The conversion runs between whole rates: the part of a channel of nCount
// samples that its first nOutCount samples at the new rate need.
DSP::Resampler::InputWindow GetWindow(float fFromRate, float fToRate, int64_t nCount, int64_t nOutCount)
{
    // Truncation must match the one in Resample, or the window would belong to a different
    // conversion than the one that is run. A rate of 44100.5 counts as 44100 in both.
    return DSP::Resampler::GetInputWindow(std::trunc(fFromRate), std::trunc(fToRate), nCount, nOutCount);
}

// The first nOutCount samples at the new rate of a channel of nCount
// samples, of which vSamples holds the window; scaled by from / to so that
// the response keeps its level.
void Resample(std::vector<float>& vSamples, float fFromRate, float fToRate, int64_t nCount,
              const DSP::Resampler::InputWindow& window, int32_t nOutCount)
{
    if (vSamples.empty())
        return;
    std::vector<float> vOut;
    DSP::Resampler::ResampleHead(std::trunc(fFromRate), std::trunc(fToRate), nCount, window, vSamples.data(),
                                 nOutCount, vOut);
    // Convolution adds up one product per sample, so more samples would mean more level. Going
    // from 48000 to 96000 doubles the samples, and the factor 0.5 brings the sum back.
    const float fScale = fFromRate / fToRate;
    for (float& f : vOut)
        f *= fScale;
    vSamples.swap(vOut);
}

// Only a regular file is there to be read: a FIFO or a device counts as
// missing.
bool FileExists(const FilePath& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as one, while a link whose
    // target is gone counts as missing.
    return ::stat(path.ToString().CString(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

BoxModelsLoader::BoxModelsLoader(Util::ConfigFile& preferences, EditorWindowSource fnEditorWindow)
    : m_preferences(preferences), m_fnEditorWindow(std::move(fnEditorWindow))
{
    // These two positions are fixed: index 0 is the choice of no impulse, index 1 holds the single
    // file set through SetCurrentImpulseFile. Other methods address them by number.
    m_categories.push_back(MakeFixedCategory(kNoneLabel));
    m_categories.push_back(MakeFixedCategory(kNoFileLabel));
    m_defaultImpulseFolder = Util::Dir::GetDocumentsFolder() + String("Halvorn/Scrall 2/Impulses");
    // Has to come last: the scan keeps the two categories added above and may fall back to the
    // default folder set just before.
    RescanImpulseFolder();
}

// Builds a category with exactly one model, so that slot 0 of both vectors exists and
// SetCurrentImpulseFile can overwrite it without a size check.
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

// A stored folder that does not exist is passed over but stays in the preferences, so it is used
// again as soon as it is back.
String BoxModelsLoader::GetImpulseFolder() const
{
    FolderPath folder(m_preferences.GetString(String(kImpulseFolderKey), m_defaultImpulseFolder.ToString()));
    if (Util::Dir::Exists(folder))
        return folder.ToString();
    return m_defaultImpulseFolder.ToString();
}

void BoxModelsLoader::SetImpulseFolder(const String& sFolder)
{
    // Stored before the scan, because the scan asks GetImpulseFolder for the folder instead of
    // taking it as an argument.
    m_preferences.SetString(String(kImpulseFolderKey), sFolder);
    RescanImpulseFolder();
}

void BoxModelsLoader::RescanImpulseFolder()
{
    // Drops the scanned categories and keeps the two fixed ones, including the file currently set
    // in the second. Indices from 2 upwards may mean something else after a scan.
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
                // The search pattern ends in the extension, so the name can be split by length
                // alone: "Room.wav" has 8 characters, less 4 for ".wav" leaves "Room".
                const uint32_t uNameLength = sFile.Length() - sExtension.Length();
                ModelInfo model = kEmptyModel;
                model.m_strName = sFile.Left(uNameLength);
                model.m_strExtension = sExtension;
                // Taken from the file's own name, not from the table, so that joining folder, name
                // and this text gives the exact spelling on disk.
                model.m_strFileExtension = sFile.Mid(uNameLength);
                model.m_strFolder = sModelFolder;
                model.m_bHasFile = true;
                // With "Cab-dynamic.wav", "Cab-condenser.wav" and "Cab-ribbon.wav" all present,
                // one model "Cab" is listed. If one of them is absent, the other two appear as
                // separate models under their full names.
                if (HasAllMicVariants(model.m_strFolder, model.m_strName, model.m_strFileExtension)) {
                    // The set is listed once, under its "-dynamic" file.
                    if (GetMicSuffix(model.m_strName) != kMicSuffixes[0])
                        continue;
                    model.m_strName = model.m_strName.Left(model.m_strName.Length() - String(kMicSuffixes[0]).Length());
                    model.m_bAllMicVariants = true;
                }
                // Names and models are parallel vectors: an index into one must be valid for the
                // other, so both grow together.
                pCategory->m_modelNames.push_back(model.m_strName);
                pCategory->m_models.push_back(model);
            }
        }
        // Subfolders without a usable file get no category, so category indices do not line up
        // with the folder listing.
        if (!pCategory->m_models.empty())
            m_categories.push_back(pCategory);
    }
    // Emitted once the list is complete, so a listener that reads it back sees the new state.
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

// Returns a copy, so the result stays valid across a later scan. Either index may be out of range.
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
    // The folder text must already end in a separator, since none is added here. For a complete
    // mic set the result has no suffix, such as "Cab.wav", and may name no real file; LoadImpulse
    // adds the suffix for the mic type.
    return FilePath(model.m_strFolder + model.m_strName + model.m_strFileExtension);
}

// Returns the model index in the upper 32 bits and the category index in the lower 32, so model 3
// of category 2 gives 0x0000000300000002. An empty path and a path without a match both give 0,
// which is also the pair for the "<None>" entry.
uint64_t BoxModelsLoader::FindModelByPath(const FilePath& path) const
{
    if (path.IsEmpty())
        return 0;
    const String sFolder = path.GetFolder().ToString();
    String sName = path.GetBaseName();
    const String sExtension = String(".") + path.GetExtension();
    // A member of a complete set is looked up under the set's name: "Cab-ribbon.wav" is searched
    // as "Cab", the way the scan stored it.
    if (HasAllMicVariants(sFolder, sName, sExtension))
        sName = sName.Left(sName.Length() - GetMicSuffix(sName).Length());

    // Category 0 has no file to compare. The file in category 1 is tried before the scanned
    // folders, so it wins if both hold the same path.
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

// Replaces the one model of the second category in place, so its indices stay the same. An empty
// path puts the "no file" label back; a file that is not there is still entered, marked as
// missing, so its name stays visible.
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
    // As spelled: a name without extension (or ending in a bare dot) must
    // lead back to the same file.
    model.m_strFileExtension = path.GetName().Mid(model.m_strName.Length());
    model.m_strFolder = path.GetFolder().ToString();
    model.m_bHasFile = true;
    // The name is taken as that of a whole set, so a suffix is appended before asking: "Cab" is
    // tested as "Cab-dynamic".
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

// Expects a name that already carries one of the suffixes and returns false for a bare one;
// callers with a bare name append the first suffix. The disk is asked on every call, so the answer
// can change while the program runs.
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

// Without a window source, or when it reports no window, the text is dropped. Callers must
// therefore signal failure through their result as well.
void BoxModelsLoader::ShowMessage(const String& sTitle, const String& sText) const
{
    void* pWindow = nullptr;
    if (m_fnEditorWindow && m_fnEditorWindow(pWindow))
        Platform::MessageDialog::ShowMessage(pWindow, sTitle.CString(), sText.CString());
}

// Splits the pair from FindModelByPath. LoadImpulse calls this with either outcome, so a mark is
// cleared again once the file is back.
void BoxModelsLoader::SetMissing(const FilePath& path, bool bMissing)
{
    const uint64_t uPacked = FindModelByPath(path);
    const uint32_t uCategory = uint32_t(uPacked & 0xFFFFFFFFu);
    const uint32_t uModel = uint32_t(uPacked >> 32);
    if (uCategory < m_categories.size() && uModel < m_categories[uCategory]->m_models.size())
        m_categories[uCategory]->m_models[uModel].m_bMissing = bMissing;
}

BoxModelsLoader::Impulse BoxModelsLoader::GetImpulse(float fSampleRate, const FilePath& path, uint32_t uMicType,
                                                     uint32_t uMaxLength)
{
    if (path.IsEmpty())
        return {};
    if (!IsOwnFormat(String(".") + path.GetExtension()))
        return LoadImpulse(fSampleRate, path, uMicType, uMaxLength);
    // A box gives one channel, and that channel is present but has no samples when the record
    // could not be delivered. LoadImpulse returns no channels at all in such a case.
    Impulse impulse(1);
    impulse[0] = ReadImpulseBox(path, uMicType, fSampleRate);
    // The convolvers are sized for the maximum; a long record is cut as an
    // import is.
    if (impulse[0].size() > uMaxLength)
        impulse[0].resize(uMaxLength);
    return impulse;
}

// Returns the whole record at the processing rate; the cut to the maximum length is left to
// GetImpulse. A missing file, an unusable rate or an oversized record gives an empty vector, a
// wrong header or a sample that is not finite throws.
std::vector<float> BoxModelsLoader::ReadImpulseBox(const FilePath& path, uint32_t uRecordIndex, float fSampleRate)
{
    if (!FileExists(path)) {
        ShowMessage(String("File Not Found"), String("File '%1' not found.").Arg(path.ToString()));
        return {};
    }
    if (!IsUsableRate(fSampleRate))
        return {};

    Util::FileStream stream(path, Util::File::kOpenRead);
    // Must precede the first read, as every number in the box depends on it.
    stream.SetByteOrder(Util::DataStream::kLittleEndian);
    uint32_t uMagic = 0;
    stream >> uMagic;
    if (uMagic != kBoxMagic)
        HV_THROW(Util::Exception::FileIO(String("Invalid magic number %1 in file %2").Arg(uMagic).Arg(path.ToString()),
                                         path, Util::Exception::FileIO::kReadError, 0));
    uint32_t uVersion = 0;
    stream >> uVersion;
    if (uVersion != kBoxVersion)
        HV_THROW(Util::Exception::FileIO(String("Invalid version %1 in file %2").Arg(uVersion).Arg(path.ToString()),
                                         path, Util::Exception::FileIO::kReadError, 0));
    String sText;
    stream >> sText;

    float fRecordValue = 0.0f;
    uint32_t uCount = 0;
    // Records vary in length and there is no table of offsets, so earlier ones are stepped over
    // one by one: a float, a count, then 4 bytes per sample. A count of 1000 skips 4000 bytes.
    for (uint32_t i = 0; i < uRecordIndex; ++i) {
        stream >> fRecordValue >> uCount;
        // In 64 bits: a huge count moves past the end, where the next read
        // fails, instead of wrapping back into the file.
        stream.SetPosition(uint64_t(stream.GetPosition()) + 4 * uint64_t(uCount));
    }
    stream >> fRecordValue >> uCount;
    // The count comes from the file, so it is bounded before memory is allocated for it.
    if (uCount > kMaxBoxSamples)
        return {};

    std::vector<float> vSamples(uCount);
    stream.ExtractElements(vSamples);
    if (!AllFinite(vSamples))
        HV_THROW(Util::Exception::FileIO(String("Invalid sample value in file %1").Arg(path.ToString()), path,
                                         Util::Exception::FileIO::kReadError, 0));
    if (fSampleRate != kBoxSampleRate) {
        const int64_t nCount = int64_t(vSamples.size());
        // The window covers the full record as head with no tail, and the output limit is the
        // largest the parameter can hold, so nothing is cut at this point.
        Resample(vSamples, kBoxSampleRate, fSampleRate, nCount, {nCount, 0}, INT32_MAX);
    }
    return vSamples;
}

// Stages run from cheap to costly: find the real file, probe its kind, open it, check rate, length
// and channels, and only then read, split, resample and normalise. Each failure returns no
// channels.
BoxModelsLoader::Impulse BoxModelsLoader::LoadImpulse(float fSampleRate, const FilePath& path, uint32_t uMicType,
                                                      uint32_t uMaxLength)
{
    const String sFolder = path.GetFolder().ToString();
    const String sBase = path.GetBaseName();
    const String sExtension = String(".") + path.GetExtension();
    if (path.IsEmpty() || IsOwnFormat(sExtension))
        return {};

    String sFileName = sBase;
    // A path without suffix stands for the set and gets the one for the mic type: "Cab.wav" with
    // type 2 becomes "Cab-ribbon.wav". A path that names "Cab-ribbon.wav" itself is read as it is,
    // whatever the mic type, unless "Cab-ribbon" has a full set of its own.
    if (uMicType < 3 && HasAllMicVariants(sFolder, sBase + kMicSuffixes[0], sExtension))
        sFileName = sBase + kMicSuffixes[uMicType];
    const FilePath realPath(sFolder + sFileName + sExtension);

    const bool bExists = FileExists(realPath);
    // Given the requested path, not the real one, because a set is listed under its name without
    // suffix.
    SetMissing(path, !bExists);
    if (!bExists)
        return {};

    const String sReadError("Scrall could not read the selected file.");
    bool bSystemReadable = false;
    int32_t nKind = 0;
    if (!Audio::Decode::ProbeFileKind(realPath, bSystemReadable, nKind, true, true)) {
        ShowMessage(String("Invalid Audio File"),
                    String("The format of file '%1%2' is not supported.").Arg(sBase).Arg(sExtension));
        return {};
    }

    Util::ErrorContext status(String("Creating Veltrin clip"));
    auto pClip = std::make_shared<Veltrin::Clip>(status, checked_value<unsigned>(), realPath,
                                                 Util::Dir::GetTempFolder(), nKind, 0, nullptr,
                                                 std::vector<uint32_t>());
    if (status.HasFailed()) {
        ShowMessage(String("File Read Error"), sReadError);
        return {};
    }

    const float fFileRate = pClip->GetSampleRate();
    // Written as a negated range so that a NaN rate is refused too; every comparison with NaN is
    // false.
    if (!(fFileRate >= kMinFileRate && fFileRate <= kMaxFileRate)) {
        ShowMessage(String("Invalid sampling rate"),
                    String("This audio file has a sampling rate of %1 Hz. Scrall only supports sampling rates "
                           "between 6 kHz and 192 kHz.")
                        .Arg(fFileRate, 0));
        return {};
    }
    // GetVersionFrameCount answers 0 for a clip without versions, so a
    // file without sound data never reaches a read.
    if (pClip->GetVersionCount() == 0 || pClip->GetVersionFrameCount(0) == 0) {
        ShowMessage(String("Empty File"), String("Scrall does not support empty convolution files."));
        return {};
    }
    const uint32_t uChannels = pClip->GetChannelCount();
    // Also protects the split further down, whose pointer array has just two slots.
    if (uChannels >= 3) {
        ShowMessage(String("Channel Format Not Supported"),
                    String("This audio file has %1 channels. Scrall only supports convolution files that are mono "
                           "or stereo.")
                        .Arg(uChannels));
        return {};
    }
    const uint64_t uFrames64 = pClip->GetFrameCount();
    if (uChannels == 0 || uFrames64 == 0)
        return {};
    if (!IsUsableRate(fSampleRate)) {
        ShowMessage(String("File Read Error"), sReadError);
        return {};
    }
    // Bounded by the file's size.
    const int64_t nFrames = int64_t(uFrames64);

    // Only the frames the kept samples come from are read: the first ones
    // and, as the resampler takes its input to be periodic, those its first
    // outputs reach back to at the end; the result is that of the whole file.
    const bool bResample = fSampleRate != fFileRate;
    const DSP::Resampler::InputWindow window =
        bResample ? GetWindow(fFileRate, fSampleRate, nFrames, uMaxLength)
                  : DSP::Resampler::InputWindow{std::min<int64_t>(nFrames, uMaxLength), 0};
    const uint64_t uWindow = uint64_t(window.m_nHead + window.m_nTail);
    // Keeps frames times channels within a signed 32-bit count, which also makes the narrowing to
    // uint32_t below lossless. For stereo the limit is 1073741823 frames.
    if (uWindow > uint64_t(INT32_MAX) / uChannels) {
        ShowMessage(String("File Read Error"), sReadError);
        return {};
    }

    std::vector<float> vInterleaved(size_t(uWindow) * uChannels, 0.0f);
    {
        // Opens the last version; the count was checked above, so the subtraction cannot wrap. The
        // block ends the cursor's life before the samples are processed.
        std::unique_ptr<Veltrin::EditList::Cursor> pCursor = pClip->CreateCursor(pClip->GetVersionCount() - 1);
        if (!pCursor)
            return {};
        auto read = [&](int64_t nFirst, int64_t nCount, float* pDestination) {
            pCursor->Seek(uint64_t(nFirst));
            uint32_t uRead = 0;
            int32_t nError = 0;
            // A short read counts as failure, otherwise the rest of the buffer would pass as
            // silence.
            return pClip->Read(*pCursor, uint32_t(nCount), pDestination, &uRead, &nError) &&
                   int64_t(uRead) == nCount;
        };
        // The tail goes to the front of the buffer and the head follows it, as the end of a
        // periodic signal comes just before its start. With 100000 frames, a head of 1000 and a
        // tail of 50, frames 99950 to 99999 land first, then 0 to 999.
        if (!read(nFrames - window.m_nTail, window.m_nTail, vInterleaved.data()) ||
            !read(0, window.m_nHead, vInterleaved.data() + size_t(window.m_nTail) * uChannels))
            return {};
    }
    // Checked before any arithmetic: an infinite sample would make the norm infinite and the gain
    // 0, and infinity times 0 is NaN.
    if (!AllFinite(vInterleaved)) {
        ShowMessage(String("File Read Error"), sReadError);
        return {};
    }

    Impulse impulse(uChannels, std::vector<float>(uWindow));
    float* ppChannels[2] = {impulse[0].data(), uChannels > 1 ? impulse[1].data() : nullptr};
    VecMath::Deinterleave(uChannels, uint32_t(uWindow), vInterleaved.data(), ppChannels);
    // Assigning an empty vector gives the memory back before resampling needs more; clear() would
    // keep it.
    vInterleaved = std::vector<float>();

    // The resampler takes a signed 32-bit count, so a larger maximum is capped here.
    const int32_t nKept = int32_t(std::min<uint32_t>(uMaxLength, INT32_MAX));
    for (std::vector<float>& vChannel : impulse) {
        if (bResample)
            Resample(vChannel, fFileRate, fSampleRate, nFrames, window, nKept);
        if (vChannel.size() > uMaxLength)
            vChannel.resize(uMaxLength);
    }

    // Starting at 1 means the gain can only lower the level: a response with a norm of 0.5 is left
    // alone, and a silent one causes no division by zero. The norm is the root of the sum of
    // squares, taken after resampling and cutting, so it fits the samples returned.
    double dLargestNorm = 1.0;
    for (const std::vector<float>& vChannel : impulse) {
        // Summed in double, since the square of a large float can exceed the float range.
        double dSum = 0.0;
        for (float f : vChannel)
            dSum += double(f) * double(f);
        dLargestNorm = std::max(dLargestNorm, std::sqrt(dSum));
    }
    // One gain for both channels keeps their balance. Norms of 4 and 2 give a gain of 0.25 and end
    // up as 1 and 0.5.
    const float fGain = float(1.0 / dLargestNorm);
    for (std::vector<float>& vChannel : impulse)
        for (float& f : vChannel)
            f *= fGain;
    return impulse;
}

} // namespace BoxModelsLoader
} // namespace DSP
