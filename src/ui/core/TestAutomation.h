#pragma once

#include "base/String.h"
#include "base/TestAutomation.h"
#include "ui/core/Point.h"

#include <cstdint>

namespace UI {
class Canvas;
class Frame;
class Window;
} // namespace UI

// What windows answer to test-automation requests; the reports themselves
// are base/TestAutomation.h's.
namespace TestAutomation {

// The named values of an automation request; a missing text reads empty.
class RequestReader {
public:
    virtual bool GetBoolean(const String& key) = 0;
    virtual float GetFloat(const String& key) = 0;
    virtual String GetText(const String& key) = 0;

protected:
    ~RequestReader() = default;
};

// Collects a window's answer to an automation request.
class ReplyWriter {
public:
    virtual void AddInteger(int32_t nValue, const String& key) = 0;
    virtual void AddBoolean(bool bValue, const String& key) = 0;
    virtual void AddUnsigned(uint32_t uValue, const String& key) = 0;
    virtual void AddFloat(float fValue, const String& key) = 0;
    virtual void AddText(const String& value, const String& key) = 0;

protected:
    ~ReplyWriter() = default;
};

} // namespace TestAutomation
