#include "core/XmlReader.h"

#include <expat.h>

namespace Kve::xml
{
namespace
{

reader& self(void* data) { return *static_cast<reader*>(data); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

// expat calls plain functions; these forward to the reader's members.
struct reader_handlers
{
    static void start(void* d, const XML_Char* n, const XML_Char** a);
    static void end(void* d, const XML_Char* n);
    static void characters(void* d, const XML_Char* s, int len);
    static void comment(void* d, const XML_Char* s);
    static void pi(void* d, const XML_Char* t, const XML_Char* s);
    static void declaration(void* d, const XML_Char* v, const XML_Char* e, int standalone);
    static void namespace_start(void* d, const XML_Char* p, const XML_Char* u);
    static void namespace_end(void*, const XML_Char*) {}
};

reader::reader(std::istream& input) : input_(input), parser_(XML_ParserCreateNS(nullptr, '|'))
{
    if (!parser_)
        throw std::bad_alloc();
    namespaces_["xml"] = "http://www.w3.org/XML/1998/namespace";
    namespaces_["xmlns"] = "http://www.w3.org/2000/xmlns/";
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, reader_handlers::start, reader_handlers::end);
    XML_SetCharacterDataHandler(parser_, reader_handlers::characters);
    XML_SetCommentHandler(parser_, reader_handlers::comment);
    XML_SetProcessingInstructionHandler(parser_, reader_handlers::pi);
    XML_SetXmlDeclHandler(parser_, reader_handlers::declaration);
    XML_SetStartNamespaceDeclHandler(parser_, reader_handlers::namespace_start);
    XML_SetEndNamespaceDeclHandler(parser_, reader_handlers::namespace_end);
}

reader::~reader() { XML_ParserFree(parser_); }

void reader::fail() const
{
    throw parse_error(static_cast<std::int32_t>(XML_GetCurrentLineNumber(parser_)),
                      static_cast<std::int32_t>(XML_GetCurrentColumnNumber(parser_)));
}

void reader::suspend() { XML_StopParser(parser_, XML_TRUE); }

bool reader::parse_next_piece()
{
    if (input_.eof())
        return false;
    input_.read(buffer_, sizeof buffer_);
    const auto count = static_cast<int>(input_.gcount());
    kind_ = node_kind::none;
    const bool last = count < static_cast<int>(sizeof buffer_);
    if (XML_Parse(parser_, buffer_, count, last ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR)
        fail();
    return true;
}

bool reader::read()
{
    if (start_pending_ && end_seen_)
    {
        // An empty-element tag: expat reported its end together with its
        // start; hand it out now.
        start_pending_ = false;
        end_seen_ = false;
        kind_ = node_kind::end_element;
        --depth_;
        attributes_.reset();
        value_.clear();
        return true;
    }
    start_pending_ = false;
    end_seen_ = false;

    XML_ParsingStatus status;
    XML_GetParsingStatus(parser_, &status);
    switch (status.parsing)
    {
    case XML_SUSPENDED:
        kind_ = node_kind::none;
        if (XML_ResumeParser(parser_) == XML_STATUS_ERROR)
            fail();
        if (kind_ != node_kind::none)
            return true;
        return parse_next_piece();
    case XML_INITIALIZED:
    case XML_PARSING:
        return parse_next_piece();
    default:
        return false;
    }
}

void reader::set_name(const char* expatName)
{
    const std::string full(expatName);
    const std::size_t bar = full.find('|');
    if (bar == std::string::npos)
    {
        namespace_uri_.clear();
        local_name_ = full;
        return;
    }
    namespace_uri_ = full.substr(0, bar);
    local_name_ = full.substr(bar + 1);
}

void reader::on_start(const char* name, const char** attributes)
{
    set_name(name);
    // expat's attribute strings live only during the callback.
    attributes_.emplace();
    for (const char** a = attributes; a[0]; a += 2)
        attributes_->emplace_back(a[0], a[1]);
    attribute_position_ = 0;
    value_.clear();
    ++depth_;
    kind_ = node_kind::element;
    suspend();
    start_pending_ = true;
}

void reader::on_end(const char* name)
{
    end_seen_ = true;
    if (start_pending_)
        return;
    set_name(name);
    --depth_;
    kind_ = node_kind::end_element;
    attributes_.reset();
    value_.clear();
    suspend();
}

void reader::on_character_data(const char* data, int length)
{
    value_.assign(data, static_cast<std::size_t>(length));
    bool blank = true;
    for (char c : value_)
        blank = blank && IsXmlSpace(c);
    kind_ = blank ? node_kind::whitespace : node_kind::text;
    attributes_.reset();
    local_name_.clear();
    suspend();
}

void reader::on_comment(const char* data)
{
    kind_ = node_kind::comment;
    attributes_.reset();
    local_name_.clear();
    value_ = data ? data : "";
    suspend();
}

void reader::on_processing_instruction(const char* target, const char* data)
{
    kind_ = node_kind::processing_instruction;
    attributes_.reset();
    local_name_ = target;
    value_ = data ? data : "";
    suspend();
}

void reader::on_declaration(const char* version, const char* encoding, int standalone)
{
    kind_ = node_kind::xml_declaration;
    if (version)
        version_ = version;
    if (encoding)
        encoding_ = encoding;
    standalone_ = standalone;
    suspend();
}

void reader::on_namespace(const char* prefix, const char* uri)
{
    namespaces_[prefix ? prefix : ""] = uri ? uri : "";
}

void reader_handlers::start(void* d, const XML_Char* n, const XML_Char** a) { self(d).on_start(n, a); }
void reader_handlers::end(void* d, const XML_Char* n) { self(d).on_end(n); }
void reader_handlers::characters(void* d, const XML_Char* s, int len) { self(d).on_character_data(s, len); }
void reader_handlers::comment(void* d, const XML_Char* s) { self(d).on_comment(s); }
void reader_handlers::pi(void* d, const XML_Char* t, const XML_Char* s)
{
    self(d).on_processing_instruction(t, s);
}
void reader_handlers::declaration(void* d, const XML_Char* v, const XML_Char* e, int standalone)
{
    self(d).on_declaration(v, e, standalone);
}
void reader_handlers::namespace_start(void* d, const XML_Char* p, const XML_Char* u)
{
    self(d).on_namespace(p, u);
}

std::string reader::local_name() const
{
    switch (kind_)
    {
    case node_kind::attribute:
        return attributes_ && attribute_position_ < attributes_->size()
                   ? (*attributes_)[attribute_position_].first
                   : std::string();
    case node_kind::element:
    case node_kind::end_element:
    case node_kind::processing_instruction:
        return local_name_;
    case node_kind::xml_declaration:
        return "xml";
    default:
        return {};
    }
}

std::string reader::name() const
{
    if ((kind_ == node_kind::element || kind_ == node_kind::end_element) && !namespace_uri_.empty())
        return namespace_uri_ + ":" + local_name_;
    return local_name();
}

std::string reader::prefix() const
{
    for (const auto& [prefix, uri] : namespaces_)
        if (uri == namespace_uri_)
            return prefix;
    return {};
}

std::string reader::value() const
{
    switch (kind_)
    {
    case node_kind::attribute:
        return attributes_ && attribute_position_ < attributes_->size()
                   ? (*attributes_)[attribute_position_].second
                   : std::string();
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
    case node_kind::whitespace:
        return value_;
    case node_kind::xml_declaration:
    {
        std::string text;
        if (!version_.empty())
            text = "version=\"" + version_ + "\"";
        if (!version_.empty() && !encoding_.empty())
            text += ' ';
        if (!encoding_.empty())
            text += "encoding=\"" + encoding_ + "\"";
        return text;
    }
    default:
        return {};
    }
}

bool reader::has_value() const
{
    switch (kind_)
    {
    case node_kind::attribute:
    case node_kind::comment:
    case node_kind::processing_instruction:
    case node_kind::text:
        return !value().empty();
    default:
        return false;
    }
}

int reader::attribute_count() const
{
    return attributes_ ? static_cast<int>(attributes_->size()) : 0;
}

bool reader::move_to_attribute(int index)
{
    if (index < 0 || index >= attribute_count())
        return false;
    attribute_position_ = static_cast<std::size_t>(index);
    kind_ = node_kind::attribute;
    return true;
}

bool reader::move_to_attribute(const std::string& name)
{
    for (int i = 0; i < attribute_count(); ++i)
        if ((*attributes_)[static_cast<std::size_t>(i)].first == name)
            return move_to_attribute(i);
    return false;
}

bool reader::move_to_first_attribute()
{
    if (kind_ != node_kind::element)
        return false;
    return move_to_attribute(0);
}

bool reader::move_to_next_attribute()
{
    if (kind_ != node_kind::attribute || !attributes_)
        return false;
    if (attribute_position_ < attributes_->size())
        ++attribute_position_;
    return attribute_position_ < attributes_->size();
}

bool reader::move_to_element()
{
    if (kind_ != node_kind::attribute)
        return false;
    kind_ = node_kind::element;
    return true;
}

std::string reader::get_attribute(int index) const
{
    if (index < 0 || index >= attribute_count())
        throw attribute_out_of_range();
    return (*attributes_)[static_cast<std::size_t>(index)].second;
}

std::string reader::get_attribute(const std::string& name) const
{
    for (int i = 0; i < attribute_count(); ++i)
        if ((*attributes_)[static_cast<std::size_t>(i)].first == name)
            return (*attributes_)[static_cast<std::size_t>(i)].second;
    throw attribute_out_of_range();
}

std::string reader::attribute_at(int index)
{
    std::string result = get_attribute(index);
    kind_ = node_kind::attribute;
    return result;
}

node_kind reader::skip_to_text()
{
    while (kind_ != node_kind::text)
        if (!read())
            return node_kind::none;
    return node_kind::text;
}

} // namespace Kve::xml
