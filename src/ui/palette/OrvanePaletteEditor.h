#pragma once

#include "base/String.h"

namespace Util {
class ConfigFile;
}

namespace UI {

class Canvas;
class Palette;

// The developer's palette editor. Its storage side: custom palette entries
// kept in the preferences under a key prefix ("Color.", "Alpha.", "Bool."
// and "Int." plus the palette name), applied over the product palette while
// the enable key is true, and the palette as source lines for pasting into a
// palette's Fill. None of these tells the windows; whoever loads broadcasts
// the change. UI thread only.
class OrvanePaletteEditor {
public:
    // Applies the stored entries to the Canvas's palette when the enable key
    // is true; names the palette lacks are added, entries without a stored
    // value are kept. Colour texts that do not parse are skipped.
    static void LoadCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                  const String& keyPrefix);
    // Stores every entry of the Canvas's palette and sets the enable key.
    static void SaveCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                  const String& keyPrefix);
    // Clears the enable key and removes the stored entries; other keys under
    // the prefix stay.
    static void ClearCustomPalette(Util::ConfigFile& store, const String& enableKey, const String& keyPrefix);
    // The palette as SetColor, SetAlpha, SetBool and SetInt lines between a
    // begin and an end block, each table in key order.
    static String GetExportText(const Palette& palette);
};

} // namespace UI
