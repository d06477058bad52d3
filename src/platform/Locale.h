#pragma once

namespace Platform {

// The user's locale, read without touching the process's own locale (the
// plug-in shares the host's process and never calls setlocale).
class Locale {
public:
    // [any] The first byte of the decimal separator of the user's numeric
    // locale (from the environment: LC_ALL, LC_NUMERIC, LANG); '.' when the
    // locale cannot be loaded or its separator is not plain ASCII.
    static char ReadUserDecimalSeparator();
};

} // namespace Platform
