/*
 * Checks how the impulse library turns a folder tree into categories and models, resolves a model
 * to a path and finds it again from that path. The fixture points a private preference store at a
 * temporary folder, tests lay out files with Touch, and the first call of Library builds the
 * library on that store. Files meant for the first scan, and the preference itself, therefore have
 * to be in place before that call. Categories 0 and 1 are fixed entries, so scanned folders start
 * at index 2 in the expectations.
 */
#include "dsp/boxmodeler/BoxModelsLoader.h"

#include "TemporaryHome.h"
#include "base/ConfigFile.h"
#include "base/Dir.h"
#include "support/TemporaryPreferences.h"
#include "support/TestFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using DSP::BoxModelsLoader::BoxModelsLoader;
using DSP::BoxModelsLoader::ModelInfo;

namespace {

// Copies into standard strings so that the lists compare with literals and print readably when an
// expectation fails.
std::vector<std::string> ToStd(const std::vector<String>& v)
{
    std::vector<std::string> out;
    for (const String& s : v)
        out.emplace_back(s.CString());
    return out;
}

// A library over a fresh impulse folder that the "ImpulseFolder"
// preference points at; fixture files are empty, the scan reads no data.
// HOME points into the fixture too, so the default folder below Documents is
// never the user's own.
class BoxModelsLoaderTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the temporary preferences come first because the
    // home and the impulse folder both lie below their root, and the store is created after all
    // three.
    BoxModelsLoaderTest()
        : m_prefs("imp-prefs"), m_root(m_prefs.GetRoot() + "/impulses"),
          m_store(std::make_unique<Util::ConfigFile>(String("com.test.scrall-imp")))
    {
        // The folder has to exist even when a test puts nothing in it, because a missing one makes
        // the library use its default folder instead.
        std::filesystem::create_directories(m_root);
        m_store->SetString(String("ImpulseFolder"), String(m_root.c_str()));
    }

    // Writes a one-byte file at a path relative to the impulse folder and makes the folders above
    // it: "Amp/B.wav" creates Amp first. A path beginning with "../" lands beside the impulse
    // folder.
    void Touch(const std::string& sRelative)
    {
        const std::filesystem::path path = std::filesystem::path(m_root) / sRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path).put('x');
    }

    // Builds the library on first use, not in the constructor, so a test can still change files
    // and the preference. Later calls return the same object.
    BoxModelsLoader& Library()
    {
        if (!m_pLibrary)
            m_pLibrary = std::make_unique<BoxModelsLoader>(*m_store);
        return *m_pLibrary;
    }

    // Gives the form in which the library reports a folder, absolute and with a trailing slash.
    std::string Folder(const std::string& sCategory) const { return m_root + "/" + sCategory + "/"; }

    TemporaryPreferences m_prefs;
    TemporaryHome m_home{m_prefs.GetRoot() + "/home"};
    std::string m_root;
    std::unique_ptr<Util::ConfigFile> m_store;
    // Declared after the store it is built on, so it is destroyed first and never outlives that
    // store.
    std::unique_ptr<BoxModelsLoader> m_pLibrary;
};

TEST_F(BoxModelsLoaderTest, MissingFolderLeavesOnlyTheFixedEntries)
{
    // Replaces the fixture's folder before the library exists, so the library meets the missing
    // path when it is built.
    m_store->SetString(String("ImpulseFolder"), String((m_root + "/nowhere").c_str()));
    BoxModelsLoader& library = Library();
    // Both fixed categories hold one model that repeats the category's name, and neither model
    // leads to a path.
    EXPECT_EQ(ToStd(library.GetCategoryNames()), (std::vector<std::string>{"<None>", "<File: None>"}));
    EXPECT_EQ(ToStd(library.GetModelNames(0)), std::vector<std::string>{"<None>"});
    EXPECT_EQ(ToStd(library.GetModelNames(1)), std::vector<std::string>{"<File: None>"});
    EXPECT_TRUE(library.GetModelImpulsePath(0, 0).IsEmpty());
    EXPECT_TRUE(library.GetModelImpulsePath(1, 0).IsEmpty());
    EXPECT_FALSE(library.GetModelInfo(1, 0).m_bHasFile);
    // A configured folder that does not exist falls back to the default.
    const String sDefault = (Util::Dir::GetDocumentsFolder() + String("Halvorn/Scrall 2/Impulses")).ToString();
    EXPECT_EQ(std::string(library.GetImpulseFolder().CString()), std::string(sDefault.CString()));
}

TEST_F(BoxModelsLoaderTest, ScanOrdersCategoriesByNameAndModelsByExtensionThenName)
{
    // Empty holds only a text file and Loose.wav lies in no subfolder, so neither gives a
    // category. A folder with a leading dot counts like the others and sorts before the letters,
    // which moves Amp to index 3.
    for (const char* pFile : {"Amp/B.wav", "Amp/A.aif", "Amp/C.scrallbox", "Amp/D.aiff", "Amp/A.wav", "Amp/notes.txt",
                              "Cab/Z.wav", ".hidden/H.wav", "Empty/readme.txt", "Loose.wav"})
        Touch(pFile);
    BoxModelsLoader& library = Library();
    EXPECT_EQ(ToStd(library.GetCategoryNames()),
              (std::vector<std::string>{"<None>", "<File: None>", ".hidden", "Amp", "Cab"}));
    // "*.aif" does not pick up D.aiff; two files of one name give two models.
    EXPECT_EQ(ToStd(library.GetModelNames(3)), (std::vector<std::string>{"C", "A", "B", "A", "D"}));
    // The extension groups come in this fixed order, not an alphabetical one, and names are sorted
    // within a group. Read together with the names above, index 1 is A.wav and index 3 is A.aif.
    const std::vector<std::string> extensions = {".scrallbox", ".wav", ".wav", ".aif", ".aiff"};
    for (uint32_t j = 0; j < extensions.size(); ++j) {
        SCOPED_TRACE(j);
        const ModelInfo model = library.GetModelInfo(3, j);
        EXPECT_EQ(std::string(model.m_strExtension.CString()), extensions[j]);
        EXPECT_EQ(std::string(model.m_strFolder.CString()), Folder("Amp"));
        EXPECT_TRUE(model.m_bHasFile);
        EXPECT_TRUE(model.m_strDisplayName.IsEmpty());
    }
}

TEST_F(BoxModelsLoaderTest, MicVariantSets)
{
    struct Case {
        const char* pName;
        std::vector<std::string> files;
        std::vector<std::string> models;
        // The expected m_bAllMicVariants of model 0 in the case's category.
        bool bFirstIsSet;
    };
    // Three files merge into one model only if the suffixes match exactly and the extensions are
    // spelled alike on disk; otherwise each file stays a model of its own. Names sort with
    // capitals before small letters, so "X-Dynamic" precedes "X-condenser".
    const std::vector<Case> cases = {
        {"complete", {"X-dynamic.wav", "X-condenser.wav", "X-ribbon.wav"}, {"X"}, true},
        {"two of three", {"X-dynamic.wav", "X-condenser.wav"}, {"X-condenser", "X-dynamic"}, false},
        {"mixed extensions", {"X-dynamic.wav", "X-condenser.wav", "X-ribbon.aif"},
         {"X-condenser", "X-dynamic", "X-ribbon"}, false},
        {"suffix case", {"X-Dynamic.wav", "X-condenser.wav", "X-ribbon.wav"},
         {"X-Dynamic", "X-condenser", "X-ribbon"}, false},
        {"on-disk case differs", {"X-dynamic.WAV", "X-condenser.wav", "X-ribbon.wav"},
         {"X-condenser", "X-dynamic", "X-ribbon"}, false},
        {"complete in upper case", {"X-dynamic.WAV", "X-condenser.WAV", "X-ribbon.WAV"}, {"X"}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pName);
        // The names have to sort in table order, because category i + 2 is taken for case i below.
        // Cat0 to Cat5 do; with more than ten cases, Cat10 would come before Cat2 in plain
        // character order.
        const std::string sCategory = "Cat" + std::to_string(i);
        for (const std::string& sFile : c.files)
            Touch(sCategory + "/" + sFile);
    }
    BoxModelsLoader& library = Library();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.pName);
        const uint32_t uCategory = static_cast<uint32_t>(i + 2);
        EXPECT_EQ(ToStd(library.GetModelNames(uCategory)), c.models);
        EXPECT_EQ(library.GetModelInfo(uCategory, 0).m_bAllMicVariants, c.bFirstIsSet);
    }
}

TEST_F(BoxModelsLoaderTest, PathsUseTheOnDiskExtensionAndAreFoundAgain)
{
    for (const char* pFile : {"Amp/Y.WAV", "Amp/Z.ScrallBox", "Amp/X-dynamic.wav", "Amp/X-condenser.wav",
                              "Amp/X-ribbon.wav", "Cab/Q.aif"})
        Touch(pFile);
    // A trailing separator on the preference must not give "//" in the texts.
    m_store->SetString(String("ImpulseFolder"), String((m_root + "/").c_str()));
    BoxModelsLoader& library = Library();
    // Sorting by extension ignores its case: Z.ScrallBox leads its group, then the X set and Y.WAV
    // both count as .wav.
    ASSERT_EQ(ToStd(library.GetModelNames(2)), (std::vector<std::string>{"Z", "X", "Y"}));

    const ModelInfo own = library.GetModelInfo(2, 0);
    // The model info gives the extension in lower case while the path keeps the spelling on disk,
    // without which the file could not be opened on a case-sensitive file system.
    EXPECT_EQ(std::string(own.m_strExtension.CString()), ".scrallbox");
    EXPECT_EQ(std::string(library.GetModelImpulsePath(2, 0).ToString().CString()), Folder("Amp") + "Z.ScrallBox");
    const ModelInfo upper = library.GetModelInfo(2, 2);
    EXPECT_EQ(std::string(upper.m_strExtension.CString()), ".wav");
    EXPECT_EQ(std::string(library.GetModelImpulsePath(2, 2).ToString().CString()), Folder("Amp") + "Y.WAV");
    EXPECT_TRUE(std::filesystem::exists(library.GetModelImpulsePath(2, 2).ToString().CString()));

    // Each scanned model must come back from its own path. The result packs the model index into
    // the upper 32 bits and the category into the lower, so model 1 of category 2 is 0x100000002.
    for (uint32_t i = 2; i < 4; ++i) {
        for (uint32_t j = 0; j < library.GetModelNames(i).size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            EXPECT_EQ(std::string(library.GetModelInfo(i, j).m_strFolder.CString()).find("//"), std::string::npos);
            EXPECT_EQ(library.FindModelByPath(library.GetModelImpulsePath(i, j)), (uint64_t(j) << 32) | i);
        }
    }
    // One file of a complete set designates the set's model.
    EXPECT_EQ(library.FindModelByPath(FilePath(String((Folder("Amp") + "X-ribbon.wav").c_str()))), (uint64_t(1) << 32) | 2);
    // The file is Y.WAV, so the other spelling is not found. Zero is also the packed form of
    // category 0, model 0, so an unknown or empty path reads as "<None>".
    EXPECT_EQ(library.FindModelByPath(FilePath(String((Folder("Amp") + "Y.wav").c_str()))), 0u);
    EXPECT_EQ(library.FindModelByPath(FilePath(String("/elsewhere/Y.WAV"))), 0u);
    EXPECT_EQ(library.FindModelByPath(FilePath()), 0u);
}

TEST_F(BoxModelsLoaderTest, CurrentImpulseFile)
{
    Touch("Amp/Y.wav");
    Touch("Amp/V-dynamic.aif");
    Touch("Amp/V-condenser.aif");
    Touch("Amp/V-ribbon.aif");
    BoxModelsLoader& library = Library();

    // A path without a file is still split into name, extension and folder and still counts as
    // having a file; only m_bMissing tells the difference. The note about it goes into the model
    // name, while the category name stays as it was.
    const std::string sMissing = m_root + "/Foo.wav";
    library.SetCurrentImpulseFile(FilePath(String(sMissing.c_str())));
    ModelInfo model = library.GetModelInfo(1, 0);
    EXPECT_EQ(std::string(model.m_strName.CString()), "Foo");
    EXPECT_EQ(std::string(model.m_strExtension.CString()), ".wav");
    EXPECT_EQ(std::string(model.m_strFolder.CString()), m_root + "/");
    EXPECT_TRUE(model.m_bHasFile);
    EXPECT_TRUE(model.m_bMissing);
    EXPECT_EQ(ToStd(library.GetModelNames(1)), std::vector<std::string>{"<Missing file: Foo>"});
    EXPECT_EQ(std::string(library.GetCategoryNames()[1].CString()), "<File: None>");
    EXPECT_EQ(std::string(library.GetModelImpulsePath(1, 0).ToString().CString()), sMissing);

    // A current file that is also in the library is found as category 1.
    library.SetCurrentImpulseFile(FilePath(String((Folder("Amp") + "Y.wav").c_str())));
    model = library.GetModelInfo(1, 0);
    EXPECT_FALSE(model.m_bMissing);
    EXPECT_EQ(ToStd(library.GetModelNames(1)), std::vector<std::string>{"<File: Y>"});
    // The file is both model 0 of category 2 and the current file. Category 1 wins, and model 0 of
    // category 1 packs to plain 1.
    EXPECT_EQ(library.FindModelByPath(library.GetModelImpulsePath(2, 0)), 1u);

    // The common name of a complete set.
    library.SetCurrentImpulseFile(FilePath(String((Folder("Amp") + "V.aif").c_str())));
    model = library.GetModelInfo(1, 0);
    // Both flags hold at once: the three suffixed files are there, but no file is called V.aif.
    EXPECT_TRUE(model.m_bAllMicVariants);
    EXPECT_TRUE(model.m_bMissing);

    // A name without extension leads back to the same file.
    Touch("Cab");
    library.SetCurrentImpulseFile(FilePath(String((m_root + "/Cab").c_str())));
    // An empty extension must not leave a dot behind the name, or the path would no longer match
    // the file.
    EXPECT_EQ(std::string(library.GetModelImpulsePath(1, 0).ToString().CString()), m_root + "/Cab");
    EXPECT_FALSE(library.GetModelInfo(1, 0).m_bMissing);

    // A FIFO is a missing file, and loading it gives nothing at once.
    {
        // Opening a FIFO for reading normally blocks until a writer opens it, so the load has to
        // return empty without such an open.
        TestFifo fifo(m_root + "/Fifo.wav");
        const FilePath path(String(fifo.GetPath().c_str()));
        library.SetCurrentImpulseFile(path);
        EXPECT_TRUE(library.GetModelInfo(1, 0).m_bMissing);
        EXPECT_TRUE(library.LoadImpulse(48000.0f, path, 3, 48000).empty());
        EXPECT_FALSE(fifo.WasReleased()) << "the reader waited for a writer";
    }

    // An empty path brings the fixed category back to its initial entry.
    library.SetCurrentImpulseFile(FilePath());
    model = library.GetModelInfo(1, 0);
    EXPECT_EQ(std::string(model.m_strName.CString()), "<File: None>");
    EXPECT_FALSE(model.m_bHasFile);
    EXPECT_TRUE(library.GetModelImpulsePath(1, 0).IsEmpty());
    EXPECT_EQ(ToStd(library.GetModelNames(1)), std::vector<std::string>{"<File: None>"});
}

TEST_F(BoxModelsLoaderTest, BadIndexesGiveEmptyAnswers)
{
    Touch("Amp/Y.wav");
    BoxModelsLoader& library = Library();
    // One folder with one file gives categories 0 to 2, so 3 is the first index past the end. The
    // largest 32-bit value would expose a bounds check whose arithmetic wraps round.
    EXPECT_TRUE(library.GetModelNames(3).empty());
    EXPECT_TRUE(library.GetModelNames(0xFFFFFFFFu).empty());
    // Category 2 exists here and only the model index is one too high, so both indexes need their
    // own check.
    const ModelInfo model = library.GetModelInfo(2, 1);
    EXPECT_TRUE(model.m_strName.IsEmpty());
    EXPECT_FALSE(model.m_bHasFile);
    EXPECT_TRUE(library.GetModelImpulsePath(2, 1).IsEmpty());
    EXPECT_TRUE(library.GetModelImpulsePath(9, 0).IsEmpty());
}

TEST_F(BoxModelsLoaderTest, SetImpulseFolderStoresTheTextAndRescans)
{
    Touch("Amp/Y.wav");
    Touch("../other/Cab/Z.wav");
    BoxModelsLoader& library = Library();
    int nChanges = 0;
    // Connected once the library exists, so the count covers only the folder changes below. Each
    // change has to emit exactly once, before SetImpulseFolder returns.
    library.m_sigModelsChanged.connect([&nChanges] { ++nChanges; });

    const std::string sOther = m_prefs.GetRoot() + "/other";
    library.SetImpulseFolder(String(sOther.c_str()));
    EXPECT_EQ(nChanges, 1);
    // The library adds the trailing slash that the given text lacks.
    EXPECT_EQ(std::string(library.GetImpulseFolder().CString()), sOther + "/");
    EXPECT_EQ(ToStd(library.GetCategoryNames()), (std::vector<std::string>{"<None>", "<File: None>", "Cab"}));

    const std::string sMissing = m_prefs.GetRoot() + "/missing";
    // A missing folder still emits the signal, and its text is stored unchanged, although the scan
    // falls back to the default folder. That one does not exist below the temporary home, so only
    // the two fixed categories remain.
    library.SetImpulseFolder(String(sMissing.c_str()));
    EXPECT_EQ(nChanges, 2);
    EXPECT_EQ(std::string(m_store->GetString(String("ImpulseFolder"), String("")).CString()), sMissing);
    EXPECT_EQ(library.GetCategoryNames().size(), 2u);
}

} // namespace
