// The request records read at their fixed offsets from bytes packed by an
// independent packer, and the fixed-text rules.

#include "EditorTestSupport.h"
#include "editor/EditorRequest.h"

#include <cstring>

// Checks that the request records have the byte layout that a separate packer produces, and that
// their fixed text fields are read and written within bounds. The first two tests pack a record
// with Python, copy the bytes into the struct and compare each field, so a moved or resized member
// shows up as a wrong value. The others start from MakeEditorRequest and need no file.
TEST(RequestRecord, EditorFieldsAtTheirOffsetsFromPythonStruct)
{
    const auto folder = EditorTestFolder("record");
    const auto file = folder / "editor.bin";
    PackWithPython(file, kEditorRecordFormat,
                   "b'/l/a.xml', b'/r/b.xml', b'/t/c.db', b'SHORT', b'/g/s.grd', b'/p/d.pdb', 2, 3, 4, 0x80000084");
    const std::vector<char> bytes = ReadBytes(file);
    // Must stop the test on a mismatch, because the copy below reads sizeof request bytes whatever
    // the file holds.
    ASSERT_EQ(bytes.size(), sizeof(EditorRequest));
    EditorRequest request;
    std::memcpy(&request, bytes.data(), sizeof request);
    EXPECT_EQ(ReadFixedText(request.LayoutPath), "/l/a.xml");
    EXPECT_EQ(ReadFixedText(request.ResultPath), "/r/b.xml");
    EXPECT_EQ(ReadFixedText(request.TemplateDatabase), "/t/c.db");
    EXPECT_EQ(ReadFixedText(request.ShortName), "SHORT");
    EXPECT_EQ(ReadFixedText(request.SoundingFile), "/g/s.grd");
    EXPECT_EQ(ReadFixedText(request.PointDataFile), "/p/d.pdb");
    EXPECT_EQ(request.Kind, 2);
    EXPECT_EQ(request.ItemIndex, 3);
    EXPECT_EQ(request.SubItemIndex, 4);
    EXPECT_EQ(request.Flags, 0x80000084u);
}

TEST(RequestRecord, FormatFieldsAtTheirOffsetsFromPythonStruct)
{
    const auto folder = EditorTestFolder("record");
    const auto file = folder / "format.bin";
    // Eight backslashes here are four in the C++ string and one in the field, as the text is
    // unescaped twice more on its way.
    PackWithPython(file, kFormatRecordFormat, "7, 3, b'/out\\\\\\\\%Y.txt', b'/l/x.xml', 1, 0");
    const std::vector<char> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), sizeof(FormatSpecifierRequest));
    FormatSpecifierRequest request;
    std::memcpy(&request, bytes.data(), sizeof request);
    EXPECT_EQ(request.Kind, 7);
    EXPECT_EQ(request.LayoutKind, 3);
    EXPECT_EQ(ReadFixedText(request.Text), "/out\\%Y.txt");
    EXPECT_EQ(ReadFixedText(request.LayoutPath), "/l/x.xml");
    EXPECT_EQ(request.UtcTime, 1);
    EXPECT_EQ(request.StaticTime, 0);
}

TEST(RequestRecord, TextWithoutNulIsReadWithinItsField)
{
    EditorRequest request = MakeEditorRequest();
    std::memset(request.ShortName, 'A', sizeof request.ShortName);
    // A read running on past the 34 bytes of ShortName would pick up this Z.
    request.SoundingFile[0] = 'Z';
    EXPECT_EQ(ReadFixedText(request.ShortName), std::string(34, 'A'));
}

TEST(RequestRecord, TextThatDoesNotFitLeavesTheFieldEmpty)
{
    struct Case
    {
        std::size_t length;
        bool written;
    };
    // Text is stored whole or not at all: 260 characters fit, while 261 are refused and not cut
    // short.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{260, true}, Case{261, false}, Case{400, false}})
    {
        EditorRequest request = MakeEditorRequest();
        // Old content shows that a refused write empties the field and does not merely leave it
        // alone.
        std::strcpy(request.ResultPath, "old");
        const std::string text(c.length, 'x');
        EXPECT_EQ(WriteFixedText(request.ResultPath, text), c.written) << c.length;
        EXPECT_EQ(ReadFixedText(request.ResultPath), c.written ? text : std::string()) << c.length;
        EXPECT_EQ(request.LayoutPath[0], '\0') << "a neighbour field was touched";
    }
}

TEST(RequestRecord, EmptyRequestHasNoIndicesAndNoKind)
{
    // Zeroing the memory would not give this record, as the kind and both indices start at -1.
    const EditorRequest request = MakeEditorRequest();
    EXPECT_EQ(request.Kind, -1);
    EXPECT_EQ(request.ItemIndex, -1);
    EXPECT_EQ(request.SubItemIndex, -1);
    EXPECT_EQ(request.Flags, 0u);
    EXPECT_EQ(ReadFixedText(request.LayoutPath), "");
}
