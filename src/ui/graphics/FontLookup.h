#pragma once

#include "base/Path.h"
#include "base/String.h"
#include "ui/graphics/FontDescription.h"

#include <utility>
#include <vector>

namespace UI {

// A face the system lookup found: the stand-in for the platform's font
// object that both renderers start from.
struct SystemFont {
    FilePath m_file;
    int m_iFaceIndex = 0;
    String m_postScriptName;
    float m_fPointSize = 0.0f;
};

// The system font lookup. The bundle carries its own fonts, so a table maps
// the names the lookup forms ("Arial-BoldMT", "ArialNarrow", ...) to files of
// the bundle's font folder, and fontconfig, set up with that folder alone,
// tells their face indexes and PostScript names, finds faces by PostScript
// name (also those of a description's own font file) and the last resort.
// The same pixels on every machine. UI thread; the state is locked anyway.
class FontLookup {
public:
    // (name the lookup forms, file name inside the font folder)
    typedef std::vector<std::pair<String, String>> NameTable;

    static NameTable GetDefaultNameTable();
    // The table in use; tests replace it.
    static NameTable GetNameTable();
    static void SetNameTable(const NameTable& table);

    // The bundle's "Contents/Resources/Fonts/" unless set.
    static FolderPath GetFontFolder();
    // Starts the lookup over with the folder's fonts only.
    static void SetFontFolder(const FolderPath& folder);

    // The face for the description by the system's lookup order: a styled
    // name of the face and then of the fallback face when bold or italic is
    // asked, then the plain names, then the last resort. A font file the
    // description names is made known first. False only when the font folder
    // holds no usable font.
    static bool Lookup(const FontDescription& description, SystemFont& out);

    // The face of the name (blanks kept as given), by the table or by
    // PostScript name; false when unknown.
    static bool FindByName(const String& name, SystemFont& out);
    // The face fontconfig takes when nothing else is found.
    static bool FindLastResort(SystemFont& out);
    // Makes the faces of the file known by their PostScript names; again for
    // the same file does nothing.
    static void AddFontFile(const FilePath& file);

    // "%1-%2%3%4%5": name, "Condensed", "Bold", "Italic" ("Oblique" for
    // Courier and Helvetica), "MT" for Arial.
    static String MakeStyledName(const String& name, bool bCondensed, bool bBold, bool bItalic);
};

} // namespace UI
