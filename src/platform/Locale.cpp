/*
 * Loads the numeric locale named by the environment into a temporary object and takes its radix
 * character from there.
 */
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace Platform {

char Locale::ReadUserDecimalSeparator() {
    // A private locale object: the process's current locale stays untouched.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return '.';
    char separator = '.';
    const char* pRadix = nl_langinfo_l(RADIXCHAR, locale);
    if (pRadix && pRadix[0] != '\0') {
        // One byte of a multi-byte separator would be a broken character, so a single non-ASCII
        // byte keeps the '.'.
        bool bAscii = true;
        for (const char* p = pRadix; *p; ++p)
            bAscii = bAscii && static_cast<unsigned char>(*p) < 128;
        if (bAscii)
            separator = pRadix[0];
    }
    freelocale(locale);
    return separator;
}

} // namespace Platform
