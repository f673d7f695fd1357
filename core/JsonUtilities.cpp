/*
 * Parses JSON text and files, writes values as compact text and finds elements inside parsed
 * values. Files go through the text parser, and so does the comparison value of a "member=json"
 * pointer token. The lookups return references into the value passed in, so the caller must keep
 * that value alive and unchanged. Enum copies its texts and numbers instead, and does not depend
 * on the schema once it is built.
 */
#include "core/JsonUtilities.h"

#include "core/AnsiText.h"
#include "core/FileOpenError.h"
#include "core/TextFile.h"

namespace Kve::Json
{
namespace
{

// Only one empty token is dropped at each end: "/a/b/" gives a, b, while "" and "/" give no tokens
// and so name the whole value. An empty token in the middle, as in "a//b", is kept for the caller
// to reject.
std::vector<std::string> SplitPointer(const std::string& pointer)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t slash = pointer.find('/', start);
        tokens.push_back(pointer.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (!tokens.empty() && tokens.front().empty())
        tokens.erase(tokens.begin());
    if (!tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    return tokens;
}

const ::Json::Value& ArrayElementWhere(const ::Json::Value& array, const std::string& token)
{
    const std::size_t equals = token.find('=');
    const std::string member = token.substr(0, equals);
    // The right side is JSON, so id=5 compares with a number and a text needs its quotes, as in
    // name="x".
    const ::Json::Value wanted = parse(token.substr(equals + 1));
    for (const ::Json::Value& element : array)
        if (element.isObject() && element.isMember(member) && element[member] == wanted)
            return element;
    throw Not_found();
}

const ::Json::Value& ArrayElementAt(const ::Json::Value& array, const std::string& token)
{
    // Signed and wider than the array size, so negative indexes can be adjusted: with 3 elements,
    // -1 becomes 2, while -4 becomes -1 and is not found.
    long long index = std::stoi(token);
    const auto size = static_cast<long long>(array.size());
    if (index < 0)
        index += size;
    if (index < 0 || index >= size)
        throw Not_found();
    return array[static_cast<::Json::ArrayIndex>(index)];
}

const ::Json::Value* Member(const ::Json::Value& object, std::string_view name)
{
    // jsoncpp throws when asked for a member of a text, number or array; here those count as
    // having no such member.
    if (!object.isObject())
        return nullptr;
    return object.find(name.data(), name.data() + name.size());
}

} // namespace

::Json::Value parse(const std::string& text)
{
    ::Json::Reader reader;
    ::Json::Value value;
    try
    {
        // Parse_error is no ::Json::Exception, so this throw passes the handler below.
        if (!reader.parse(text, value, true))
            throw Parse_error("could not parse JSON: " + reader.getFormattedErrorMessages(), text);
    }
    catch (const ::Json::Exception& e)
    {
        // The reader throws instead of failing for text nested too deeply.
        throw Parse_error(std::string("could not parse JSON: ") + e.what(), text);
    }
    return value;
}

::Json::Value parse_file(const std::filesystem::path& path)
{
    std::string text;
    try
    {
        text = ReadTextFile(path);
    }
    catch (const file_open_error&)
    {
        // Keeps the type of an open failure, which the next handler could otherwise turn into a
        // Parse_error.
        throw;
    }
    catch (const std::runtime_error& e)
    {
        // Undecodable text (broken UTF-16, UTF-32) is reported like text
        // that does not parse, so the caller learns which file it was.
        throw Parse_error(std::string("could not parse JSON: ") + e.what(), Utf8ToAnsi(path.string()));
    }
    try
    {
        return parse(text);
    }
    catch (const Parse_error& e)
    {
        // Keeps the message but replaces the data, which held the whole text, with the file name.
        throw Parse_error(e.what(), Utf8ToAnsi(path.string()));
    }
}

std::string to_string(const ::Json::Value& value)
{
    // Texts are written as they are held: the default writer turns bytes
    // that are no UTF-8 (Windows-1252 text read from a file) into U+FFFD,
    // so what was read would not read back.
    ::Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // A // comment kept by the parser would swallow the rest of a single-line text.
    builder["commentStyle"] = "None";
    return ::Json::writeString(builder, value);
}

const ::Json::Value& get_pointer(const ::Json::Value& value, const std::string& pointer)
{
    const ::Json::Value* current = &value;
    for (const std::string& token : SplitPointer(pointer))
    {
        if (token.empty())
            throw Pointer_error(pointer);
        if (current->isArray())
        {
            current = token.find('=') != std::string::npos ? &ArrayElementWhere(*current, token)
                                                           : &ArrayElementAt(*current, token);
            continue;
        }
        // Stepping into a text or number also gives null here, and so ends as Not_found.
        current = Member(*current, token);
        if (!current)
            throw Not_found();
    }
    return *current;
}

const ::Json::Value& find_enum_definition(std::string_view path, const ::Json::Value& schema)
{
    // Arrays are stepped through without using up a token, even at the end of the path, so a path
    // to an array yields the definition of its elements.
    if (const ::Json::Value* items = Member(schema, "items"))
        return find_enum_definition(path, *items);
    if (path.empty())
        return schema;
    // With "a/b.c" the token is "a" and "b.c" is left for the next call.
    const std::size_t separator = path.find_first_of("/.");
    const std::string_view token = path.substr(0, separator);
    const std::string_view rest = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    // A match under "properties" is final: if the rest of the path fails below it, "definitions"
    // is not tried.
    for (const char* key : {"properties", "definitions"})
    {
        if (const ::Json::Value* group = Member(schema, key))
            if (const ::Json::Value* definition = Member(*group, token))
                return find_enum_definition(rest, *definition);
    }
    throw std::runtime_error("Unknown enum");
}

Enum::Enum(std::string name, const ::Json::Value& definition) : name_(std::move(name))
{
    const ::Json::Value* texts = Member(definition, "enum");
    if (!texts)
        throw std::invalid_argument("No 'enum' field in enumeration definition " + name_);
    const ::Json::Value* values = Member(definition, "enum_values");
    // Checked before the loop, since jsoncpp reads a missing element as null, which would quietly
    // become 0.
    if (values && values->size() != texts->size())
        throw std::runtime_error("'enum' and 'enum_values' should have the same number of elements in " + name_);
    try
    {
        // Texts Off, On with values 4, 8 give Off=4, On=8; without values they give Off=0, On=1.
        for (::Json::ArrayIndex i = 0; i < texts->size(); ++i)
            entries_.emplace_back((*texts)[i].asString(),
                                  values ? (*values)[i].asInt() : static_cast<std::int32_t>(i));
    }
    catch (const ::Json::Exception&)
    {
        // Lists that are objects, texts that are objects or arrays, values
        // that are no 32-bit integers: the schema is damaged.
        throw std::runtime_error("'enum' and 'enum_values' hold values of the wrong kind in " + name_);
    }
}

namespace
{

Enum EnumAt(const ::Json::Value& schema, const std::string& path)
{
    try
    {
        // Lookup and construction share the try, so a definition lacking "enum" is reported as
        // unknown too.
        return Enum(path, find_enum_definition(path, schema));
    }
    catch (...)
    {
        throw std::runtime_error("Unknown enum '" + path + "'");
    }
}

} // namespace

Enum::Enum(const ::Json::Value& schema, const std::string& path) : Enum(EnumAt(schema, path)) {}

// Case matters, and the first entry wins if a text occurs twice.
std::int32_t Enum::value_of(const std::string& text) const
{
    for (const auto& [entry, value] : entries_)
        if (entry == text)
            return value;
    throw Enum_error(text, name_);
}

} // namespace Kve::Json
