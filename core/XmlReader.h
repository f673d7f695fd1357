#pragma once
// A pull reader over the expat push parser: each `read` advances to the
// next event of the document (element start or end, text, whitespace,
// comment, processing instruction, XML declaration). Names in a namespace
// are split into URI and local name. All text is UTF-8 as expat gives it.
//
// The parser is suspended after every event and resumed on the next
// `read`, so there is no queue of events. Input is consumed in 1024-byte
// pieces; a piece that yields no event gives one event of kind `none`.

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct XML_ParserStruct;

namespace Kve::xml
{

struct reader_handlers;

enum class node_kind : std::int32_t
{
    attribute = 0,
    comment = 2,
    element = 5,
    end_element = 6,
    none = 10,
    processing_instruction = 12,
    text = 14,
    whitespace = 15, // character data of blanks, tabs, CR and LF only
    xml_declaration = 16,
};

class reader
{
public:
    /// Malformed input; the reader is unusable afterwards.
    class parse_error : public std::runtime_error
    {
    public:
        parse_error(std::int32_t line, std::int32_t column)
            : std::runtime_error("xml parse error"), line(line), column(column)
        {
        }
        std::int32_t line;
        std::int32_t column;
    };

    class attribute_out_of_range : public std::invalid_argument
    {
    public:
        attribute_out_of_range() : std::invalid_argument("xml::reader::get_attribute: index out of range") {}
    };

    /// Reads nothing yet. `input` must outlive the reader.
    explicit reader(std::istream& input);
    ~reader();
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    /// Advances to the next event; false at the end of the document.
    /// Throws `parse_error` on malformed (or empty) input.
    bool read();

    node_kind node_type() const { return kind_; }
    /// An element start reports its own level (the root 1), its end the
    /// level of its parent (the root 0).
    int depth() const { return depth_; }
    /// Attribute: its name as expat gives it ("URI|local" in a namespace);
    /// element: local name; processing instruction: target; declaration:
    /// "xml"; otherwise empty.
    std::string local_name() const;
    /// As `local_name`, but "URI:local" for an element in a namespace.
    std::string name() const;
    std::string namespace_uri() const { return namespace_uri_; }
    /// A prefix bound to the current element's namespace URI; empty if none.
    std::string prefix() const;
    /// Attribute value; text of a comment, processing instruction, text or
    /// whitespace; `version="1.0" encoding="..."` for the declaration.
    std::string value() const;
    bool has_value() const;
    /// True on an element start (even without attributes) and its attributes.
    bool has_attributes() const { return attributes_.has_value(); }
    int attribute_count() const;

    bool move_to_attribute(int index);
    bool move_to_attribute(const std::string& name);
    bool move_to_first_attribute();
    /// False once the last attribute is passed (name and value are empty then).
    bool move_to_next_attribute();
    /// From an attribute back to its element.
    bool move_to_element();

    /// Throws `attribute_out_of_range` when there is no such attribute.
    std::string get_attribute(int index) const;
    std::string get_attribute(const std::string& name) const;
    /// As `get_attribute`(index); the node kind becomes attribute while the
    /// attribute position stays where it was.
    std::string attribute_at(int index);

    /// Reads until a text event (returns at once when on one); `none` at the
    /// end of the input.
    node_kind skip_to_text();
    bool eof() const { return input_.eof(); }

private:
    friend struct reader_handlers;
    using attribute_list = std::vector<std::pair<std::string, std::string>>;

    bool parse_next_piece();
    [[noreturn]] void fail() const;
    void suspend();
    void set_name(const char* expatName);
    void on_start(const char* name, const char** attributes);
    void on_end(const char* name);
    void on_character_data(const char* data, int length);
    void on_comment(const char* data);
    void on_processing_instruction(const char* target, const char* data);
    void on_declaration(const char* version, const char* encoding, int standalone);
    void on_namespace(const char* prefix, const char* uri);

    std::istream& input_;
    XML_ParserStruct* parser_;
    char buffer_[1024];
    std::string local_name_;
    std::string namespace_uri_;
    std::optional<attribute_list> attributes_;
    std::size_t attribute_position_ = 0;
    std::string value_;
    int depth_ = 0;
    node_kind kind_ = node_kind::none;
    std::string version_;
    std::string encoding_;
    int standalone_ = -1;
    bool start_pending_ = false;
    bool end_seen_ = false;
    std::map<std::string, std::string> namespaces_;
};

} // namespace Kve::xml
