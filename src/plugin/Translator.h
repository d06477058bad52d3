#pragma once

#include "base/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Language {

// The product's display-text table: a key (the source text with newlines
// written as "\n", optionally "|" and a context) maps to one translation per
// language index. A number in a text may stand for "%1" in the key. Filled
// once before use and read-only afterwards, so lookups may run on any thread.
class Translator {
public:
    Translator() = default;

    // [UI] The language whose texts Translate answers; 0 after construction.
    void SetLanguageIndex(uint32_t uIndex) { m_uLanguageIndex = uIndex; }
    // [any]
    uint32_t GetLanguageIndex() const { return m_uLanguageIndex; }

    // [UI] Sets the texts of a key, one per language index in index order.
    void SetEntry(const String& key, const std::vector<String>& vTexts);

    // [any] The text in the current language, or the text unchanged when the
    // table knows no translation for it.
    String Translate(const String& text, const String& context) const;

private:
    uint32_t m_uLanguageIndex = 0;
    std::map<String, std::vector<String>> m_table;
};

} // namespace Language
