/*
 * Checks the XML settings store: typed values go in under a key path and come back through readers
 * that convert them and answer 1 for a usable value and 0 otherwise. The key path is the root name
 * plus the current section, so SetSection decides where the following reads and writes go. Byte
 * arrays, window records and the state of the tool bars pass through the same store as binary
 * values. The tests work on the document in memory, except the last one, which saves to a
 * temporary folder and loads the file with a new object.
 */
#include "programs/display/engine/CKVESettings.h"
#include "programs/display/engine/IDockStateBytes.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kve;

namespace
{

// Goes to the document directly, because the typed readers convert and would hide the stored type
// name. The result of ReadValue is not looked at, so a missing value yields the type of a fresh
// XmlTypedValue.
std::string StoredType(CKVESettings& settings, const std::string& name)
{
    XmlTypedValue value;
    settings.Document().ReadValue(settings.GetKeyPath(), name, value, false);
    return value.type;
}

// The first name appears in both the file name and the key path, the second in the file name
// alone. A leading slash of a section is dropped, and an empty section leaves the root itself.
TEST(KveSettings, FileNameAndElementPath)
{
    CKVESettings settings("Ordune", "Shared", "Toolbars");
    EXPECT_EQ(settings.GetFileName(), "Settings.Ordune.Shared.xml");
    EXPECT_EQ(settings.GetKeyPath(), "Ordune/Toolbars");
    settings.SetSection("/Toolbars");
    EXPECT_EQ(settings.GetKeyPath(), "Ordune/Toolbars");
    settings.SetSection("");
    EXPECT_EQ(settings.GetKeyPath(), "Ordune");
    EXPECT_EQ(MakeSettingsFileName("Ordune", "Display 1"), "Settings.Ordune.Display 1.xml");
    EXPECT_THROW(CKVESettings("", "x"), std::invalid_argument);
}

// The type name is part of the file's format, so a change here alters what other readers of the
// file see. Dword and unsigned int share "ui4", and a string is stored with an empty type name.
TEST(KveSettings, TypedWritesStoreTheirTypeNames)
{
    CKVESettings settings("Ordune", "D");
    settings.WriteBool("bool", true);
    settings.WriteWord("word", 1);
    settings.WriteDword("dword", 1);
    settings.WriteUInt("uint", 1);
    settings.WriteLong("long", 1);
    settings.WriteInt("int", 1);
    settings.WriteChar("char", 'a');
    settings.WriteByte("byte", 1);
    settings.WriteFloat("float", 1.5F);
    settings.WriteDouble("double", 2.25);
    settings.WriteString("string", "x");
    const std::pair<const char*, const char*> expected[] = {
        {"bool", "Boolean"}, {"word", "ui2"}, {"dword", "ui4"}, {"uint", "ui4"}, {"long", "i4"}, {"int", "int"},
        {"char", "i1"},      {"byte", "ui1"}, {"float", "r4"},  {"double", "r8"}, {"string", ""}};
    for (const auto& [name, type] : expected)
        EXPECT_EQ(StoredType(settings, name), type) << name;
}

// There are two kinds of reader: the Or form puts the default into the variable when it fails, the
// plain form leaves the variable as it was.
TEST(KveSettings, ReadsConvertAndDefaultsSurvive)
{
    CKVESettings settings("Ordune", "D");
    std::int32_t mode = 0;
    EXPECT_EQ(settings.ReadIntOr("TransparencyMode", mode, 2), 0);
    EXPECT_EQ(mode, 2);
    settings.WriteInt("TransparencyMode", 1);
    EXPECT_EQ(settings.ReadIntOr("TransparencyMode", mode, 2), 1);
    EXPECT_EQ(mode, 1);

    // The stored type need not match the reader, but the value has to fit: 2147483647 is the
    // largest signed 32-bit number and is read, one more fails and gives the default -1.
    settings.WriteDword("big", 2147483647U);
    std::int32_t number = 0;
    EXPECT_EQ(settings.ReadIntOr("big", number, -1), 1);
    EXPECT_EQ(number, 2147483647);
    settings.WriteDword("bigger", 2147483648U);
    EXPECT_EQ(settings.ReadIntOr("bigger", number, -1), 0) << "out of range";
    EXPECT_EQ(number, -1);

    settings.WriteString("flag", "perhaps");
    // Starts as true so that a reader which wrote false on failure would be noticed.
    bool flag = true;
    EXPECT_EQ(settings.ReadBool("flag", flag), 0);
    EXPECT_TRUE(flag) << "untouched";

    // 0.25 is exact in both float and double, so the narrowed value can be compared for equality.
    settings.WriteDouble("d", 0.25);
    std::string text;
    ASSERT_EQ(settings.ReadString("d", text), 1);
    EXPECT_EQ(text, "0.25");
    float f = 0;
    ASSERT_EQ(settings.ReadFloat("d", f), 1);
    EXPECT_EQ(f, 0.25F);

    settings.WriteString("ansi", "\xE4");
    ASSERT_EQ(settings.ReadStringOr("ansi", text, "none"), 1);
    EXPECT_EQ(text, "\xE4") << "Windows-1252 bytes come back";
    EXPECT_EQ(settings.ReadStringOr("nothing", text, "none"), 0);
    EXPECT_EQ(text, "none");
}

TEST(KveSettings, ByteArraysAndRecords)
{
    CKVESettings settings("Ordune", "D");
    std::vector<std::uint8_t> bytes{9, 8, 7};
    ASSERT_EQ(settings.WriteByteArray("Arr", bytes), 1);
    std::vector<std::uint8_t> read;
    ASSERT_EQ(settings.ReadByteArray("Arr", read), 1);
    EXPECT_EQ(read, bytes);
    std::int32_t size = 0;
    // The size is kept as a separate integer beside the bytes. Its name is given with blanks here
    // but stands in the document with underscores, as the direct look two lines below shows.
    EXPECT_EQ(settings.ReadInt("Arr-size of bytearray", size), 1);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(StoredType(settings, "Arr-size_of_bytearray"), "int");

    ASSERT_EQ(settings.WriteByteArray("Empty", {}), 1);
    // Filled beforehand, so that the empty result proves the vector was replaced and not just left
    // alone.
    read = {1};
    EXPECT_EQ(settings.ReadByteArray("Empty", read), 1);
    EXPECT_TRUE(read.empty());

    // With a size but no bytes the read fails, yet the vector already has the recorded four
    // elements. A caller must go by the return value and not by the size.
    settings.WriteInt("Only-size of bytearray", 4);
    EXPECT_EQ(settings.ReadByteArray("Only", read), 0);
    EXPECT_EQ(read.size(), 4U) << "the recorded size, the bytes missing";

    WindowPlacement placement;
    // Both structures start with length 0, so the 44 read back must have been filled in by the
    // store.
    placement.length = 0;
    placement.normalPosition = {1, 2, 3, 4};
    ASSERT_EQ(settings.WriteWindowPlacement(placement), 1);
    WindowPlacement back;
    back.length = 0;
    ASSERT_EQ(settings.ReadWindowPlacement(&back), 1);
    EXPECT_EQ(back.length, 44);
    EXPECT_EQ(back.normalPosition.bottom, 4);

    DisplayRegistrySettings record;
    record.placement.length = 0;
    record.words[4] = 77;
    ASSERT_EQ(settings.WriteDisplaySettings(record), 1);
    std::uint32_t length = 0;
    // Placement and words travel together as one binary value directly under the root, and its
    // stored length is fixed at 64 bytes.
    ASSERT_TRUE(settings.Document().GetBinaryLength("Ordune", "DspSettings", length));
    EXPECT_EQ(length, 64U);
    DisplayRegistrySettings recordBack;
    ASSERT_EQ(settings.ReadDisplaySettings(&recordBack), 1);
    EXPECT_EQ(recordBack.placement.length, 44);
    EXPECT_EQ(recordBack.words[4], 77);
}

// A frame whose dock state is just a byte vector, so that a test can set it, store it and compare
// it. The functions for single bars do nothing or give fixed answers.
class FakeDockFrame : public IBarStateFrame, public IDockStateBytes
{
public:
    void SaveBarState(const std::string&) override {}
    void LoadBarState(const std::string&) override {}
    std::vector<std::optional<DockBarEntry>> LoadDockState(const std::string&) override { return {}; }
    bool HasControlBar(std::uint32_t) const override { return true; }
    bool IsStatusBar(std::uint32_t) const override { return false; }
    void EnableDocking(std::uint32_t, std::uint32_t) override {}
    std::vector<std::uint8_t> SaveDockStateBytes() override { return state; }
    bool RestoreDockStateBytes(const std::vector<std::uint8_t>& bytes) override
    {
        // The first byte stands for a frame's own format. The empty check has to come first, as an
        // empty vector has no element 0; a refused state leaves the current one untouched.
        if (bytes.empty() || bytes[0] != 0xAA)
            return false;
        state = bytes;
        return true;
    }
    std::vector<std::uint8_t> state;
};

TEST(KveSettings, BarStateTravelsAsBytes)
{
    CKVESettings settings("Ordune", "D");
    FakeDockFrame frame;
    frame.state = {0xAA, 1, 2};
    // An empty name stores the state under "BarState".
    ASSERT_EQ(settings.SaveBarState(&frame, ""), 1);
    EXPECT_EQ(StoredType(settings, "BarState"), "bin.base64");
    FakeDockFrame other;
    ASSERT_EQ(settings.LoadBarState(&other, ""), 1);
    EXPECT_EQ(other.state, frame.state);
    // This state does not begin with 0xAA, so it is stored all the same but refused on loading.
    // The result is 0 and the other frame keeps what it had.
    frame.state = {0x01};
    settings.SaveBarState(&frame, "");
    EXPECT_EQ(settings.LoadBarState(&other, ""), 0) << "a foreign state leaves the bars";
    EXPECT_EQ(other.state[0], 0xAA);
    EXPECT_EQ(settings.LoadBarState(&other, "Missing"), 0);
}

TEST(KveSettings, DeleteTreeStartsAtTheRoot)
{
    CKVESettings settings("Ordune", "D", "Toolbars");
    settings.WriteInt("x", 1);
    settings.SetSection("Other");
    // The path counts from the root and not from the current section, which is "Other" at this
    // point. Here 0 means success, unlike the readers, where it means that nothing was found.
    EXPECT_EQ(settings.DeleteKeyTree("Ordune/Toolbars"), 0);
    settings.SetSection("Toolbars");
    std::int32_t x = 0;
    EXPECT_EQ(settings.ReadInt("x", x), 0);
}

TEST(KveSettings, SavedFileLoadsBack)
{
    test::TestFolder folder;
    {
        CKVESettings settings("Ordune", "Display 1");
        settings.WriteInt("TransparencyMode", 2);
        std::string path;
        ASSERT_TRUE(settings.SaveToFolder(folder.Path(), false, &path));
        EXPECT_EQ(path, folder / "Settings.Ordune.Display 1.xml");
        ASSERT_TRUE(settings.SaveFile(folder.Path(), "Other", true));
    }
    // A new object, made after the first one is gone, so the value can come from nowhere but the
    // file.
    CKVESettings settings("Ordune", "Display 1");
    ASSERT_TRUE(settings.Load(folder.Path()));
    std::int32_t mode = 0;
    EXPECT_EQ(settings.ReadInt("TransparencyMode", mode), 1);
    EXPECT_EQ(mode, 2);
    // SaveFile was given "Other" without an extension and added it; LoadFile takes the complete
    // file name.
    EXPECT_TRUE(settings.LoadFile(folder.Path(), "Other.xml"));
    EXPECT_FALSE(settings.Load(folder / "missing"));
}

} // namespace
