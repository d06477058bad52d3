#include "ui/palette/OrvanePaletteEditor.h"

#include "base/ConfigFile.h"
#include "ui/core/Canvas.h"
#include "ui/core/Cursor.h"
#include "ui/core/Palette.h"
#include "ui/palette/ColorText.h"

#include <cstdint>
#include <vector>

namespace UI {

namespace {

const char* const kColorPrefix = "Color.";
const char* const kAlphaPrefix = "Alpha.";
const char* const kBoolPrefix = "Bool.";
const char* const kIntPrefix = "Int.";

constexpr int kBusyCursor = 1;

const char* const kRule = "\t//- -------------------------------------------------------------------------;\n";

String Key(const String& keyPrefix, const char* pTypePrefix, const String& name)
{
    return keyPrefix + "/" + pTypePrefix + name;
}

// The palette name of a stored name of the type, or nothing.
bool StripPrefix(const String& storedName, const char* pTypePrefix, String& name)
{
    const String prefix(pTypePrefix);
    if (!storedName.StartsWith(prefix, true))
        return false;
    name = storedName.Mid(prefix.Length());
    return true;
}

} // namespace

void OrvanePaletteEditor::LoadCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                            const String& keyPrefix)
{
    if (!store.GetBool(enableKey, false))
        return;
    const CursorChanger busy(Cursor(kBusyCursor, 0), Cursor(), true);
    std::vector<String> vNames;
    store.GetSubKeys(vNames, keyPrefix);
    for (const String& storedName : vNames) {
        const String key = keyPrefix + "/" + storedName;
        String name;
        if (StripPrefix(storedName, kColorPrefix, name)) {
            const checked_value<uint32_t> color = ColorFromText(store.GetString(key, String()));
            if (color.IsValid())
                canvas.SetPaletteColor(name, color.Get());
        } else if (StripPrefix(storedName, kAlphaPrefix, name)) {
            // Out of range: the low 8 bits.
            canvas.SetPaletteAlpha(name, static_cast<uint8_t>(store.GetInt(key, 0) & 0xFF));
        } else if (StripPrefix(storedName, kBoolPrefix, name)) {
            canvas.SetPaletteFlag(name, checked_value<bool>(store.GetBool(key, false)));
        } else if (StripPrefix(storedName, kIntPrefix, name)) {
            // Stored as the bit pattern: 4294967295 is -1.
            canvas.SetPaletteMetric(name, checked_value<int>(static_cast<int32_t>(store.GetUInt(key, 0))));
        }
    }
}

void OrvanePaletteEditor::SaveCustomPalette(Canvas& canvas, Util::ConfigFile& store, const String& enableKey,
                                            const String& keyPrefix)
{
    const CursorChanger busy(Cursor(kBusyCursor, 0), Cursor(), true);
    store.SetBool(enableKey, true);
    std::vector<String> vNames;
    canvas.GetPaletteColorNames(vNames);
    for (const String& name : vNames)
        store.SetString(Key(keyPrefix, kColorPrefix, name), ColorToText(canvas.GetPaletteColor(name).Get(), true));
    vNames.clear();
    canvas.GetPaletteAlphaNames(vNames);
    for (const String& name : vNames)
        store.SetInt(Key(keyPrefix, kAlphaPrefix, name), canvas.GetPaletteAlpha(name).Get());
    vNames.clear();
    canvas.GetPaletteFlagNames(vNames);
    for (const String& name : vNames)
        store.SetBool(Key(keyPrefix, kBoolPrefix, name), canvas.GetPaletteFlag(name).Get());
    vNames.clear();
    canvas.GetPaletteMetricNames(vNames);
    for (const String& name : vNames)
        store.SetUInt(Key(keyPrefix, kIntPrefix, name), static_cast<uint32_t>(canvas.GetPaletteMetric(name).Get()));
    // On disk now: a crash of the host later must not lose what the user
    // saved.
    store.Synchronize();
}

void OrvanePaletteEditor::ClearCustomPalette(Util::ConfigFile& store, const String& enableKey,
                                             const String& keyPrefix)
{
    store.SetBool(enableKey, false);
    std::vector<String> vNames;
    store.GetSubKeys(vNames, keyPrefix);
    for (const String& storedName : vNames) {
        String name;
        if (StripPrefix(storedName, kColorPrefix, name) || StripPrefix(storedName, kAlphaPrefix, name) ||
            StripPrefix(storedName, kBoolPrefix, name) || StripPrefix(storedName, kIntPrefix, name))
            store.Remove(keyPrefix + "/" + storedName);
    }
    store.Synchronize();
}

String OrvanePaletteEditor::GetExportText(const Palette& palette)
{
    const checked_value<uint32_t> width(2);
    String text = String(kRule) + "\t//\tBegin pasted code from palette editor\n" + kRule;
    // Names are joined on, not substituted: a "%" in one must stay as it is.
    std::vector<String> vNames;

    text.Append("\t// Colors\n");
    palette.GetColorNames(vNames);
    for (const String& name : vNames) {
        const uint32_t uColor = palette.GetColor(name).Get();
        text.Append("\tSetColor( \"" + name +
                    String("\", MakePixel(0x%1,0x%2,0x%3,%4) );\n")
                        .Arg((uColor >> 16) & 0xFFu, 16, width)
                        .Arg((uColor >> 8) & 0xFFu, 16, width)
                        .Arg(uColor & 0xFFu, 16, width)
                        .Arg(uColor >> 24));
    }
    text.Append("\t\n");

    text.Append("\t// Alphas\n");
    vNames.clear();
    palette.GetAlphaNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetAlpha( \"" + name + String("\", %1 );\n").Arg(unsigned(palette.GetAlpha(name).Get())));
    text.Append("\t\n");

    text.Append("\t// Bools\n");
    vNames.clear();
    palette.GetBoolNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetBool( \"" + name + (palette.GetBool(name).Get() ? "\", true );\n" : "\", false );\n"));
    text.Append("\t\n");

    text.Append("\t// Ints\n");
    vNames.clear();
    palette.GetIntNames(vNames);
    for (const String& name : vNames)
        text.Append("\tSetInt( \"" + name + String("\", %1 );\n").Arg(palette.GetInt(name).Get()));
    text.Append("\t\n");

    text.Append(String(kRule) + "\t//\tEnd pasted code from palette editor\n" + kRule);
    return text;
}

} // namespace UI
