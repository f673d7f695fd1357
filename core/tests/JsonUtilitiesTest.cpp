#include "core/JsonUtilities.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>


using namespace std::string_literals;

namespace
{

const ::Json::Value kDoc = Kve::Json::parse(R"({
    // comments are allowed
    "a": {"b": [10, 20, 30]},
    "drivers": [
        {"name": "gps", "id": 1},
        {"name": "echo", "id": 2, "extra": true},
        {"name": "echo", "id": 3},
        5
    ],
    "n": 1, "s": "text"
})");

} // namespace

TEST(JsonUtilities, PointersFindValues)
{
    const std::pair<const char*, const char*> found[] = {
        {"", R"({"a":{"b":[10,20,30]},"drivers":[{"id":1,"name":"gps"},{"extra":true,"id":2,"name":"echo"},{"id":3,"name":"echo"},5],"n":1,"s":"text"})"},
        {"/", "SAME"},
        {"/a/", R"({"b":[10,20,30]})"},
        {"a/b", "[10,20,30]"},
        {"/a/b/-1", "30"},
        {"/a/b/-3", "10"},
        {"/a/b/1x", "20"},
        {"/a/b/ +2", "30"},
        {"/drivers/name=\"echo\"/id", "2"},
        {"/drivers/id=3", R"({"id":3,"name":"echo"})"},
        {"/drivers/extra=true/name", "\"echo\""},
    };
    for (const auto& [pointer, expected] : found)
    {
        const ::Json::Value& v = Kve::Json::get_pointer(kDoc, pointer);
        EXPECT_EQ(Kve::Json::to_string(v), std::string(expected) == "SAME" ? Kve::Json::to_string(kDoc) : expected) << pointer;
    }
    EXPECT_EQ(&Kve::Json::get_pointer(kDoc, "/a/b/0"), &kDoc["a"]["b"][0]); // a reference into the tree

    for (const char* missing : {"/a/b/3", "/a/b/-4", "/x", "/n/x", "/s/x", "/drivers/name=\"radar\"", "/a/b/0/c"})
        EXPECT_THROW(Kve::Json::get_pointer(kDoc, missing), Kve::Json::Not_found) << missing;
    EXPECT_THROW(Kve::Json::get_pointer(kDoc, "/a/b/x"), std::invalid_argument);
    EXPECT_THROW(Kve::Json::get_pointer(kDoc, "/a/b/99999999999"), std::out_of_range);
    EXPECT_THROW(Kve::Json::get_pointer(kDoc, "/drivers/name=echo"), Kve::Json::Parse_error);
    try
    {
        Kve::Json::get_pointer(kDoc, "/a//b");
        FAIL();
    }
    catch (const Kve::Json::Pointer_error& e)
    {
        EXPECT_STREQ(e.what(), "Empty element found in JSON pointer /a//b");
    }
}

TEST(JsonUtilities, ParsingAndWriting)
{
    EXPECT_EQ(Kve::Json::to_string(::Json::Value(::Json::objectValue)), "{}");
    EXPECT_EQ(Kve::Json::to_string(Kve::Json::parse("[1, \"x\", null, 2.5]")), "[1,\"x\",null,2.5]");
    try
    {
        Kve::Json::parse("{\"a\": }");
        FAIL();
    }
    catch (const Kve::Json::Parse_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("could not parse JSON: ", 0), 0u);
        EXPECT_EQ(e.data(), "{\"a\": }");
    }

    KveTest::TempDir dir;
    KveTest::WriteFile(dir / "ok.json", "\xFF\xFE{\0\"\0k\0\"\0:\0 \0\x31\0}\0"s);
    EXPECT_EQ(Kve::Json::to_string(Kve::Json::parse_file(dir / "ok.json")), "{\"k\":1}");
    KveTest::WriteFile(dir / "bad.json", "{\"k\": [1,}");
    try
    {
        Kve::Json::parse_file(dir / "bad.json");
        FAIL();
    }
    catch (const Kve::Json::Parse_error& e)
    {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("could not parse JSON: ", 0), 0u);
        EXPECT_EQ(message.find("could not parse JSON: ", 1), std::string::npos); // only once
        EXPECT_EQ(e.data(), dir / "bad.json");
    }
}

TEST(JsonUtilities, DamagedInputIsAlwaysAParseError)
{
    // Texts nested too deeply for the reader, and files that cannot be
    // decoded: each one the smallest that once escaped as another error.
    const std::string texts[] = {std::string(1002, '['), "{\"a\":" + std::string(1002, '[')};
    for (const std::string& text : texts)
        EXPECT_THROW(Kve::Json::parse(text), Kve::Json::Parse_error) << text.size();

    KveTest::TempDir dir;
    const std::string files[] = {"\xFF\xFE\x00\xD8"s, "\x00\x00\xFE\xFF{}"s};
    for (const std::string& bytes : files)
    {
        KveTest::WriteFile(dir / "damaged.json", bytes);
        try
        {
            Kve::Json::parse_file(dir / "damaged.json");
            ADD_FAILURE() << KveTest::Hex(bytes);
        }
        catch (const Kve::Json::Parse_error& e)
        {
            EXPECT_EQ(e.data(), dir / "damaged.json") << e.what();
        }
    }
}

TEST(JsonUtilities, SchemaEnumerations)
{
    const ::Json::Value schema = Kve::Json::parse(R"({
        "definitions": {"parity": {"enum": ["none", "odd", "even"]}},
        "properties": {
            "port": {"properties": {"baud": {"enum": ["4800", "9600"], "enum_values": [4800, 9600]}}},
            "list": {"items": {"properties": {"kind": {"enum": ["a", 7, true]}}}},
            "broken": {"enum": ["x", "y"], "enum_values": [1]},
            "none": {"type": "string"}
        }
    })");

    const Kve::Json::Enum parity(schema, "parity");
    EXPECT_EQ(parity.value_of("none"), 0);
    EXPECT_EQ(parity.value_of("even"), 2);
    try
    {
        parity.value_of("Even");
        FAIL();
    }
    catch (const Kve::Json::Enum_error& e)
    {
        EXPECT_STREQ(e.what(), "'Even' is not a valid value for parity");
    }

    EXPECT_EQ(Kve::Json::Enum(schema, "port/baud").value_of("9600"), 9600);
    EXPECT_EQ(Kve::Json::Enum(schema, "port.baud").value_of("4800"), 4800);
    const Kve::Json::Enum kind(schema, "list/kind");
    EXPECT_EQ(kind.value_of("7"), 1);
    EXPECT_EQ(kind.value_of("true"), 2);

    for (const char* unknown : {"broken", "none", "port/speed", "parity/x"})
    {
        try
        {
            Kve::Json::Enum e(schema, unknown);
            ADD_FAILURE() << unknown;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown enum '") + unknown + "'");
        }
    }
    EXPECT_THROW(Kve::Json::Enum("t", Kve::Json::parse(R"({"type": 1})")), std::invalid_argument);
    try
    {
        Kve::Json::Enum("broken", Kve::Json::get_pointer(schema, "/properties/broken"));
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "'enum' and 'enum_values' should have the same number of elements in broken");
    }
    // Damaged definitions once let the JSON library's own errors escape.
    for (const char* damaged : {R"({"enum": {"a": 1}})", R"({"enum": [{}]})", R"({"enum": ["a"], "enum_values": ["x"]})",
                                R"({"enum": ["a"], "enum_values": [1e20]})", R"({"enum": ["a"], "enum_values": {"k": 1}})"})
    {
        try
        {
            Kve::Json::Enum("damaged", Kve::Json::parse(damaged));
            ADD_FAILURE() << damaged;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Kve::Json::find_enum_definition("nothing", schema), std::runtime_error);
    EXPECT_EQ(&Kve::Json::find_enum_definition("", schema), &schema);
}
