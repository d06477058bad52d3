#pragma once

#include "base/CheckedValue.h"
#include "base/Path.h"
#include "base/String.h"

#include <cstdint>

namespace Util {

// One row of a help-context table: a context number and the page or anchor
// that belongs to it (may be null).
struct HelpContextEntry {
    int32_t m_iHelpContext;
    const char* m_pAnchor;
};

// Opens the HTML help file in the default browser, at the page of the first
// table entry whose number is the help context: "?page=pages/<anchor>", or
// the anchor itself when it holds a "#"; anchors are lowered (ASCII). An
// invalid context, an empty table or no match opens the file itself. The
// owner is not used here. Returns whether the browser could be started.
// UI thread.
bool OpenHelpPage(void* pOwner, const FilePath& helpFile, checked_value<int> helpContext, uint32_t uCount,
                  const HelpContextEntry* pTable);

// Hands a URL, or with bIsFilePath a file path, to its default application.
// A URL's blanks become "%20"; a path is made absolute and written as a
// "file://" URL. False when no URL can be made of the text (invalid UTF-8, no
// scheme, characters a URL cannot hold) or no program could be started.
// UI thread.
bool OpenURL(const String& text, bool bIsFilePath);

// Shows the file or folder at the absolute path in the file manager; the
// outcome is not reported. UI thread.
void RevealInFinder(const String& path);

} // namespace Util
