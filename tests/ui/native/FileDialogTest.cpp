/*
 * Drives the native file dialogs without a desktop: a test queues scripted answers, calls the
 * dialog function, then checks both the returned path and the request the script recorded. The
 * script is one shared object, so the fixture resets it before and after each test, and answers
 * have to be queued before the call that uses them. The argument tests need none of this and
 * compare the zenity command line directly. The last two tests replace the runner, so that a real
 * child process, or a missing one, gives the answer.
 */
#include "ui/native/FileDialog.h"
#include "ui/native/MessageBox.h"

#include "platform/ui/Backend.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace FD = UI::Native::FileDialog;
namespace Dialog = UI::Native::Dialog;

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest()
    {
        UI::Native::SetBackend(std::unique_ptr<UI::Native::Backend>(new UI::Native::HeadlessBackend));
        script.Reset();
    }
    ~FileDialogTest() override
    {
        script.Reset();
        UI::Native::SetBackend(nullptr);
    }
    // Bound by its initializer before the constructor body runs, which is why the body can already
    // call Reset on it.
    FD::Script& script = FD::Script::Get();
};

std::vector<String> Strings(std::initializer_list<const char*> list)
{
    return std::vector<String>(list.begin(), list.end());
}

TEST_F(FileDialogTest, PatternsAndExtensionsGiveTypes)
{
    EXPECT_EQ(Strings({"png"}), FD::TypesFromPatterns("*.png"));
    EXPECT_EQ(Strings({"wav", "aif"}), FD::TypesFromPatterns("*.wav;*.aif"));
    EXPECT_EQ(Strings({"txt", "csv"}), FD::TypesFromPatterns("*.txt\n*.csv"));
    // A pattern that matches everything yields no types, the same result as an empty pattern.
    EXPECT_TRUE(FD::TypesFromPatterns("*.*").empty());
    EXPECT_TRUE(FD::TypesFromPatterns("").empty());
    // Extensions are split at newlines, and the trailing one adds no empty third entry.
    EXPECT_EQ(Strings({"wav", "aiff"}), FD::TypesFromExtensions(".wav\n.aiff\n"));
    EXPECT_EQ(String("aif"), FD::PatternExtension("*.aif"));
}

// Records each index the dialog reports. The callbacks are plain static functions, so the object
// comes back through the void pointer. OnOptions does nothing, as the test that uses it only needs
// a non-null callback.
struct TypeChange {
    static void OnChanged(void* pUser, unsigned uIndex) { static_cast<TypeChange*>(pUser)->vIndexes.push_back(uIndex); }
    static void OnOptions(void*, void*, void*) {}
    std::vector<unsigned> vIndexes;
};

TEST_F(FileDialogTest, PickingAIFFAllowsAifAndReportsIndexOne)
{
    TypeChange changes;
    FD::SaveOptions options;
    options.m_initialFolder = FolderPath("/tmp/exports");
    options.m_sFileName = "Take";
    options.m_outputOptions.m_vChoices = {{"WAVE", "*.wav"}, {"AIFF", "*.aif"}};
    options.m_outputOptions.m_pUserData = &changes;
    options.m_outputOptions.m_pfnTypeChangedCallback = &TypeChange::OnChanged;
    // Starts outside the two valid indexes, so reading 1 afterwards proves that the dialog wrote
    // it.
    unsigned uSelected = 99;
    options.m_outputOptions.m_pSelectedIndexOut = &uSelected;

    FD::Script::Answer answer;
    answer.bPickFormat = true;
    answer.uFormat = 1;
    // The answer has no extension on purpose: format 1 is "*.aif", so "Take" has to come back as
    // "Take.aif".
    answer.vPaths = Strings({"/tmp/exports/Take"});
    script.Queue(answer);
    const FilePath path = FD::RunSavePanel(options);

    // Fatal on failure, because the following lines index the first recorded call.
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(Strings({"aif"}), script.GetCalls()[0].vAllowedTypes);
    EXPECT_EQ(1u, uSelected);
    EXPECT_EQ(std::vector<unsigned>{1u}, changes.vIndexes);
    // The name gets the chosen format's extension.
    EXPECT_EQ(String("/tmp/exports/Take.aif"), path.ToString());
}

TEST_F(FileDialogTest, SaveFileOffersTheAudioFormatsOnlyWithAnOptionsButton)
{
    unsigned uSelected = 7;
    // The upper-case extension counts as a match for "wav": the path returns unchanged, not as
    // "a.WAV.wav".
    script.QueuePaths(Strings({"/tmp/a.WAV"}));
    EXPECT_EQ(String("/tmp/a.WAV"), Dialog::SaveFile(FolderPath("/tmp"), "a", "", "", 0, "Export", nullptr,
                                                     &uSelected, &TypeChange::OnOptions, nullptr)
                                         .ToString());
    EXPECT_EQ(0u, uSelected);
    ASSERT_EQ(2u, script.GetCalls()[0].vChoices.size());
    EXPECT_EQ(String("AIFF"), script.GetCalls()[0].vChoices[1].m_sDescription);
    EXPECT_EQ(Strings({"wav"}), script.GetCalls()[0].vAllowedTypes);

    script.QueueCancel();
    // With a null options callback no format choices are offered, and the allowed type comes from
    // the "*.png" pattern instead.
    EXPECT_TRUE(Dialog::SaveFile(FolderPath("/tmp"), "shot", "PNG", "*.png", 0, "Save", nullptr, nullptr, nullptr,
                                 nullptr)
                    .IsEmpty());
    EXPECT_TRUE(script.GetCalls()[1].vChoices.empty());
    EXPECT_EQ(Strings({"png"}), script.GetCalls()[1].vAllowedTypes);
    // A cancel returns an empty path but is not counted as a failure.
    EXPECT_EQ(0u, script.GetFailureCount());
}

// Both boxes share one log, and the number in each pair tells which callback ran, so order and
// source can be checked together.
struct Clicks {
    static void OnFirst(void* pUser, bool b) { static_cast<Clicks*>(pUser)->v.push_back({0, b}); }
    static void OnSecond(void* pUser, bool b) { static_cast<Clicks*>(pUser)->v.push_back({1, b}); }
    std::vector<std::pair<int, bool>> v;
};

TEST_F(FileDialogTest, OpenFileWithCheckboxesAndSeveralFiles)
{
    Clicks clicks;
    FD::OpenOptions options;
    options.m_sExtensions = ".wav\n.aif";
    options.m_vCheckboxes.push_back({"Normalize", &clicks, &Clicks::OnFirst, false, true});
    options.m_vCheckboxes.push_back({"Locked", &clicks, &Clicks::OnSecond, false, false});
    FD::Script::Answer answer;
    answer.vPaths = Strings({"/tmp/1.wav", "/tmp/2.wav", "/tmp/3.aif"});
    answer.vClicks = {{0, true}, {1, true}, {5, true}};
    script.Queue(answer);
    std::vector<FilePath> vFiles;
    EXPECT_EQ(String("/tmp/1.wav"), Dialog::OpenFile(options, &vFiles).ToString());
    ASSERT_EQ(3u, vFiles.size());
    EXPECT_EQ(String("/tmp/3.aif"), vFiles[2].ToString());
    EXPECT_TRUE(script.GetCalls()[0].bMultiple);
    EXPECT_EQ(Strings({"wav", "aif"}), script.GetCalls()[0].vAllowedTypes);
    // The disabled box and the index past the boxes do nothing.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{0, true}}), clicks.v);

    // Without a result vector one file only.
    script.QueuePaths(Strings({"/tmp/1.wav", "/tmp/2.wav"}));
    EXPECT_EQ(String("/tmp/1.wav"), Dialog::OpenFile(options, nullptr).ToString());
    EXPECT_FALSE(script.GetCalls()[1].bMultiple);

    // A path that is not UTF-8 gives nothing; an empty queue cancels.
    script.QueuePaths({String("/tmp/\xFF.wav")});
    // The byte 0xFF never occurs in UTF-8. The result vector is passed here too, yet it keeps the
    // three files from the first call.
    EXPECT_TRUE(Dialog::OpenFile(options, &vFiles).IsEmpty());
    EXPECT_TRUE(Dialog::OpenFile(options, nullptr).IsEmpty());
    EXPECT_EQ(3u, vFiles.size());
    // One failure is counted over the four calls, though two returned an empty path, so an empty
    // result alone does not tell a caller which case occurred.
    EXPECT_EQ(1u, script.GetFailureCount());
}

TEST_F(FileDialogTest, ChooseFolderEndsInSlash)
{
    script.QueuePaths(Strings({"/tmp/presets"}));
    EXPECT_EQ(String("/tmp/presets/"), Dialog::ChooseFolder(FolderPath("/tmp"), "Pick", nullptr).ToString());
    EXPECT_EQ(FD::Request::Kind::kFolder, script.GetCalls()[0].kind);
    script.QueueCancel();
    EXPECT_TRUE(Dialog::ChooseFolder(FolderPath("/tmp"), "Pick", nullptr).IsEmpty());
}

TEST(ZenityArgumentsTest, RequestsBecomeOneArgumentEach)
{
    FD::Request save;
    save.sTitle = "Save \"it\"; rm -rf";
    save.initialFolder = FolderPath("/tmp/my folder");
    save.sFileName = "a b";
    save.vChoices = {{"WAVE", "*.wav"}, {"AIFF", "*.aif"}};
    // The selected choice is listed first: index 1 puts the AIFF filter ahead of WAVE.
    save.uSelectedChoice = 1;
    save.vAllowedTypes = {String("aif")};
    // Quotes, semicolon and spaces stay unescaped inside a single element, since each element is
    // one whole argument.
    EXPECT_EQ((std::vector<std::string>{"zenity", "--file-selection", "--title=Save \"it\"; rm -rf", "--save",
                                        "--confirm-overwrite", "--filename=/tmp/my folder/a b",
                                        "--file-filter=AIFF | *.aif", "--file-filter=WAVE | *.wav"}),
              FD::ZenityRunner::BuildArguments(save, "zenity"));

    FD::Request open;
    open.kind = FD::Request::Kind::kOpen;
    open.bMultiple = true;
    open.vAllowedTypes = {String("wav"), String("aif")};
    EXPECT_EQ((std::vector<std::string>{"z", "--file-selection", "--multiple", "--separator=\n",
                                        "--file-filter=*.wav *.aif | *.wav *.aif"}),
              FD::ZenityRunner::BuildArguments(open, "z"));

    // Built twice, without and with a window id. The id is written in decimal: 0x400007 is 4194304
    // + 7 = 4194311.
    FD::Request folder;
    folder.kind = FD::Request::Kind::kFolder;
    folder.initialFolder = FolderPath("/tmp");
    EXPECT_EQ((std::vector<std::string>{"z", "--file-selection", "--directory", "--filename=/tmp/"}),
              FD::ZenityRunner::BuildArguments(folder, "z"));
    // Kept above the window that holds the editor, when there is one.
    EXPECT_EQ((std::vector<std::string>{"z", "--file-selection", "--attach=4194311", "--directory", "--filename=/tmp/"}),
              FD::ZenityRunner::BuildArguments(folder, "z", 0x400007));
}

// A stand-in for zenity that prints its arguments' last entry as the answer,
// asked from an open editor's window.
class ZenityRunnerTest : public FileDialogTest {
protected:
    ZenityRunnerTest()
        : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings()),
          m_pEditor(UI::Native::CreateHostWindow(&m_canvas, "Editor", nullptr, nullptr))
    {
        m_pEditor->Create(nullptr, nullptr, "Editor", UI::Rect(100, 499, 50, 349), false, true,
                          UI::Native::HostWindowStyle(), false);
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/zenityXXXXXX";
        m_sFolder = mkdtemp(folder);
        m_sProgram = m_sFolder + "/fake-zenity";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is run. For a last argument "--filename=/tmp/x y/take.wav" it prints
        // "/tmp/x y/take.wav"; with any other last argument it exits with 1.
        std::ofstream(m_sProgram) << "#!/bin/sh\n"
                                     "for a in \"$@\"; do last=\"$a\"; done\n"
                                     "case \"$last\" in --filename=*) printf '%s\\n' \"${last#--filename=}\";; "
                                     "*) exit 1;; esac\n";
        // A file created through a stream has no execute permission, and the runner could not
        // start it.
        chmod(m_sProgram.c_str(), 0755);
        UI::Native::AlertScript::Get().Reset();
    }
    ~ZenityRunnerTest() override
    {
        // The file goes first, as rmdir only removes an empty folder.
        unlink(m_sProgram.c_str());
        rmdir(m_sFolder.c_str());
        UI::Native::AlertScript::Get().Reset();
    }
    std::string m_sFolder;
    std::string m_sProgram;
    // Declared before the editor, which is given its address: the canvas is built first and
    // destroyed last. Both are gone before the base destructor clears the backend.
    UI::Canvas m_canvas;
    std::unique_ptr<UI::Native::HostWindow> m_pEditor;
};

TEST_F(ZenityRunnerTest, RunsTheProgramAndReadsItsAnswer)
{
    FD::ZenityRunner runner(m_sProgram);
    FD::Runner* pPrevious = FD::SetRunner(&runner);
    FD::OpenOptions options;
    // No extensions are set, so no filter follows and "--filename" stays the last argument, which
    // the fake program needs. The space in the folder checks that the path arrives whole.
    options.m_initialFolder = FolderPath("/tmp/x y");
    options.m_sFileName = "take.wav";
    EXPECT_EQ(String("/tmp/x y/take.wav"), Dialog::OpenFile(options, nullptr).ToString());
    // Exit status 1 is zenity's cancel.
    EXPECT_TRUE(Dialog::ChooseFolder(FolderPath(), "", nullptr).IsEmpty());
    // The runner is a local object, so the previous one is put back before it goes out of scope.
    FD::SetRunner(pPrevious);
}

TEST_F(ZenityRunnerTest, WithoutTheProgramCancelsWithAMessage)
{
    FD::ZenityRunner runner(m_sFolder + "/not-there");
    FD::Runner* pPrevious = FD::SetRunner(&runner);
    // Queued beforehand because the message is answered while OpenFile is still running.
    UI::Native::AlertScript::Get().QueueButton("OK");
    EXPECT_TRUE(Dialog::OpenFile(FD::OpenOptions(), nullptr).IsEmpty());
    ASSERT_EQ(1u, UI::Native::AlertScript::Get().GetCalls().size());
    EXPECT_TRUE(UI::Native::AlertScript::Get().GetCalls()[0].sMessage.Find("zenity").IsValid());
    FD::SetRunner(pPrevious);
}

} // namespace
