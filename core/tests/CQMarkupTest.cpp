/*
 * Checks the document class that adds files, encodings and a browser view to the markup parser.
 * Most tests write exact bytes into a temporary folder, load them, and compare the resulting text,
 * stored file name and error. In memory the text is Windows-1252, so the two UTF-16 helpers and
 * the byte order marks build other encodings of one sample, which must all come back as the same
 * bytes. Tests that replace process-wide state, such as the message handler, PATH or the working
 * directory, put it back before they end.
 */
#include "core/CQMarkup.h"
#include "core/MessageNotifier.h"
#include "core/UtfConversion.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

using KveTest::Bytes;

namespace
{

const std::string kEmptyDoc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
const std::string kSample = KveTest::ReadFile(KVE_TEST_DATA_DIR "/markup/layout-ansi.xml");

// Writes each unit low byte first and adds no mark, so callers choose whether to prepend one. The
// byte E9 becomes E9 00.
std::string Utf16Le(std::string_view ansi)
{
    std::string out;
    for (char16_t unit : Kve::cp1252_to_utf16(ansi))
    {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// The same units with the high byte first, so E9 becomes 00 E9.
std::string Utf16Be(std::string_view ansi)
{
    std::string out;
    for (char16_t unit : Kve::cp1252_to_utf16(ansi))
    {
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

const std::string kBomUtf8 = "\xEF\xBB\xBF";
const std::string kBomUtf16Le = "\xFF\xFE";

} // namespace

TEST(CQMarkup, NewDocumentHoldsOnlyTheDeclaration)
{
    CQMarkup doc;
    EXPECT_EQ(doc.GetDoc(), kEmptyDoc);
    EXPECT_EQ(doc.GetNumberFormat(), "%.2lf");
    EXPECT_EQ(doc.GetFileName(), "");
    ASSERT_TRUE(doc.AddElem("root")); // the first element becomes the root
    EXPECT_EQ(doc.GetDoc(), kEmptyDoc + "<root/>\r\n");

    KveTest::TempDir dir;
    KveTest::WriteFile(dir / "a.xml", kSample);
    CQMarkup loaded((dir / "a.xml").c_str());
    EXPECT_EQ(loaded.GetDoc(), kSample);
    // Reset drops the file name along with the text, so a later load without a name cannot pick up
    // the old file.
    loaded.Reset();
    EXPECT_EQ(loaded.GetDoc(), kEmptyDoc);
    EXPECT_EQ(loaded.GetFileName(), "");
}

TEST(CQMarkup, LoadDecodesByteOrderMarksAndRefusesWhatItCannotRead)
{
    // One hundred euro signs take 300 bytes. The text is valid UTF-8 and the sign exists in
    // Windows-1252, yet the load is expected to refuse it.
    const std::string threeByteChars = kBomUtf8 + "<a>" + [] {
        std::string s;
        for (int i = 0; i < 100; ++i)
            s += "\xE2\x82\xAC";
        return s;
    }() + "</a>";
    struct Case
    {
        const char* what;
        std::string bytes;
        bool loads;
        std::string doc; // the document afterwards
    };
    // Failures come in two kinds. Bytes that cannot be decoded leave the bare declaration, while
    // text that decodes but is not well-formed stays readable in the document. The two-byte
    // fragment of a mark counts as text, not as a mark. A character without a Windows-1252 byte,
    // here 4E2D, turns into a question mark and does not fail the load.
    const Case cases[] = {
        {"ANSI, no mark", kSample, true, kSample},
        {"UTF-8 with mark", kBomUtf8 + Kve::cp1252_to_utf8(kSample), true, kSample},
        {"UTF-16 LE with mark", kBomUtf16Le + Utf16Le(kSample), true, kSample},
        {"UTF-16 LE, no Windows-1252 byte", kBomUtf16Le + Utf16Le("<a>") + Bytes("2D 4E") + Utf16Le("</a>"),
         true, "<a>?</a>"},
        {"UTF-16 LE declared as such", kBomUtf16Le + Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\xE9</a>"),
         true, "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\xE9</a>"},
        {"text ends at a zero", kSample + std::string(1, '\0') + "junk", true, kSample},
        {"UTF-16 LE without mark", Utf16Le(kSample), false, kEmptyDoc},
        {"UTF-16 BE with mark", Bytes("FE FF") + Utf16Be(kSample), false, kEmptyDoc},
        {"mostly three-byte UTF-8", threeByteChars, false, kEmptyDoc},
        {"UTF-8 mark, malformed UTF-8", kBomUtf8 + "<a>\xC0\x80</a>", false, kEmptyDoc},
        {"UTF-8 mark, cut sequence", kBomUtf8 + "<a>\xE2\x82</a>", false, kEmptyDoc},
        {"empty file", "", false, ""},
        {"two bytes of a UTF-8 mark", "\xEF\xBB", false, "\xEF\xBB"},
        {"not well-formed", "<a><b></a>", false, "<a><b></a>"},
    };
    KveTest::TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir / "in.xml";
        KveTest::WriteFile(path, c.bytes);
        // A new object per case keeps text or errors of an earlier case out of the checks.
        CQMarkup doc;
        EXPECT_EQ(doc.Load(path.c_str()), c.loads) << c.what;
        EXPECT_EQ(doc.GetDoc(), c.doc) << c.what;
        // The name is taken over even when loading fails, so GetFileName does not prove that the
        // file was read.
        EXPECT_EQ(doc.GetFileName(), path) << c.what;
        // An error text is present exactly when the load failed.
        EXPECT_EQ(doc.GetError().empty(), c.loads) << c.what << ": " << doc.GetError();
    }

    CQMarkup doc;
    EXPECT_FALSE(doc.Load((dir / "missing.xml").c_str()));
    EXPECT_EQ(doc.GetDoc(), kEmptyDoc);
    EXPECT_EQ(doc.GetFileName(), dir / "missing.xml");
    EXPECT_NE(doc.GetError().find("missing.xml"), std::string::npos);
}

TEST(CQMarkup, LoadLeavesThePositionInsideTheRoot)
{
    KveTest::TempDir dir;
    KveTest::WriteFile(dir / "a.xml", kSample);
    CQMarkup doc;
    ASSERT_TRUE(doc.Load(dir / "a.xml"));
    // No IntoElem is needed after a load: the first search already returns a child of the root,
    // not the root itself.
    ASSERT_TRUE(doc.FindElem());
    EXPECT_EQ(doc.GetTagName(), "Created");
    // Without a name the stored one is used.
    KveTest::WriteFile(dir / "a.xml", "<other/>");
    // The file was rewritten in between, so the new content shows that the stored name is used to
    // read from disk again.
    ASSERT_TRUE(doc.Load());
    EXPECT_EQ(doc.GetDoc(), "<other/>");
}

// Whatever encoding a file came in, it is saved as the Windows-1252 text
// without a mark, and loading that again gives the same document.
TEST(CQMarkup, LoadSaveLoadGivesTheSameDocument)
{
    const std::pair<const char*, std::string> inputs[] = {
        {"ANSI", kSample},
        {"UTF-8", kBomUtf8 + Kve::cp1252_to_utf8(kSample)},
        {"UTF-16 LE", kBomUtf16Le + Utf16Le(kSample)},
    };
    KveTest::TempDir dir;
    for (const auto& [what, bytes] : inputs)
    {
        KveTest::WriteFile(dir / "in.xml", bytes);
        CQMarkup first;
        ASSERT_TRUE(first.Load(dir / "in.xml")) << what;
        ASSERT_TRUE(first.Save(dir / "out.xml")) << what;
        // Saving under another name makes that name the current one.
        EXPECT_EQ(first.GetFileName(), dir / "out.xml");
        // Comparing raw bytes also proves that no mark was written, whichever encoding came in.
        EXPECT_EQ(KveTest::ReadFile(dir / "out.xml"), kSample) << what;
        CQMarkup second;
        ASSERT_TRUE(second.Load(dir / "out.xml")) << what;
        EXPECT_EQ(second.GetDoc(), first.GetDoc()) << what;
    }
}

TEST(CQMarkup, SaveFailsWithoutTouchingTheOldFile)
{
    // Files that cannot be opened are an ordinary "no", not a message.
    int messages = 0;
    // The handler counts into a local variable, so the previous one must be restored before this
    // test returns.
    const auto previous = Kve::SetMessageHandler([&](const std::string&, const std::string&, int) {
        ++messages;
        return 1;
    });
    KveTest::TempDir dir;
    CQMarkup doc;
    EXPECT_FALSE(doc.Save(dir / "no-such-folder/x.xml"));
    // A failed save also changes the stored name.
    EXPECT_EQ(doc.GetFileName(), dir / "no-such-folder/x.xml");
    EXPECT_FALSE(doc.GetError().empty());

    // A folder standing where the file should be is left alone.
    std::filesystem::create_directory(dir / "taken");
    EXPECT_FALSE(doc.Save(dir / "taken"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));

    EXPECT_FALSE(doc.FileHasData((dir / "missing").c_str()));
    KveTest::WriteFile(dir / "empty", "");
    EXPECT_FALSE(doc.FileHasData((dir / "empty").c_str()));
    KveTest::WriteFile(dir / "one", "x");
    EXPECT_TRUE(doc.FileHasData((dir / "one").c_str()));
    // Even this plain query replaces the stored file name, so a later Load or Save without a name
    // would use the file asked about last.
    EXPECT_EQ(doc.GetFileName(), dir / "one");
    EXPECT_FALSE(doc.FileHasData((dir / "taken").c_str()));
    // A folder can be named like a file but not read as one; the document falls back to the bare
    // declaration.
    EXPECT_FALSE(doc.Load((dir / "taken").c_str()));
    EXPECT_EQ(doc.GetDoc(), kEmptyDoc);

    // A read-only file is not replaced; a writable one keeps its mode.
    KveTest::WriteFile(dir / "old.xml", "<old/>");
    std::filesystem::permissions(dir / "old.xml", std::filesystem::perms::owner_read);
    doc.SetDoc("<new/>");
    EXPECT_FALSE(doc.Save(dir / "old.xml"));
    EXPECT_EQ(KveTest::ReadFile(dir / "old.xml"), "<old/>");
    // An unusual mode, 0604, is chosen so that the later comparison cannot pass just because a
    // newly created file happened to get the same default permissions.
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::others_read;
    std::filesystem::permissions(dir / "old.xml", mode);
    ASSERT_TRUE(doc.Save(dir / "old.xml"));
    EXPECT_EQ(KveTest::ReadFile(dir / "old.xml"), "<new/>");
    EXPECT_EQ(std::filesystem::status(dir / "old.xml").permissions(), mode);
    // None of the failures above may have reached the user through the handler.
    EXPECT_EQ(messages, 0);
    Kve::SetMessageHandler(previous);
}

TEST(CQMarkup, TextLevelElementEdits)
{
    // The two spaces before <b /> and the line breaks show exactly which surrounding characters an
    // edit takes along.
    const std::string text = "<r>\r\n<a x=\"1\">t<i/></a>\r\n  <b />\r\n</r>";
    struct Case
    {
        const char* tag;
        bool empty; // EmptyElement instead of RemoveElement
        bool done;
        std::string after;
    };
    // An edit also consumes the white space after the element, up to the next tag. Emptying a puts
    // a single line feed there; removing it puts nothing, so <b /> moves up to where a began.
    // Removing b keeps the two spaces before it and takes the line break after it.
    const Case cases[] = {
        {"a", true, true, "<r>\r\n<a/>\n<b />\r\n</r>"},
        {"a", false, true, "<r>\r\n<b />\r\n</r>"},
        {"b", false, true, "<r>\r\n<a x=\"1\">t<i/></a>\r\n  </r>"},
        {"i", false, false, text}, // the search looks for "<i>" and "<i ", not "<i/>"
        {"r", false, false, text}, // nothing follows the element
        {"c", false, false, text}, // no such tag
        {"c", true, false, text},
    };
    for (const Case& c : cases)
    {
        CQMarkup doc;
        ASSERT_TRUE(doc.SetDoc(text));
        EXPECT_EQ(c.empty ? doc.EmptyElement(c.tag) : doc.RemoveElement(c.tag), c.done) << c.tag;
        EXPECT_EQ(doc.GetDoc(), c.after) << c.tag;
        if (c.done)
        {
            // A successful edit leaves the position inside the root, as a load does: after
            // removing a, the first search finds b.
            ASSERT_TRUE(doc.FindElem()) << c.tag; // inside the root
            EXPECT_NE(doc.GetTagName(), "r");
        }
    }
}

TEST(CQMarkup, AttributeAsInteger)
{
    CQMarkup doc;
    // Conversion skips leading blanks and stops at the first character that is not a digit, so "
    // 42x" gives 42.
    ASSERT_TRUE(doc.SetDoc("<r n=\" 42x\" e=\"\" z=\"abc\"/>"));
    ASSERT_TRUE(doc.FindElem());
    int value = -1;
    EXPECT_TRUE(doc.GetAttribInt("n", value));
    EXPECT_EQ(value, 42);
    // A value without digits still counts as present and yields 0. The result tells whether there
    // was text to convert, not whether it was a number.
    EXPECT_TRUE(doc.GetAttribInt("z", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(doc.GetAttribInt("e", value));
    EXPECT_FALSE(doc.GetAttribInt("missing", value));
}

// The browser is whatever `xdg-open` is on the PATH; a stand-in records
// the file it was asked to open.
TEST(CQMarkup, ShowInBrowserWritesATemporaryCopyAndOpensIt)
{
    KveTest::TempDir dir;
    std::filesystem::create_directory(dir / "bin");
    const std::string opened = dir / "opened.txt";
    // The script writes to a temporary name and then renames it, so the waiting loop cannot see
    // the record half written.
    KveTest::WriteFile(dir / "bin/xdg-open", "#!/bin/sh\necho \"$1\" > '" + opened + ".tmp' && mv '" +
                                                 opened + ".tmp' '" + opened + "'\n");
    std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const auto oldCwd = std::filesystem::current_path();
    setenv("PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str(), 1);
    std::filesystem::current_path(dir.path());

    // Polls for at most ten seconds, 1000 times 10 ms. Removing the record afterwards makes the
    // second call wait for its own result instead of finding the first.
    auto waitForOpen = [&]
    {
        for (int i = 0; i < 1000 && !std::filesystem::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string got = KveTest::ReadFile(opened);
        std::filesystem::remove(opened);
        return got;
    };

    CQMarkup doc;
    doc.SetDoc("<layout/>");
    doc.Save((dir / "kept.xml").c_str());
    doc.SetDoc("<changed/>");
    doc.ShowInBrowser(true);
    const std::string first = waitForOpen();
    doc.ShowInBrowser(false);
    const std::string second = waitForOpen();

    // The working directory is left before the temporary folder is destroyed at the end of the
    // test.
    std::filesystem::current_path(oldCwd);
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_EQ(first, (dir / "_untitled~.xml") + "\n");
    EXPECT_EQ(KveTest::ReadFile(dir / "_untitled~.xml"), "<changed/>");
    // Writing the temporary copy must not change the document's own name.
    EXPECT_EQ(doc.GetFileName(), dir / "kept.xml");
    EXPECT_EQ(second, (dir / "kept.xml") + "\n");
    // Without the temporary copy the browser gets the file as last saved, so the unsaved
    // <changed/> is neither shown nor written to it.
    EXPECT_EQ(KveTest::ReadFile(dir / "kept.xml"), "<layout/>");
}
