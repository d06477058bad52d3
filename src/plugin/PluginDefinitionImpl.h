/*
 * Answers the base definition's queries with fixed values built in place, so no call depends on
 * stored state or on an order of calls. Whatever is not overridden keeps the base's default, such
 * as the idle period of 100 ms. The class identifiers and the map path are defined out of line,
 * next to the byte arrays and the build macro they need.
 */
#pragma once

#include "plugin/PluginDefinition.h"

// The product's definition: its names, identifiers, version, codes and
// editor size. Every operation is [any].
class PluginDefinitionImpl : public PluginDefinition {
public:
    // The base constructor still runs and loads the bundle's resource archive, so making an object
    // has an effect on the whole process.
    PluginDefinitionImpl() = default;

    String GetMakerName() const override { return String("Halvorn"); }
    String GetMakerCompanyName() const override { return String("Halvorn, Inc."); }
    String GetBundleIdPrefix() const override { return String("com.halvorn.zododaduz"); }
    String GetShortName() const override { return String("Scrall2"); }
    String GetProductName() const override { return String("Scrall"); }
    String GetFullName() const override { return String("Halvorn Scrall 2"); }
    String GetSupportFolderName() const override { return String("Scrall 2"); }
    // %USERDOCS% is returned literally; nothing here expands it.
    String GetPresetFolderPath() const override { return String("%USERDOCS%Halvorn Scrall 2 Presets"); }
    String GetProductIdentifier() const override { return String("Scrall2"); }
    String GetVersionText() const override { return String("2.05"); }
    int32_t GetVersionNumber() const override { return 2050; }
    int32_t GetBuildNumber() const override { return 322; }
    int32_t GetProductNumber() const override { return 9333510; }
    int32_t GetStateFormatVersion() const override { return 1; }
    bool GetCapabilityFlag3() const override { return false; }
    int32_t GetModeNumber1() const override { return 1; }
    int32_t GetModeNumber2() const override { return 1; }
    int32_t GetModeNumber3() const override { return 0; }
    int32_t GetMaxBlockSize() const override { return 4096; }
    bool GetCapabilityFlag13() const override { return true; }
    // The base derives its minimum and maximum sizes from these two calls, and none of those four
    // is overridden here, so every limit is 977 by 626.
    int32_t GetEditorWidth() const override { return 977; }
    int32_t GetEditorHeight() const override { return 626; }
    String GetHelpPath() const override { return String("Scrall 2/Help/en/HvScrall2_en.html"); }
    int32_t GetHelpNumber() const override { return 0; }
    int32_t GetBuiltInItemCount() const override { return 0; }
    int32_t GetBuiltInItemNumberA(int32_t) const override { return 0; }
    int32_t GetBuiltInItemNumberB(int32_t) const override { return 0; }
    void GetBuiltInItem(int32_t, String&, std::vector<uint8_t>&) const override {}
    int32_t GetClassIdNumber() const override { return 0; }
    const uint8_t* GetClassId1() const override;
    const uint8_t* GetClassId2() const override;
    const uint8_t* GetClassId3() const override;
    // W, q, 4 and m are 0x57, 0x71, 0x34 and 0x6D, so the packed code is 0x5771346D.
    uint32_t GetProductCode() const override { return FourCharCode("Wq4m"); }
    int32_t GetProductCodeNumber() const override { return 4; }
    String GetMakerNameVariants() const override { return String("Halvorn, Inc.\nHalvorn Inc\nHalvorn\nHvln\nHv"); }
    uint32_t GetMakerCode() const override { return FourCharCode("Hvln"); }
    String GetFullNameCopy() const override { return String("Halvorn Scrall 2"); }
    // K, p and 9 pack to 0x004B7039.
    uint32_t GetShortProductCode() const override { return ThreeCharCode("Kp9"); }
    int32_t GetShortProductCodeNumber() const override { return 114; }
    uint32_t GetAudioUnitMakerCode() const override { return FourCharCode("Hvln"); }
    // Same characters as GetProductCode and GetFormatProductCode, but written out in each, so an
    // edit to one does not reach the others.
    uint32_t GetAudioUnitSubtype() const override { return FourCharCode("Wq4m"); }
    String GetProductNameWithVersion() const override { return String("Scrall 2"); }
    uint32_t GetFormatMakerCode() const override { return FourCharCode("Hvln"); }
    uint32_t GetFormatProductCode() const override { return FourCharCode("Wq4m"); }
    String GetMapFilePath() const override;

    // Not read within the system.
    virtual int32_t GetExtraNumber1() const { return 0; }
    virtual int32_t GetExtraNumber2() const { return 0; }
};
