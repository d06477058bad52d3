#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace Language {
class Translator;
}

// A four-character code as the wrapper expects it: the first character in
// the most significant byte. Three-character codes leave the high byte 0.
constexpr uint32_t FourCharCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
constexpr uint32_t ThreeCharCode(const char (&code)[4])
{
    return (uint32_t(uint8_t(code[0])) << 16) | (uint32_t(uint8_t(code[1])) << 8) | uint32_t(uint8_t(code[2]));
}

// Every fact about the product that does not change at run time. The base
// gives the framework's defaults; the product's definition overrides what
// it needs. All value operations are constant and [any].
class PluginDefinition {
public:
    // Loads the resource archive of the bundle that holds this code (the
    // first load in the process wins; a missing archive is no error).
    PluginDefinition();
    virtual ~PluginDefinition();
    PluginDefinition(const PluginDefinition&) = delete;
    PluginDefinition& operator=(const PluginDefinition&) = delete;

    virtual String GetMakerName() const = 0;
    virtual String GetMakerCompanyName() const = 0;
    virtual String GetBundleIdPrefix() const = 0;
    virtual String GetShortName() const = 0;
    virtual String GetProductName() const = 0;
    virtual String GetFullName() const = 0;
    virtual String GetSupportFolderName() const { return String(""); }
    virtual String GetPresetFolderPath() const { return String(""); }
    virtual String GetProductIdentifier() const { return String(""); }
    virtual String GetVersionText() const = 0;
    virtual int32_t GetVersionNumber() const = 0;
    virtual int32_t GetBuildNumber() const = 0;
    virtual int32_t GetProductNumber() const = 0;
    virtual int32_t GetStateFormatVersion() const = 0;
    virtual String GetSharedPreferenceDomain() const { return String(""); }
    virtual String GetAuxiliaryName() const { return String(""); }
    virtual bool GetCapabilityFlag1() const { return true; }
    virtual bool GetCapabilityFlag2() const { return false; }
    virtual bool GetCapabilityFlag3() const { return false; }
    virtual bool GetCapabilityFlag4() const { return false; }
    virtual int32_t GetModeNumber1() const { return 0; }
    virtual int32_t GetModeNumber2() const { return 0; }
    virtual int32_t GetModeNumber3() const { return 0; }
    // Frames per processing chunk.
    virtual int32_t GetMaxBlockSize() const { return 8192; }
    virtual bool GetCapabilityFlag5() const { return true; }
    virtual bool GetCapabilityFlag6() const { return true; }
    virtual bool GetCapabilityFlag7() const { return true; }
    virtual bool GetCapabilityFlag8() const { return false; }
    virtual bool GetCapabilityFlag9() const { return false; }
    virtual bool GetCapabilityFlag10() const { return false; }
    virtual bool GetCapabilityFlag11() const { return false; }
    virtual bool GetCapabilityFlag12() const { return false; }
    virtual bool GetCapabilityFlag13() const { return false; }
    virtual bool GetCapabilityFlag14() const { return false; }
    // The editor size limits; by default all four are the default size.
    virtual checked_value<int> GetMaxEditorWidth() const { return checked_value<int>(GetEditorWidth()); }
    virtual checked_value<int> GetMaxEditorHeight() const { return checked_value<int>(GetEditorHeight()); }
    virtual checked_value<int> GetMinEditorWidth() const { return checked_value<int>(GetEditorWidth()); }
    virtual checked_value<int> GetMinEditorHeight() const { return checked_value<int>(GetEditorHeight()); }
    // Milliseconds between idle steps; 0 makes no idle timer.
    virtual int32_t GetIdleTimerPeriod() const { return 100; }
    // The default editor size in pixels.
    virtual int32_t GetEditorWidth() const { return 0; }
    virtual int32_t GetEditorHeight() const { return 0; }
    virtual String GetHelpPathOverride() const { return String(""); }
    virtual String GetHelpPath() const { return String(""); }
    virtual int32_t GetHelpNumber() const { return -1; }
    virtual String GetAuxiliaryText() const { return String(""); }
    virtual int32_t GetBuiltInItemCount() const { return 0; }
    virtual int32_t GetBuiltInItemNumberA(int32_t /*iIndex*/) const { return 0; }
    virtual int32_t GetBuiltInItemNumberB(int32_t /*iIndex*/) const { return 0; }
    // Leaves both outputs as they are unless the product has built-in items.
    virtual void GetBuiltInItem(int32_t /*iIndex*/, String& /*name*/, std::vector<uint8_t>& /*vData*/) const {}
    virtual int32_t GetBuiltInNumber() const { return 0; }
    virtual String GetBuiltInText() const { return String(""); }
    virtual int32_t GetClassIdNumber() const = 0;
    // Each points to 16 bytes that live as long as the program.
    virtual const uint8_t* GetClassId1() const = 0;
    virtual const uint8_t* GetClassId2() const = 0;
    virtual const uint8_t* GetClassId3() const = 0;
    virtual uint32_t GetProductCode() const = 0;
    virtual int32_t GetProductCodeNumber() const { return 0; }
    virtual String GetMakerNameVariants() const = 0;
    virtual uint32_t GetMakerCode() const = 0;
    virtual String GetFullNameCopy() const = 0;
    virtual String GetSecondProductText() const { return String(""); }
    virtual uint32_t GetShortProductCode() const = 0;
    virtual bool GetHostFlag1() const { return false; }
    virtual int32_t GetShortProductCodeNumber() const { return 0; }
    virtual bool GetHostFlag2() const { return false; }
    virtual bool GetHostFlag3() const { return false; }
    virtual bool GetHostFlag4() const { return false; }
    virtual String GetProductText3() const { return String(""); }
    virtual String GetProductText4() const { return String(""); }
    virtual bool GetHostFlag5() const { return false; }
    virtual uint32_t GetAudioUnitType() const { return FourCharCode("aufx"); }
    virtual uint32_t GetAudioUnitMakerCode() const = 0;
    virtual uint32_t GetAudioUnitSubtype() const = 0;
    virtual String GetProductNameWithVersion() const { return String(""); }
    virtual uint32_t GetFormatMakerCode() const = 0;
    virtual uint32_t GetFormatProductCode() const = 0;
    virtual int32_t GetFormatNumber() const { return 0; }
    virtual String GetMapFilePath() const { return String(""); }

    // [any] The product's display-text table.
    const Language::Translator& GetTranslator() const { return *m_pTranslator; }

private:
    boost::shared_ptr<Language::Translator> m_pTranslator;
};

// [any] The product's default window colours (0xAARRGGBB), index 0 to 7;
// 0 for any other index.
uint32_t GetDefaultWindowColour(int32_t iIndex);
