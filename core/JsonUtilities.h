#pragma once
// A thin layer over jsoncpp: parsing text and files with one exception type
// for every failure, compact text, values found by a slash-separated
// pointer, and enumerations of a JSON schema as text-to-number tables.

#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kve::Json
{

class Not_found : public std::runtime_error
{
public:
    Not_found() : std::runtime_error("element could not be found") {}
};

/// "could not parse JSON: " and the reader's messages; `data` is the text
/// that failed, or the name of the file it came from.
class Parse_error : public std::runtime_error
{
public:
    Parse_error(const std::string& message, std::string data)
        : std::runtime_error(message), data_(std::move(data))
    {
    }
    const std::string& data() const { return data_; }

private:
    std::string data_;
};

class Pointer_error : public std::runtime_error
{
public:
    explicit Pointer_error(const std::string& pointer)
        : std::runtime_error("Empty element found in JSON pointer " + pointer)
    {
    }
};

class Enum_error : public std::runtime_error
{
public:
    Enum_error(const std::string& text, const std::string& enumName)
        : std::runtime_error("'" + text + "' is not a valid value for " + enumName)
    {
    }
};

/// Parses with jsoncpp's default features, collecting comments.
::Json::Value parse(const std::string& text);
/// Reads the file with `ReadTextFile` (byte-order mark decoded) and parses
/// it; a `Parse_error` then carries the file name (Windows-1252) as data,
/// also for text that cannot be decoded. `file_open_error` when the file
/// cannot be opened.
::Json::Value parse_file(const std::filesystem::path& path);
/// The whole value on one line, without a line end.
std::string to_string(const ::Json::Value& value);

/// The value reached from `value` by the tokens of `pointer` split at "/"
/// (a leading and a trailing "/" are ignored; no escapes are decoded):
/// an object member by name; an array element by index (negative from the
/// end), or, for a token "member=json", the first object element whose
/// member equals the parsed JSON. Throws `Pointer_error` for an empty token,
/// `Not_found`, `Parse_error`, and std::invalid_argument / out_of_range for
/// an index that is not a number. The reference lives as long as `value`
/// is not changed.
const ::Json::Value& get_pointer(const ::Json::Value& value, const std::string& pointer);

/// The definition named by `path` ("a/b" or "a.b") through "properties"
/// and "definitions" (and "items" wherever present); std::runtime_error
/// "Unknown enum" when there is none.
const ::Json::Value& find_enum_definition(std::string_view path, const ::Json::Value& schema);

class Enum
{
public:
    /// Entries from the definition's "enum" texts, numbered from 0 or by
    /// "enum_values". std::invalid_argument without "enum";
    /// std::runtime_error when the two lists differ in length or hold values
    /// of the wrong kind.
    Enum(std::string name, const ::Json::Value& definition);
    /// The enumeration found by `find_enum_definition`; any failure on the
    /// way becomes std::runtime_error "Unknown enum '<path>'".
    Enum(const ::Json::Value& schema, const std::string& path);

    /// The value of the entry with exactly this text; `Enum_error` if none.
    std::int32_t value_of(const std::string& text) const;

    const std::string& name() const { return name_; }
    const std::vector<std::pair<std::string, std::int32_t>>& entries() const { return entries_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, std::int32_t>> entries_;
};

} // namespace Kve::Json
