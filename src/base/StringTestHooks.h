#pragma once

// Test hooks of String: not for production code, which reads the user's
// decimal separator once at load and never changes it.
namespace StringTestHooks {

// Replaces the user's decimal separator; returns the one it replaced.
char SetUserDecimalSeparator(char separator);

} // namespace StringTestHooks
