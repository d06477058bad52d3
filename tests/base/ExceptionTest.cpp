/*
 * The tests build exceptions directly or through HV_THROW and compare their descriptions as exact
 * text. The base class writes its name, the message and the throw site, and subclasses may append
 * lines of their own. Most expected strings therefore start with the same base text, using line -1
 * where no throw site was recorded.
 */
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Str(const String& s) { return s.CString(); }

// The size test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool EndsWith(const std::string& s, const std::string& sEnd) {
    return s.size() >= sEnd.size() && s.compare(s.size() - sEnd.size(), sEnd.size(), sEnd) == 0;
}

// Holds the number of the next line, so the throwing function must stay directly below and on one
// line.
constexpr int kThrowLine = __LINE__ + 1;
void ThrowFileError() { HV_THROW(Util::Exception::FileIO(String("Can't open file: %1"), FilePath("/x/f"), 1, 2)); }

}  // namespace

TEST(Exception, BaseDescription) {
    Exception::Base recorded(String("Bad"));
    // Recording a throw site also moves the code from -1 to 0, as the unrecorded exception below
    // shows.
    recorded.RecordThrowSite("a", 12);
    EXPECT_EQ(Str(recorded.GetDescription()), "Base:\n\tBad\n\ta (12): Thrown, GetLastError(): 0\n");
    EXPECT_EQ(recorded.GetCode(), 0);

    Exception::Base unrecorded(String("Bad"));
    EXPECT_EQ(unrecorded.GetLine(), -1);
    EXPECT_EQ(unrecorded.GetCode(), -1);
    EXPECT_TRUE(unrecorded.GetSourceFile().IsEmpty());
    EXPECT_EQ(Str(unrecorded.GetDescription()), "Base:\n\tBad\n\t (-1): Thrown, GetLastError(): 0\n");

    // The message is taken as it is, placeholders and all.
    Exception::Base literal(String("50%1 %2"));
    literal.RecordThrowSite("base/File.cpp", 7);
    EXPECT_EQ(Str(literal.GetDescription()), "Base:\n\t50%1 %2\n\tbase/File.cpp (7): Thrown, GetLastError(): 0\n");
}

TEST(Exception, ThrowMacroRecordsTheSiteAndKeepsTheClass) {
    try {
        ThrowFileError();
        FAIL() << "nothing thrown";
    } catch (const Util::Exception::FileIO& error) {
        // Catching the subclass by reference and reading its own fields shows that the macro threw
        // the full type and not a copy cut down to the base.
        EXPECT_EQ(error.GetLine(), kThrowLine);
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_EQ(error.GetKind(), 1);
        EXPECT_EQ(error.GetErrorNumber(), 2);
        EXPECT_TRUE(EndsWith(Str(error.GetSourceFile()), "base/ExceptionTest.cpp"));
        EXPECT_TRUE(EndsWith(Str(error.GetDescription()), "\nFileIO:\n/x/f: Open error"));
    }
}

// The path is cut after the last "src" folder: the second case has two of them and keeps only
// "dsp/delay/Delay.cpp". A path without such a folder comes back whole.
TEST(Exception, SourcePathIsTakenBelowSrc) {
    const struct {
        const char* pIn;
        const char* pOut;
    } vCases[] = {
        {"/work/main/src/base/File.cpp", "base/File.cpp"},
        {"/home/u/src/project/src/dsp/delay/Delay.cpp", "dsp/delay/Delay.cpp"},
        {"src/base/Path.cpp", "base/Path.cpp"},
        {"/elsewhere/File.cpp", "/elsewhere/File.cpp"},
        {"a", "a"},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pIn);
        EXPECT_STREQ(Exception::SourcePathBelowSrc(c.pIn), c.pOut);
    }
}

TEST(Exception, FileErrorDescriptions) {
    // A trailing number after a path is the kind, followed by an optional errno, while a number
    // directly after the message is an errno. Kinds outside the known range, here 8 and -1, get
    // the "Unknown error" text, and "/x//y" is shown with a single slash.
    const struct {
        const char* pWhat;
        Util::Exception::FileIO error;
        const char* pEnd;
    } vCases[] = {
        {"folder", Util::Exception::FileIO(String("m"), FolderPath("/x/"), 3), "\nFileIO:\n/x/: Write error"},
        {"file", Util::Exception::FileIO(String("m"), FilePath("/x//y"), 5, 13), "\nFileIO:\n/x/y: Remove error"},
        {"no path", Util::Exception::FileIO(String("m"), FolderPath(), 3), "\nFileIO:\n: Write error"},
        {"errno only", Util::Exception::FileIO(String("m"), 22), "\nFileIO:\n: Unexpected error"},
        {"kind 8", Util::Exception::FileIO(String("m"), FolderPath(), 8), ":  Unknown error"},
        {"kind -1", Util::Exception::FileIO(String("m"), FolderPath(), -1), ":  Unknown error"},
    };
    for (const auto& c : vCases) {
        SCOPED_TRACE(c.pWhat);
        const std::string sDescription = Str(c.error.GetDescription());
        // With start position 0, rfind can only match at the very beginning, which makes this a
        // prefix test.
        EXPECT_EQ(sDescription.rfind("Base:\n\tm\n\t (-1): Thrown, GetLastError(): 0\n", 0), 0u);
        EXPECT_TRUE(EndsWith(sDescription, c.pEnd)) << sDescription;
    }

    // Without a path the 22 is stored as the errno, and the kind becomes 7, described above as
    // "Unexpected error".
    const Util::Exception::FileIO errnoOnly(String("m"), 22);
    EXPECT_EQ(errnoOnly.GetKind(), 7);
    EXPECT_EQ(errnoOnly.GetErrorNumber(), 22);
    EXPECT_TRUE(errnoOnly.GetFilePath().IsEmpty());
    EXPECT_TRUE(errnoOnly.GetFolderPath().IsEmpty());
    const Util::Exception::FileIO folder(String("m"), FolderPath("/x/"), 4);
    EXPECT_EQ(folder.GetErrorNumber(), 0);
    EXPECT_TRUE(folder.GetFilePath().IsEmpty());
}

TEST(Exception, SubclassDescriptionsAppendTheirOwnLines) {
    const std::string sBase = "Base:\n\tm\n\t (-1): Thrown, GetLastError(): 0\n";
    EXPECT_EQ(Str(Util::Exception::DataStreamIO(String("m")).GetDescription()), sBase + "\nDataStreamIO\n");
    EXPECT_EQ(Str(Util::Exception::TabDelimitedValuesParse(String("m")).GetDescription()),
              sBase + "\nTabDelimitedValuesParse\n");
    EXPECT_EQ(Str(Exception::InvalidHistoryFile(String("m")).GetDescription()), sBase + "\nInvalidHistoryFile\n");
    // Parse and Value add no line, so their descriptions equal the base text.
    EXPECT_EQ(Str(Preset::Exception::Parse(String("m")).GetDescription()), sBase);
    EXPECT_EQ(Str(Preset::Exception::Value(String("m")).GetDescription()), sBase);

    // The format name ends in a blank, which must survive inside the quotes.
    const Audio::Decode::Exception::BadFormat badFormat(String("m"), String("fmt "));
    EXPECT_EQ(Str(badFormat.GetDescription()), sBase + "\nBadFormat: 'fmt '\n");
    EXPECT_EQ(Str(badFormat.GetSummary()), "Bad format: 'fmt '\nm");
}

TEST(Exception, XMLReaderMessage) {
    const Util::Exception::XMLReader error(String("unexpected end"), nullptr);
    // With a null second argument the position is not filled in, and the placeholders %2 and %3
    // stay in the message.
    EXPECT_EQ(Str(error.GetMessage()), "xml parse error: unexpected end at %2:%3");
    EXPECT_EQ(Str(error.GetDescription()),
              "Base:\n\txml parse error: unexpected end at %2:%3\n\t (-1): Thrown, GetLastError(): 0\n");
}

TEST(Exception, CopiesDescribeThemselvesAlike) {
    Util::Exception::DataStreamIO original(String("Can't extract %1: %2"));
    original.RecordThrowSite("base/ByteStream.cpp", 40);
    // The copy is made after the throw site was recorded, so file and line must be copied along
    // with the message.
    const Util::Exception::DataStreamIO copy = original;
    EXPECT_EQ(Str(copy.GetDescription()), Str(original.GetDescription()));
}
