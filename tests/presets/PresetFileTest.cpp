// The product's preset file: versions and root names from the plug-in,
// required categories, and the question before overwriting a file of the
// older root name.
#include "presets/PresetFile.h"

#include "PresetTestSupport.h"
#include "base/ConfigFile.h"
#include "base/Exception.h"
#include "plugin/Plugin.h"
#include "support/TemporaryPreferences.h"

#include <tinyxml.h>

#include <string>

namespace {

int32_t IgnoreCall(int32_t, uint32_t, uint32_t, void*, void*) { return 0; }

const char* const kAllCategories[] = {"Global", "Meters", "Distortion", "BoxModeler",
                                      "Delay",  "Limiter", "Dynamics",  "Filter"};

// The member order matters: m_preferences is declared before m_plugin, so the temporary
// preferences are in place when the plug-in is built and are still there when it is destroyed.
class PresetFileTest : public PresetFixture {
protected:
    PresetFileTest()
        : m_preferences("preset-file"),
          m_plugin(&IgnoreCall, nullptr, String(""), String("Scrall"), 2, 48000.0f, 1)
    {
    }

    // A product file whose record knows every category (what the default
    // record would hold) and answers the overwrite question with bAnswer.
    std::unique_ptr<Preset::PresetFile> MakeFile(bool bAnswer, bool bCanAsk = true)
    {
        // The categories start out enabled, so a category that is disabled after Load was switched
        // off by the load itself. WhatLoads relies on this for "Delay".
        auto pFile = std::make_unique<Preset::PresetFile>(&m_plugin);
        for (const char* pName : kAllCategories)
            pFile->GetData().m_categories[String(pName)] = true;
        if (bCanAsk) {
            // bAnswer is captured by value because the callback runs after MakeFile has returned.
            // Through this it writes to m_questions, so the file must not outlive the fixture.
            // With bCanAsk false no callback is set, which stands for a caller that has no way to
            // ask.
            pFile->SetYesNoQuestion([this, bAnswer](const String& sTitle, const String& sMessage) {
                m_questions.push_back(std::string(sTitle.CString()) + "|" + sMessage.CString());
                return bAnswer;
            });
        }
        return pFile;
    }

    // pVersions is raw attribute text, so a case leaves an attribute out by not writing it.
    // File("Scrall", "PresetVer=\"1\"", "") gives the declaration line and then <Scrall
    // PresetVer="1"></Scrall>.
    static std::string File(const char* pRoot, const char* pVersions, const std::string& sBody)
    {
        return std::string("<?xml version=\"1.0\" standalone=\"yes\" ?>\n<") + pRoot + " " + pVersions + ">" + sBody +
               "</" + pRoot + ">\n";
    }
    // Gives an empty text when there is no root element. The name is copied into the returned
    // string before the local document, which owns the characters, is destroyed.
    static std::string Root(const std::string& sText)
    {
        TiXmlDocument document;
        document.Parse(sText.c_str());
        return document.RootElement() ? document.RootElement()->Value() : "";
    }

    // The smallest body that loads: both required categories and nothing else. Without the Meters
    // element the load fails with "Missing category: Meters".
    const std::string kCategories = "<Global Enabled=\"1\" /><Meters Enabled=\"1\" />";
    TemporaryPreferences m_preferences;
    Plugin m_plugin;
    std::vector<std::string> m_questions;
};

TEST_F(PresetFileTest, ProductAnswers)
{
    auto pFile = MakeFile(false);
    EXPECT_STREQ(pFile->GetRootElementName().CString(), "Scrall");
    EXPECT_EQ(pFile->GetPluginVersion(), 2050);
    EXPECT_EQ(pFile->GetPluginBuild(), 322);
    EXPECT_EQ(pFile->GetPresetVersion(), 1);
    // The display text has a space, while the key of the same category in kAllCategories is
    // "BoxModeler".
    EXPECT_STREQ(pFile->GetCategoryName(3).CString(), "Box Modeler");
    EXPECT_STREQ(pFile->GetCategoryName(0).CString(), "Global");
    // Index 7 gets the fallback text instead of an error.
    EXPECT_STREQ(pFile->GetCategoryName(7).CString(), "Unknown");
    EXPECT_TRUE(pFile->IsCategoryRequired(String("Meters")));
    // The category key is compared with its case, so "global" does not stand for "Global".
    EXPECT_FALSE(pFile->IsCategoryRequired(String("global")));
    EXPECT_FALSE(pFile->IsCategoryRequired(String("Delay")));
    EXPECT_FALSE(pFile->IsVerbose());

    // The preference is set after pFile was made and is checked on a new file, so this does not
    // settle whether an existing file follows a later change.
    m_plugin.GetPreferences().SetBool(String("VerbosePreset"), true);
    EXPECT_TRUE(MakeFile(false)->IsVerbose());
    // The pointers are compared: a preset file uses the plug-in's own preferences object, not a
    // copy.
    EXPECT_EQ(MakeFile(false)->GetConfigFile(), &m_plugin.GetPreferences());
}

TEST_F(PresetFileTest, WhatLoads)
{
    // The current versions are PresetVer 1 and PluginVer 2050. An older PluginVer such as 1050
    // loads and 2051 is one too high. A missing PluginVer is reported as 0 and refused, so it does
    // not pass as an old file.
    const struct {
        const char* pName;
        std::string sText;
        const char* pMessage; // null: loads
    } cases[] = {
        {"current", File("Scrall", "PresetVer=\"1\" PluginVer=\"2050\"", kCategories), nullptr},
        {"older plug-in", File("Scrall", "PresetVer=\"1\" PluginVer=\"1050\"", kCategories), nullptr},
        {"older root name", File("ScrallDistortion", "PresetVer=\"1\" PluginVer=\"2000\"", kCategories), nullptr},
        {"PresetVer 2", File("Scrall", "PresetVer=\"2\" PluginVer=\"2050\"", kCategories), "Invalid params version, 2"},
        {"PluginVer 2051", File("Scrall", "PresetVer=\"1\" PluginVer=\"2051\"", kCategories),
         "Invalid plugin version, 2051"},
        {"no PluginVer", File("Scrall", "PresetVer=\"1\"", kCategories), "Invalid plugin version, 0"},
        {"root name case", File("scrall", "PresetVer=\"1\" PluginVer=\"2050\"", kCategories),
         "Invalid preset file type, scrall"},
        {"no Meters", File("Scrall", "PresetVer=\"1\" PluginVer=\"2050\"", "<Global Enabled=\"1\" />"),
         "Missing category: Meters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        // A new file for each case, so the categories one case has disabled do not carry over to
        // the next.
        auto pFile = MakeFile(false);
        const FilePath path = WriteText("load.xml", c.sText);
        if (!c.pMessage) {
            pFile->Load(path);
            // The older root name loads but is remembered as not current: for "ScrallDistortion"
            // the right side is false. SaveOfAFileReadWithTheOlderRootNameAsksFirst shows what
            // follows from that.
            EXPECT_EQ(pFile->HasCurrentRootName(), Root(c.sText) == "Scrall");
            EXPECT_FALSE(pFile->GetData().m_categories.at(String("Delay"))); // absent: disabled
            EXPECT_TRUE(pFile->GetData().m_categories.at(String("Meters")));
            continue;
        }
        try {
            pFile->Load(path);
            // Without this line a file that loads by mistake would pass unnoticed. The failure is
            // not fatal, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Preset::Exception::Parse& e) {
            EXPECT_STREQ(e.GetMessage().CString(), c.pMessage);
        }
    }
}

TEST_F(PresetFileTest, SaveAsAsksBeforeReplacingAFileOfTheOlderRootName)
{
    const std::string sOlder = File("ScrallDistortion", "PresetVer=\"1\" PluginVer=\"2000\"", kCategories);
    // The first two cases have no question set, so saving there cannot depend on an answer.
    // "current root" has no categories in its body and is still replaced, so the root name decides
    // and not whether the file would load. The last case would answer yes but has nothing to ask
    // with, and the file stays as it is.
    const struct {
        const char* pName;
        std::string sExisting; // empty: no file
        bool bAnswer;
        bool bCanAsk;
        const char* pRootAfter; // null: the file is unchanged
        bool bAsked;
    } cases[] = {
        {"no file", "", false, false, "Scrall", false},
        {"current root", File("Scrall", "PresetVer=\"1\" PluginVer=\"2050\"", ""), false, false, "Scrall", false},
        {"older root, yes", sOlder, true, true, "Scrall", true},
        {"older root, no", sOlder, false, true, nullptr, true},
        {"older root, no question possible", sOlder, true, false, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        m_questions.clear();
        // The question names the preset "Warm Drive", without folder or extension.
        const FilePath path = Path("Warm Drive.xml");
        // The cases share one path, so the file of the case before has to go first. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(path.ToString().CString());
        if (!c.sExisting.empty())
            WriteText("Warm Drive.xml", c.sExisting);
        auto pFile = MakeFile(c.bAnswer, c.bCanAsk);
        // A refused overwrite returns normally: in the "no" cases an exception would end the test
        // here.
        pFile->SaveAs(path, pFile->GetData(), false);
        const std::string sAfter = ReadText(path);
        // A replaced file is judged by its root name alone. An unchanged one is compared as a
        // whole, so rewriting it under the same root name would show as well.
        if (c.pRootAfter)
            EXPECT_EQ(Root(sAfter), c.pRootAfter);
        else
            EXPECT_EQ(sAfter, c.sExisting);
        if (c.bAsked) {
            EXPECT_EQ(m_questions, std::vector<std::string>{
                                       "Overwrite File?|Are you sure you want to overwrite the ScrallDistortion "
                                       "preset Warm Drive"});
        } else {
            EXPECT_TRUE(m_questions.empty());
        }
    }
}

TEST_F(PresetFileTest, SaveAsOverAFileThatIsNotAPresetFailsAndKeepsIt)
{
    // bParse tells the two ways to fail apart. A lone declaration can be read but has no root
    // element, which gives a Parse exception; the empty file and the plain text give a FileIO
    // exception.
    const struct {
        const char* pName;
        std::string sExisting;
        bool bParse;
    } cases[] = {
        {"declaration only", "<?xml version=\"1.0\" standalone=\"yes\" ?>\n", true},
        {"empty", "", false},
        {"not XML", "just text <", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pName);
        const FilePath path = WriteText("other.xml", c.sExisting);
        // The answer would be yes, so it is the failed read that protects the file, not a refusal.
        // The empty m_questions below shows that the question was not reached.
        auto pFile = MakeFile(true);
        if (c.bParse) {
            try {
                pFile->SaveAs(path, pFile->GetData(), false);
                ADD_FAILURE() << "saved";
            } catch (const Preset::Exception::Parse& e) {
                EXPECT_STREQ(e.GetMessage().CString(), "Missing root element.");
            }
        } else {
            EXPECT_THROW(pFile->SaveAs(path, pFile->GetData(), false), Util::Exception::FileIO);
        }
        EXPECT_EQ(ReadText(path), c.sExisting);
        EXPECT_TRUE(m_questions.empty());
    }
}

TEST_F(PresetFileTest, SaveOfAFileReadWithTheOlderRootNameAsksFirst)
{
    const FilePath path =
        WriteText("Old.xml", File("ScrallDistortion", "PresetVer=\"1\" PluginVer=\"2000\"", kCategories));
    // The refusal has to come first: it leaves the older root name on disk, which pYes then loads
    // and replaces.
    auto pNo = MakeFile(false);
    pNo->Load(path);
    pNo->Save(false);
    EXPECT_EQ(Root(ReadText(path)), "ScrallDistortion");

    auto pYes = MakeFile(true);
    pYes->Load(path);
    pYes->Save(false);
    EXPECT_EQ(Root(ReadText(path)), "Scrall");
    // m_questions is not cleared between the two saves, so entry 0 belongs to pNo and entry 1 to
    // pYes.
    EXPECT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(m_questions[1], "Overwrite File?|Are you sure you want to overwrite the ScrallDistortion preset Old");

    // Never read: no root name, so it asks as well.
    m_questions.clear();
    auto pFresh = MakeFile(false);
    pFresh->Save(false);
    EXPECT_EQ(m_questions.size(), 1u);
}

} // namespace
