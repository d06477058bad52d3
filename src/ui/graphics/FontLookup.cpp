/*
 * Turns a face name and style into a font file and face index, using a fontconfig configuration
 * filled from one folder and from files that descriptions name. Lookup forms candidate names,
 * FindByName resolves each by table or PostScript name, and FindLastResort takes fontconfig's
 * closest match. They share one LookupState behind one mutex. That mutex is not recursive and the
 * public methods that touch the state lock it themselves, so Lookup calls them without holding it.
 */
#include "ui/graphics/FontLookup.h"

#include "base/Dir.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace UI {

namespace {

// The face fontconfig takes when no name matched.
const char kLastResortFamily[] = "DejaVu Sans";

// Its methods do not lock; the FontLookup methods that call them hold the mutex. It owns pConfig,
// which is null until GetConfig first needs it.
struct LookupState {
    std::mutex mutex;
    bool bFolderSet = false;
    FolderPath folder;
    FontLookup::NameTable table = FontLookup::GetDefaultNameTable();
    FcConfig* pConfig = nullptr;
    std::set<std::string> addedFiles;

    ~LookupState() { Reset(); }

    // Forgets addedFiles too: those fonts go with the configuration, and a path left in the set
    // would keep AddFontFile from adding it to the next one. The folder and the name table stay.
    void Reset()
    {
        if (pConfig)
            FcConfigDestroy(pConfig);
        pConfig = nullptr;
        addedFiles.clear();
    }

    FolderPath GetFolder() const
    {
        // The flag decides, not whether the path is empty, so an empty folder that was set is
        // still used.
        if (bFolderSet)
            return folder;
        const String bundle = FolderPath(Util::Dir::GetBundleFolder(true)).ToString();
        return FolderPath(bundle + String("Contents/Resources/Fonts/"));
    }

    // Made on first use with the font folder alone: no system configuration,
    // no other folders.
    FcConfig* GetConfig()
    {
        // After a failed creation the pointer is still null, so the next call tries again.
        if (!pConfig) {
            pConfig = FcConfigCreate();
            if (pConfig) {
                // File by file: a folder would be cached, and the
                // configuration has no cache folder to write to.
                const FolderPath folder = GetFolder();
                std::vector<String> vNames;
                Util::Dir::ListFiles(folder, vNames, String(""), false, false);
                for (const String& name : vNames) {
                    const String sFile = (folder + name).ToString();
                    // The result is not checked: a file fontconfig does not accept is passed over
                    // and the loop goes on with the others.
                    FcConfigAppFontAddFile(pConfig, reinterpret_cast<const FcChar8*>(sFile.CString()));
                }
            }
        }
        return pConfig;
    }
};

LookupState& State()
{
    static LookupState s_state;
    return s_state;
}

// Only the file is required; a missing index becomes 0 and a missing PostScript name an empty
// string. On false, out is untouched. The strings read here belong to the pattern, so callers
// destroy it only afterwards.
bool FaceFromPattern(FcPattern* pPattern, SystemFont& out)
{
    FcChar8* pFile = nullptr;
    if (FcPatternGetString(pPattern, FC_FILE, 0, &pFile) != FcResultMatch || !pFile)
        return false;
    int iIndex = 0;
    if (FcPatternGetInteger(pPattern, FC_INDEX, 0, &iIndex) != FcResultMatch)
        iIndex = 0;
    FcChar8* pName = nullptr;
    if (FcPatternGetString(pPattern, FC_POSTSCRIPT_NAME, 0, &pName) != FcResultMatch)
        pName = nullptr;
    out.m_file = FilePath(String(reinterpret_cast<const char*>(pFile)));
    out.m_iFaceIndex = iIndex;
    out.m_postScriptName = pName ? String(reinterpret_cast<const char*>(pName)) : String();
    return true;
}

// The first face of the listing by file and then face index, so that the
// answer does not depend on the order fontconfig scanned in.
bool FirstListed(FcConfig* pConfig, const char* pObject, const String& value, SystemFont& out)
{
    FcPattern* pPattern = FcPatternCreate();
    if (!pPattern)
        return false;
    FcPatternAddString(pPattern, pObject, reinterpret_cast<const FcChar8*>(value.CString()));
    // Asks for just the properties FaceFromPattern reads. The argument list is variadic and ends
    // at a null pointer, hence the typed cast.
    FcObjectSet* pObjects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, static_cast<char*>(nullptr));
    FcFontSet* pSet = pObjects ? FcFontList(pConfig, pPattern, pObjects) : nullptr;
    bool bFound = false;
    if (pSet) {
        // Tuples compare path first, then index, then name: face 1 of "a.ttf" comes before face 0
        // of "b.ttf".
        std::tuple<std::string, int, String> best;
        for (int i = 0; i < pSet->nfont; ++i) {
            SystemFont face;
            if (!FaceFromPattern(pSet->fonts[i], face))
                continue;
            std::tuple<std::string, int, String> key(face.m_file.ToString().CString(), face.m_iFaceIndex,
                                                     face.m_postScriptName);
            // The bFound test lets the first face in: the initial best has an empty path, which
            // sorts before any real one and would never be replaced.
            if (!bFound || key < best) {
                best = key;
                bFound = true;
            }
        }
        if (bFound) {
            out.m_file = FilePath(String(std::get<0>(best).c_str()));
            out.m_iFaceIndex = std::get<1>(best);
            out.m_postScriptName = std::get<2>(best);
        }
        FcFontSetDestroy(pSet);
    }
    if (pObjects)
        FcObjectSetDestroy(pObjects);
    FcPatternDestroy(pPattern);
    return bFound;
}

} // namespace

FontLookup::NameTable FontLookup::GetDefaultNameTable()
{
    // Names without an entry fall through to the PostScript search. Italic Tahoma forms
    // "Tahoma-Italic", which is not listed; if neither that search nor a styled fallback finds a
    // face, Lookup goes on to plain "Tahoma" and so to DejaVuSans.ttf.
    static const char* const kTable[][2] = {
        {"Arial", "LiberationSans-Regular.ttf"},
        {"Arial-BoldMT", "LiberationSans-Bold.ttf"},
        {"Arial-ItalicMT", "LiberationSans-Italic.ttf"},
        {"Arial-BoldItalicMT", "LiberationSans-BoldItalic.ttf"},
        {"ArialNarrow", "LiberationSansNarrow-Regular.ttf"},
        {"ArialNarrow-Bold", "LiberationSansNarrow-Bold.ttf"},
        {"ArialNarrow-Italic", "LiberationSansNarrow-Italic.ttf"},
        {"ArialNarrow-BoldItalic", "LiberationSansNarrow-BoldItalic.ttf"},
        {"Tahoma", "DejaVuSans.ttf"},
        {"Tahoma-Bold", "DejaVuSans-Bold.ttf"},
        {"Verdana", "DejaVuSans.ttf"},
        {"Verdana-Bold", "DejaVuSans-Bold.ttf"},
        {"ArialUnicodeMS", "DejaVuSans.ttf"},
        {"ArialUnicodeMS-Bold", "DejaVuSans-Bold.ttf"},
    };
    NameTable table;
    for (const auto& entry : kTable)
        table.emplace_back(String(entry[0]), String(entry[1]));
    return table;
}

FontLookup::NameTable FontLookup::GetNameTable()
{
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.table;
}

void FontLookup::SetNameTable(const NameTable& table)
{
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // No Reset is needed, because FindByName reads the table at each call and the configuration
    // does not depend on it.
    state.table = table;
}

FolderPath FontLookup::GetFontFolder()
{
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.GetFolder();
}

void FontLookup::SetFontFolder(const FolderPath& folder)
{
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Drops the old configuration so that the next GetConfig fills a new one from the new folder.
    // Fonts added through AddFontFile are dropped with it.
    state.Reset();
    state.folder = folder;
    state.bFolderSet = true;
}

void FontLookup::AddFontFile(const FilePath& file)
{
    if (file.IsEmpty())
        return;
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    FcConfig* pConfig = state.GetConfig();
    const std::string path = file.ToString().CString();
    // Without a configuration the test stops before the insert, so the path is not recorded and a
    // later call can still add it.
    if (!pConfig || !state.addedFiles.insert(path).second)
        return;
    FcConfigAppFontAddFile(pConfig, reinterpret_cast<const FcChar8*>(path.c_str()));
}

bool FontLookup::FindByName(const String& name, SystemFont& out)
{
    if (name.IsEmpty())
        return false;
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    FcConfig* pConfig = state.GetConfig();
    if (!pConfig)
        return false;
    // The first entry with the name settles the answer: if its file is not in the configuration
    // the call fails without trying the PostScript name. The path is joined from folder and name
    // as in GetConfig, so that it matches the one added there.
    for (const auto& entry : state.table) {
        if (entry.first == name) {
            const FilePath file = state.GetFolder() + entry.second;
            return FirstListed(pConfig, FC_FILE, file.ToString(), out);
        }
    }
    return FirstListed(pConfig, FC_POSTSCRIPT_NAME, name, out);
}

bool FontLookup::FindLastResort(SystemFont& out)
{
    LookupState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    FcConfig* pConfig = state.GetConfig();
    if (!pConfig)
        return false;
    FcPattern* pPattern = FcPatternCreate();
    if (!pPattern)
        return false;
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kLastResortFamily));
    // FcFontMatch expects a pattern that has been through both substitutions. It then returns the
    // closest font rather than an exact one, so another family of the folder can come back when
    // the wanted one is absent.
    FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(pConfig, pPattern, &result);
    bool bFound = false;
    if (pMatch) {
        bFound = FaceFromPattern(pMatch, out);
        // The match is a new pattern owned by the caller, released only after FaceFromPattern has
        // read it.
        FcPatternDestroy(pMatch);
    }
    FcPatternDestroy(pPattern);
    return bFound;
}

String FontLookup::MakeStyledName(const String& name, bool bCondensed, bool bBold, bool bItalic)
{
    // "Arial" bold and italic gives "Arial-BoldItalicMT", "Courier" italic gives
    // "Courier-Oblique", and "ArialNarrow" bold gives "ArialNarrow-Bold" without "MT". The dash is
    // added even with no style set, so Lookup comes here only for bold or italic.
    String styled = name + String("-");
    if (bCondensed)
        styled.Append(String("Condensed"));
    if (bBold)
        styled.Append(String("Bold"));
    if (bItalic)
        styled.Append(String(name == "Courier" || name == "Helvetica" ? "Oblique" : "Italic"));
    if (name == "Arial")
        styled.Append(String("MT"));
    return styled;
}

bool FontLookup::Lookup(const FontDescription& description, SystemFont& out)
{
    // The system knows "Arial Narrow" as ArialNarrow.
    const String name = description.m_faceName.Replace(String(" "), String(""));
    const String fallback = description.m_fallbackFaceName.Replace(String(" "), String(""));
    // Must come before the searches, which can then find the file's faces. The file is not chosen
    // outright: one of the names below still has to match its PostScript name.
    if (!description.m_fontFile.IsEmpty())
        AddFontFile(description.m_fontFile);
    const bool bCondensed = description.m_bCondensed;
    const bool bBold = description.m_bBold;
    const bool bItalic = description.m_bItalic;
    bool bFound = false;
    // Style goes before face: bold Arial with fallback Verdana tries "Arial-BoldMT",
    // "Verdana-Bold", "Arial", "Verdana", then the last resort. The condensed flag alone does not
    // lead here, so it then has no effect on the name.
    if (bBold || bItalic) {
        bFound = FindByName(MakeStyledName(name, bCondensed, bBold, bItalic), out);
        if (!bFound && !fallback.IsEmpty())
            bFound = FindByName(MakeStyledName(fallback, bCondensed, bBold, bItalic), out);
    }
    if (!bFound)
        bFound = FindByName(name, out);
    if (!bFound && !fallback.IsEmpty())
        bFound = FindByName(fallback, out);
    if (!bFound)
        bFound = FindLastResort(out);
    // The searches fill in file, index and PostScript name but not the size, so the requested one
    // is copied here.
    if (bFound)
        out.m_fPointSize = description.m_fPointSize;
    return bFound;
}

} // namespace UI
