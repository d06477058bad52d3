/*
 * Looks up display texts by their exact key, then once more with the first number replaced by a
 * placeholder, and gives the source text back when neither search finds a usable entry.
 */
#include "plugin/Translator.h"

namespace Language {

namespace {

const String kEscapedNewLine("\\n");

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void Translator::SetEntry(const String& key, const std::vector<String>& vTexts)
{
    m_table[key] = vTexts;
}

String Translator::Translate(const String& text, const String& context) const
{
    String key = text.Replace(String::NewLine(), kEscapedNewLine);
    if (!context.IsEmpty()) {
        key.Append('|');
        key.Append(context);
    }
    if (m_table.empty())
        return text;

    auto entry = m_table.find(key);
    String number;
    if (entry == m_table.end()) {
        // Texts such as "Band 12 Gain" share the entry "Band %1 Gain"; only
        // the first run of digits stands for the placeholder.
        const char* pKey = key.CString();
        uint32_t uLength = key.Length();
        uint32_t uStart = 0;
        while (uStart < uLength && !IsDigit(pKey[uStart]))
            ++uStart;
        if (uStart == uLength)
            return text;
        uint32_t uEnd = uStart;
        while (uEnd < uLength && IsDigit(pKey[uEnd]))
            ++uEnd;
        number = key.Mid(uStart, uEnd - uStart);
        // For "Band 12 Gain" uStart is 5 and uEnd is 7, so number is "12" and this key is "Band %1
        // Gain".
        String numberKey = key.Left(uStart) + String("%1") + key.Mid(uEnd);
        entry = m_table.find(numberKey);
        if (entry == m_table.end())
            return text;
    }

    const std::vector<String>& vTexts = entry->second;
    // An entry may have fewer texts than there are languages: with two texts, index 2 gives the
    // source text.
    if (m_uLanguageIndex >= vTexts.size())
        return text;
    String result = vTexts[m_uLanguageIndex];
    // After an exact match number is empty, so a "%1" in the translation stays as it is.
    if (!number.IsEmpty())
        result = result.Replace(String("%1"), number);
    return result.Replace(kEscapedNewLine, String::NewLine());
}

} // namespace Language
