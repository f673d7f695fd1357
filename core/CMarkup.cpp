/*
 * Holds an XML text in one string beside a flat table of element records whose byte offsets point
 * into that string, so reading, searching and editing work on the text itself. Expat fills the
 * table in Parse; record 0 is the document, and index 0 also means "no element". A cursor of three
 * indices (parent_, main_, child_) selects what the calls act on. Edits either shift the offsets
 * in place or go through Splice, which parses again, and each text change raises revision_, by
 * which the attribute and line caches notice that they are stale. Elements are numbered in
 * document order, and the code that inserts, removes or restores positions depends on that.
 */
#include "core/CMarkup.h"

#include "core/AnsiText.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{

// PlaceElement counts on the two bytes of this break when it computes where a new element's '<'
// lands (the offsets 2 and 3 there), so its length cannot change alone.
constexpr const char* kLineBreak = "\r\n";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameEnd(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '='; }

// Tag and attribute names must be XML names, or the text they are spliced
// into would no longer parse. The held text is single-byte (Latin-1 to the
// parser), so the letters above 0x7F are those of Latin-1.
bool IsNameStartByte(unsigned char c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, the two code points from 0xC0 up
    // that Latin-1 does not use for letters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsNameByte(unsigned char c)
{
    return IsNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

// An empty name is refused too, and a digit, '-' or '.' is accepted only after the first byte:
// "a-1" passes, "1a" does not.
bool IsValidName(std::string_view name)
{
    if (name.empty() || !IsNameStartByte(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!IsNameByte(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The form chosen here must agree with AddRecord, which computes the tag offsets from the name
// length alone. Both decide by whether `data` is empty before escaping: data made up only of
// dropped control characters still gives <a></a>, not <a/>.
std::string ElementText(std::string_view name, std::string_view data)
{
    std::string text = "<";
    text += name;
    if (data.empty())
        return text + "/>";
    text += '>';
    text += CMarkup::EscapeText(data, false);
    text += "</";
    text += name;
    text += '>';
    return text;
}

// Appends the Windows-1252 byte of a character reference's code point.
void AppendCodePoint(std::string& out, unsigned long cp)
{
    // Takes in the value strtoul returns on overflow as well, since that lies far above 0x10FFFF.
    if (cp == 0 || cp > 0x10FFFF)
    {
        out += '?';
        return;
    }
    // The code point is first written as UTF-8, the input Utf8ToAnsi takes. For example 0x20AC
    // falls in the three-byte branch and becomes E2 82 AC.
    std::string utf8;
    const auto c = static_cast<char32_t>(cp);
    if (c < 0x80)
        utf8 += static_cast<char>(c);
    else if (c < 0x800)
        utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
        utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
    else
        utf8 += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out += Kve::Utf8ToAnsi(utf8);
}

// Decodes the reference at text[pos] == '&'; returns the length consumed,
// 0 when it is not a reference (the '&' is then taken literally).
std::size_t DecodeReference(std::string_view text, std::size_t pos, std::string& out)
{
    const std::size_t semicolon = text.find(';', pos);
    // The longest reference body accepted is 11 characters, so a stray '&' followed by a distant
    // ';' is not taken for a reference.
    if (semicolon == std::string_view::npos || semicolon - pos > 12)
        return 0;
    const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kNamed)
    {
        if (body == entity)
        {
            out += c;
            return semicolon - pos + 1;
        }
    }
    if (body.size() < 2 || body[0] != '#')
        return 0;
    const bool hex = body[1] == 'x';
    // Checking the digits first keeps strtoul from accepting a sign or blanks. "&#65;" has the
    // body "#65" and the digits "65", appends 'A' and returns 5, the length including '&' and ';'.
    const std::string digits(body.substr(hex ? 2 : 1));
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
        return 0;
    AppendCodePoint(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
    return semicolon - pos + 1;
}

// True when the parser's current event is a tag written in the text itself
// (starting with `opening`). Elements from the replacement text of a DTD
// entity are reported at the entity reference instead: their positions, and
// every edit made at them, would land on the reference and damage the text.
bool EventIsTagInText(XML_Parser parser, const std::string& doc, std::string_view opening)
{
    // Byte index and count refer to the parser's input, which is doc_ itself passed in one piece,
    // so they can be used as offsets into the text. A negative index means the parser has no
    // position to give.
    const XML_Index at = XML_GetCurrentByteIndex(parser);
    const int count = XML_GetCurrentByteCount(parser);
    if (at < 0 || count <= static_cast<int>(opening.size()))
        return false;
    const auto from = static_cast<std::size_t>(at);
    const auto end = from + static_cast<std::size_t>(count);
    return end <= doc.size() && doc.compare(from, opening.size(), opening) == 0 && doc[end - 1] == '>';
}

} // namespace

// Expat reports an error for an empty text, so a new object is not well-formed and holds an error
// message. The document record is in place all the same, and AddElem can add the root to it.
CMarkup::CMarkup() { SetDoc({}); }

CMarkup::CMarkup(std::string_view doc) { SetDoc(doc); }

CMarkup::~CMarkup() = default;

// The text is kept even when the parse fails; the table then holds just the document record, so
// searches find nothing.
bool CMarkup::SetDoc(std::string_view doc)
{
    doc_.assign(doc);
    ++revision_;
    ResetPos();
    return Parse();
}

void CMarkup::ResetPos()
{
    parent_ = 0;
    main_ = 0;
    child_ = 0;
}

// The next FindElem starts again at the first child of parent_.
void CMarkup::ResetMainPos()
{
    main_ = 0;
    child_ = 0;
}

void CMarkup::ResetChildPos() { child_ = 0; }

// Rebuilds the whole table from doc_ and leaves the cursor alone. Callers must therefore reset the
// cursor or be sure that its indices still name the same elements.
bool CMarkup::Parse()
{
    elements_.assign(1, Element{});
    elements_[0].endTagStart = elements_[0].end = doc_.size();
    error_.clear();
    wellFormed_ = false;
    // XML_Parse takes the length as an int, so a longer text could not be passed in one call.
    if (doc_.size() > static_cast<std::size_t>(INT_MAX))
    {
        error_ = "document too large";
        return false;
    }

    // The held text is single-byte whatever its declaration says, so the
    // parser is told so; then every byte offset is a character offset.
    XML_Parser parser = XML_ParserCreate("ISO-8859-1");
    if (!parser)
    {
        error_ = "out of memory";
        return false;
    }
    struct State
    {
        XML_Parser parser;
        std::vector<Element>* elements;
        std::vector<int> open{0};
        const std::string* doc;
        bool entityMarkup = false;
    } state{parser, &elements_, {0}, &doc_};

    XML_SetUserData(parser, &state);
    // The handlers ignore the names and attributes expat passes, which are UTF-8, and record
    // offsets only. TagName and Attribs later read the bytes held in doc_.
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char**)
        {
            auto& s = *static_cast<State*>(data);
            // Expat can still deliver a callback after XML_StopParser, such as the end of an empty
            // element, so both handlers test the flag before touching the table or the stack.
            if (s.entityMarkup || !EventIsTagInText(s.parser, *s.doc, "<"))
            {
                s.entityMarkup = true;
                XML_StopParser(s.parser, XML_FALSE);
                return;
            }
            auto& list = *s.elements;
            const int index = static_cast<int>(list.size());
            Element e;
            e.start = static_cast<std::size_t>(XML_GetCurrentByteIndex(s.parser));
            e.startTagEnd = e.start + static_cast<std::size_t>(XML_GetCurrentByteCount(s.parser));
            e.parent = s.open.back();
            // This reference points into the vector, so the links through it must be written
            // before the push_back below, which may move the records.
            Element& parent = list[e.parent];
            if (parent.lastChild)
            {
                e.prev = parent.lastChild;
                list[parent.lastChild].next = index;
            }
            else
            {
                parent.firstChild = index;
            }
            parent.lastChild = index;
            // In <a/> startTagEnd is 4 and byte 2 is the '/'. In <a x="/"> the byte before '>' is
            // the closing quote, so a slash inside a value does not count.
            e.empty = e.startTagEnd >= 2 && (*s.doc)[e.startTagEnd - 2] == '/';
            list.push_back(e);
            s.open.push_back(index);
        },
        [](void* data, const XML_Char*)
        {
            auto& s = *static_cast<State*>(data);
            if (s.entityMarkup)
                return;
            Element& e = (*s.elements)[s.open.back()];
            s.open.pop_back();
            // An empty element has no end tag in the text to locate; its three end offsets
            // coincide behind "/>".
            if (e.empty)
            {
                e.endTagStart = e.end = e.startTagEnd;
                return;
            }
            if (!EventIsTagInText(s.parser, *s.doc, "</"))
            {
                s.entityMarkup = true;
                XML_StopParser(s.parser, XML_FALSE);
                return;
            }
            e.endTagStart = static_cast<std::size_t>(XML_GetCurrentByteIndex(s.parser));
            e.end = e.endTagStart + static_cast<std::size_t>(XML_GetCurrentByteCount(s.parser));
        });

    const bool ok =
        XML_Parse(parser, doc_.data(), static_cast<int>(doc_.size()), 1) == XML_STATUS_OK && !state.entityMarkup;
    // The position must be read before the parser is freed. A stop made by the handlers would give
    // only expat's general "aborted" text, so that case gets its own message. Records collected up
    // to the error are dropped, so no half-linked table remains.
    if (!ok)
    {
        char where[64];
        std::snprintf(where, sizeof where, " at line %lu, column %lu",
                      static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                      static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)));
        error_ = state.entityMarkup ? std::string("elements inside an entity reference are not supported")
                                    : std::string(XML_ErrorString(XML_GetErrorCode(parser)));
        error_ += where;
        elements_.assign(1, Element{});
        elements_[0].endTagStart = elements_[0].end = doc_.size();
    }
    XML_ParserFree(parser);
    wellFormed_ = ok;
    return ok;
}

// Reads the name from the start tag on each call, as records do not store it. Index 0 gives an
// empty name.
std::string CMarkup::TagName(int index) const
{
    if (index <= 0)
        return {};
    const Element& e = elements_[index];
    std::size_t end = e.start + 1;
    while (end < e.startTagEnd && !IsNameEnd(doc_[end]))
        ++end;
    return doc_.substr(e.start + 1, end - e.start - 1);
}

// Returns the decoded character data of an element without child elements; one with children gives
// an empty string, even if text stands between them. Comments and processing instructions are
// skipped, and CDATA content is copied without decoding.
std::string CMarkup::Data(int index) const
{
    if (index <= 0 || elements_[index].firstChild)
        return {};
    const Element& e = elements_[index];
    const std::string_view content =
        std::string_view(doc_).substr(e.startTagEnd, e.endTagStart - e.startTagEnd);
    std::string out;
    for (std::size_t pos = 0; pos < content.size();)
    {
        // The parser has checked that every section is closed.
        if (content.compare(pos, 9, "<![CDATA[") == 0)
        {
            const std::size_t close = std::min(content.find("]]>", pos + 9), content.size());
            out.append(content.substr(pos + 9, close - pos - 9));
            pos = close + 3;
        }
        else if (content.compare(pos, 4, "<!--") == 0)
        {
            pos = std::min(content.find("-->", pos + 4), content.size()) + 3;
        }
        else if (content.compare(pos, 2, "<?") == 0)
        {
            pos = std::min(content.find("?>", pos + 2), content.size()) + 2;
        }
        else if (content[pos] == '&')
        {
            // A reference DecodeReference does not know, such as one to a DTD entity, comes out as
            // written: first the '&' alone, then its remaining characters one by one.
            const std::size_t used = DecodeReference(content, pos, out);
            if (!used)
                out += '&';
            pos += used ? used : 1;
        }
        else
        {
            out += content[pos++];
        }
    }
    return out;
}

// Gives half-open ranges into doc_, with the value range lying between the quotes and still
// escaped. For <a x="1"/> at offset 0 the name is [3, 4) and the value [6, 7). The ranges hold
// only until the text changes.
std::vector<CMarkup::AttribSpan> CMarkup::Attribs(int index) const
{
    std::vector<AttribSpan> spans;
    if (index <= 0)
        return spans;
    const Element& e = elements_[index];
    std::size_t pos = e.start + 1;
    while (pos < e.startTagEnd && !IsNameEnd(doc_[pos]))
        ++pos;
    // The parser has accepted the tag, so names and quotes are in place.
    for (;;)
    {
        while (pos < e.startTagEnd && IsSpace(doc_[pos]))
            ++pos;
        if (pos >= e.startTagEnd || doc_[pos] == '/' || doc_[pos] == '>')
            return spans;
        AttribSpan span{};
        span.nameStart = pos;
        while (pos < e.startTagEnd && !IsNameEnd(doc_[pos]))
            ++pos;
        span.nameEnd = pos;
        while (pos < e.startTagEnd && (IsSpace(doc_[pos]) || doc_[pos] == '='))
            ++pos;
        if (pos >= e.startTagEnd)
            return spans;
        // The value ends at the same kind of quote that opened it, so the other quote, '>' and '/'
        // may occur inside it.
        const char quote = doc_[pos];
        span.valueStart = ++pos;
        const std::size_t close = doc_.find(quote, pos);
        if (close == std::string::npos || close >= e.startTagEnd)
            return spans;
        span.valueEnd = close;
        pos = close + 1;
        spans.push_back(span);
    }
}

// Remembers the spans of one element only. The returned reference is overwritten by a call for
// another element or after an edit, so callers finish with it first. The name index belongs to the
// same spans and is dropped with them.
const std::vector<CMarkup::AttribSpan>& CMarkup::CachedAttribs(int index) const
{
    if (index != attribCacheIndex_ || revision_ != attribCacheRevision_ || index <= 0)
    {
        attribCache_ = Attribs(index);
        attribCacheIndex_ = index;
        attribCacheRevision_ = revision_;
        attribByName_.clear();
    }
    return attribCache_;
}

// A missing attribute and one with an empty value both give an empty string; HasAttrib tells them
// apart.
std::string CMarkup::Attrib(int index, std::string_view name) const
{
    const auto& spans = CachedAttribs(index);
    auto nameOf = [this](const AttribSpan& a) {
        return std::string_view(doc_).substr(a.nameStart, a.nameEnd - a.nameStart);
    };
    auto valueOf = [this](const AttribSpan& a) {
        return UnescapeText(std::string_view(doc_).substr(a.valueStart, a.valueEnd - a.valueStart));
    };
    // A short tag is searched directly; a long one (many translator rules)
    // through a name index built on its first lookup.
    constexpr std::size_t kIndexFrom = 32;
    if (spans.size() < kIndexFrom)
    {
        for (const AttribSpan& a : spans)
            if (nameOf(a) == name)
                return valueOf(a);
        return {};
    }
    if (attribByName_.empty())
        for (std::size_t i = 0; i < spans.size(); ++i)
            attribByName_.emplace(nameOf(spans[i]), i);
    const auto found = attribByName_.find(name);
    return found == attribByName_.end() ? std::string() : valueOf(spans[found->second]);
}

// An index out of range gives an empty string, which no real attribute name can be, so a caller
// can count up from 0 until it gets one.
std::string CMarkup::GetAttribName(int index) const
{
    const auto& spans = CachedAttribs(main_);
    if (index < 0 || static_cast<std::size_t>(index) >= spans.size())
        return {};
    const AttribSpan& a = spans[static_cast<std::size_t>(index)];
    return doc_.substr(a.nameStart, a.nameEnd - a.nameStart);
}

bool CMarkup::HasAttrib(std::string_view name) const
{
    for (const AttribSpan& a : CachedAttribs(main_))
        if (std::string_view(doc_).substr(a.nameStart, a.nameEnd - a.nameStart) == name)
            return true;
    return false;
}

int CMarkup::GetLineNumber() const
{
    if (!main_)
        return 0;
    const auto& breaks = LineBreaks();
    const auto before = std::lower_bound(breaks.begin(), breaks.end(), elements_[main_].start);
    return 1 + static_cast<int>(before - breaks.begin());
}

const std::vector<std::size_t>& CMarkup::LineBreaks() const
{
    if (lineBreaksRevision_ == revision_)
        return lineBreaks_;
    lineBreaks_.clear();
    for (std::size_t at = doc_.find('\n'); at != std::string::npos; at = doc_.find('\n', at + 1))
        lineBreaks_.push_back(at);
    lineBreaksRevision_ = revision_;
    return lineBreaks_;
}

// With `after` 0 the search begins at the first child of `parent`, otherwise behind `after`; it
// stays among siblings and does not descend. An empty tag matches any element, and 0 means none
// was found.
int CMarkup::FindAfter(int parent, int after, std::string_view tag) const
{
    int i = after ? elements_[after].next : elements_[parent].firstChild;
    for (; i; i = elements_[i].next)
        if (tag.empty() || TagName(i) == tag)
            return i;
    return 0;
}

// Repeated calls walk through the matching siblings. When none is left the cursor stays where it
// was, so a new round needs ResetMainPos.
bool CMarkup::FindElem(std::string_view tag)
{
    const int found = FindAfter(parent_, main_, tag);
    if (!found)
        return false;
    main_ = found;
    child_ = 0;
    return true;
}

bool CMarkup::FindChildElem(std::string_view tag)
{
    // This move of main_ remains even when no child is found afterwards.
    if (!main_ && !FindElem())
        return false;
    const int found = FindAfter(main_, child_, tag);
    if (!found)
        return false;
    child_ = found;
    return true;
}

// The current child becomes the main element. Without one main_ is 0, and the next FindElem begins
// at the first child of the element entered.
bool CMarkup::IntoElem()
{
    if (!main_)
        return false;
    parent_ = main_;
    main_ = child_;
    child_ = 0;
    return true;
}

// Undoes IntoElem: the element left becomes the main one again, and the former main element its
// current child, so FindChildElem carries on behind it. Fails at the document level.
bool CMarkup::OutOfElem()
{
    if (!parent_)
        return false;
    child_ = main_;
    main_ = parent_;
    parent_ = elements_[parent_].parent;
    return true;
}

bool CMarkup::SetAttribOf(int index, std::string_view name, std::string_view value)
{
    if (index <= 0 || !IsValidName(name))
        return false;
    const std::string escaped = EscapeText(value, true);
    std::size_t from = 0;
    std::size_t to = 0;
    std::string text;
    for (const AttribSpan& a : Attribs(index))
    {
        if (std::string_view(doc_).substr(a.nameStart, a.nameEnd - a.nameStart) == name)
        {
            from = a.valueStart;
            to = a.valueEnd;
            // A value stored in single quotes keeps them; both quotes are
            // escaped, so either kind is safe.
            text = escaped;
            break;
        }
    }
    // `to` can serve as the "not found" mark because a value's end always lies behind '<' and the
    // name, never at 0. The new attribute goes directly behind the last non-blank byte of the tag:
    // <a /> becomes <a x="1" />.
    if (!to)
    {
        const Element& e = elements_[index];
        from = e.startTagEnd - (e.empty ? 2 : 1);
        while (IsSpace(doc_[from - 1]))
            --from;
        to = from;
        text = " " + std::string(name) + "=\"" + escaped + "\"";
    }
    // Only the start tag changes: shift what lies behind it instead of
    // parsing the whole text again.
    doc_.replace(from, to - from, text);
    ++revision_;
    // Setting x to "25" in <a x="1"/> replaces [6, 7), so delta is 1: the three end offsets go
    // from 10 to 11, while start, lying before `to`, stays.
    const auto delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(to - from);
    for (Element& e : elements_)
        for (std::size_t* field : {&e.start, &e.startTagEnd, &e.endTagStart, &e.end})
            if (*field >= to)
                *field = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*field) + delta);
    return true;
}

bool CMarkup::SetAttrib(std::string_view name, std::string_view value)
{
    return SetAttribOf(main_, name, value);
}

bool CMarkup::SetAttrib(std::string_view name, int value)
{
    return SetAttribOf(main_, name, std::to_string(value));
}

bool CMarkup::SetChildAttrib(std::string_view name, std::string_view value)
{
    return SetAttribOf(child_, name, value);
}

bool CMarkup::SetChildAttrib(std::string_view name, int value)
{
    return SetAttribOf(child_, name, std::to_string(value));
}

// Replaces [from, to) and parses the whole text again. The cursor indices are put back unchanged,
// so callers must make sure that the elements they name keep their numbers. If the parse fails,
// the new text stays and the cursor is reset.
bool CMarkup::Splice(std::size_t from, std::size_t to, std::string_view text)
{
    const int parent = parent_;
    const int main = main_;
    const int child = child_;
    doc_.replace(from, to - from, text);
    ++revision_;
    if (!Parse())
    {
        ResetPos();
        return false;
    }
    parent_ = parent;
    main_ = main;
    child_ = child;
    return true;
}

// Replaces everything between the tags, comments and CDATA sections included. An element with
// child elements is refused, since its children would be lost.
bool CMarkup::SetDataOf(int index, std::string_view data)
{
    if (index <= 0 || elements_[index].firstChild)
        return false;
    const Element& e = elements_[index];
    const std::string escaped = EscapeText(data, false);
    if (!e.empty)
        return Splice(e.startTagEnd, e.endTagStart, escaped);
    if (data.empty())
        return true;
    // <a x="1"/> becomes <a x="1">data</a>.
    std::size_t slash = e.startTagEnd - 2;
    while (IsSpace(doc_[slash - 1]))
        --slash;
    return Splice(slash, e.startTagEnd, ">" + escaped + "</" + TagName(index) + ">");
}

bool CMarkup::SetData(std::string_view data) { return SetDataOf(main_, data); }

bool CMarkup::SetChildData(std::string_view data) { return SetDataOf(child_, data); }

// In document order a subtree takes up consecutive numbers and the end of the lastChild chain has
// the highest, so the result plus one is the number of an element placed behind the subtree.
int CMarkup::LastDescendant(int index) const
{
    while (elements_[index].lastChild)
        index = elements_[index].lastChild;
    return index;
}

// Only the offsets move here; AddRecord must follow to enter the new element. `at` must lie inside
// the parent, never at the end of the document.
void CMarkup::InsertShifting(std::size_t at, std::string_view text)
{
    doc_.insert(at, text);
    ++revision_;
    // At the insertion point, what begins there moves with the text and
    // what ends there stays in front of it.
    for (Element& e : elements_)
    {
        if (e.start >= at)
            e.start += text.size();
        if (e.startTagEnd > at)
            e.startTagEnd += text.size();
        // In <p></p> the start tag ends where the end tag begins. Inserting there must move
        // endTagStart but not startTagEnd, so that the new element falls between them. An empty
        // element ending at `at` is a preceding sibling and keeps its offsets.
        if (e.endTagStart > at || (e.endTagStart == at && !e.empty))
            e.endTagStart += text.size();
        if (e.end > at)
            e.end += text.size();
    }
}

void CMarkup::ReplaceShifting(std::size_t from, std::size_t to, std::string_view text)
{
    doc_.replace(from, to - from, text);
    ++revision_;
    const auto delta = static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(to - from);
    for (Element& e : elements_)
        for (std::size_t* field : {&e.start, &e.startTagEnd, &e.endTagStart, &e.end})
            if (*field >= to)
                *field = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*field) + delta);
}

// Expects the text and the offsets of the other records to be updated already, and `parent` to be
// below `index`. With name "a" and <a>hi</a> at 10, length 9, startTagEnd is 13, endTagStart 15
// and end 19.
void CMarkup::AddRecord(int index, int parent, std::size_t start, std::size_t length, std::size_t nameLength,
                        bool empty)
{
    Element e;
    e.start = start;
    e.end = start + length;
    e.empty = empty;
    e.startTagEnd = empty ? e.end : start + nameLength + 2;
    e.endTagStart = empty ? e.end : e.end - (nameLength + 3);
    e.parent = parent;
    // Elements are numbered in document order: everything from `index` on
    // moves up by one.
    for (Element& x : elements_)
        for (int* link : {&x.parent, &x.firstChild, &x.lastChild, &x.next, &x.prev})
            if (*link >= index)
                ++*link;
    elements_.insert(elements_.begin() + index, e);

    // Taken only after the insert, which may move the records. The siblings' start offsets then
    // tell where the new element belongs in the chain.
    Element& p = elements_[parent];
    int prev = 0;
    for (int c = p.firstChild; c && elements_[c].start < start; c = elements_[c].next)
        prev = c;
    const int next = prev ? elements_[prev].next : p.firstChild;
    elements_[index].prev = prev;
    elements_[index].next = next;
    (prev ? elements_[prev].next : p.firstChild) = index;
    (next ? elements_[next].prev : p.lastChild) = index;
}

// Places a new element beside `ref`, or without `ref` as first or last child of `parent`, and
// reports its number in `placed`. Moving the cursor to it is left to the caller, who must do so
// because numbers from `placed` on have gone up by one.
bool CMarkup::PlaceElement(int parent, int ref, bool before, std::string_view name,
                           std::string_view data, int& placed)
{
    if (!IsValidName(name))
        return false;
    const std::string element = ElementText(name, data);
    const bool empty = data.empty();
    if (parent == 0)
    {
        if (elements_[0].firstChild)
            return false; // a document has one root
        std::string text;
        if (!doc_.empty() && doc_.back() != '\n')
            text += kLineBreak;
        text += element + kLineBreak;
        placed = 1;
        return Splice(doc_.size(), doc_.size(), text);
    }
    // The text around the new element is known, so the positions are
    // updated in place rather than by parsing the whole text again.
    const Element p = elements_[parent];
    std::size_t at = 0;
    std::string text;
    std::size_t lead = 0; // bytes in front of the new element's '<'
    if (ref)
    {
        const Element r = elements_[ref];
        at = before ? r.start : r.end;
        text = before ? element + kLineBreak : kLineBreak + element;
        lead = before ? 0 : 2;
        // Placed before `ref`, the element takes over its number and `ref` moves up by one; placed
        // behind it, it follows the whole subtree of `ref`.
        placed = before ? ref : LastDescendant(ref) + 1;
    }
    else if (p.empty)
    {
        // <p/> becomes <p>, the new element, </p>.
        std::size_t slash = p.startTagEnd - 2;
        while (IsSpace(doc_[slash - 1]))
            --slash;
        const std::string closing = "</" + TagName(parent) + ">";
        const std::string replacement = ">" + std::string(kLineBreak) + element + kLineBreak + closing;
        ReplaceShifting(slash, p.end, replacement);
        // ReplaceShifting has moved all three end offsets of the parent to the end of the
        // replacement, so they are set anew. For <p/> at 0, slash is 2, the start tag ends at 3
        // and the child begins at 5, behind '>' and the line break.
        Element& q = elements_[parent];
        q.empty = false;
        q.startTagEnd = slash + 1;
        q.end = slash + replacement.size();
        q.endTagStart = q.end - closing.size();
        placed = parent + 1;
        AddRecord(placed, parent, slash + 3, element.size(), name.size(), empty);
        return true;
    }
    else if (before)
    {
        at = p.startTagEnd;
        text = kLineBreak + element;
        lead = 2;
        placed = parent + 1;
    }
    else
    {
        at = p.endTagStart;
        // The first child added to <p></p> gets a break on both sides. The next one finds that
        // break before </p> and adds only its own, so no blank lines build up.
        const bool onNewLine = doc_[at - 1] == '\n';
        text = (onNewLine ? "" : kLineBreak) + element + kLineBreak;
        lead = onNewLine ? 0 : 2;
        placed = LastDescendant(parent) + 1;
    }
    InsertShifting(at, text);
    AddRecord(placed, parent, at + lead, element.size(), name.size(), empty);
    return true;
}

// Adds behind the main element, or as the last child of parent_ when there is none. As the new
// element becomes the main one, successive calls append in order.
bool CMarkup::AddElem(std::string_view name, std::string_view data)
{
    int placed = 0;
    if (!PlaceElement(parent_, main_, false, name, data, placed))
        return false;
    main_ = placed;
    child_ = 0;
    return true;
}

// Without a main element the new one becomes the first child of parent_.
bool CMarkup::InsertElem(std::string_view name, std::string_view data)
{
    int placed = 0;
    if (!PlaceElement(parent_, main_, true, name, data, placed))
        return false;
    main_ = placed;
    child_ = 0;
    return true;
}

bool CMarkup::AddChildElem(std::string_view name, std::string_view data)
{
    int placed = 0;
    if (!main_ || !PlaceElement(main_, child_, false, name, data, placed))
        return false;
    child_ = placed;
    return true;
}

bool CMarkup::InsertChildElem(std::string_view name, std::string_view data)
{
    int placed = 0;
    if (!main_ || !PlaceElement(main_, child_, true, name, data, placed))
        return false;
    child_ = placed;
    return true;
}

// Also takes the blanks and one line break behind the element, so that no empty line is left.
// Callers must first move the cursor off the element, because Splice restores the indices as they
// are.
bool CMarkup::RemoveAt(int index)
{
    const Element e = elements_[index];
    std::size_t to = e.end;
    while (to < doc_.size() && (doc_[to] == ' ' || doc_[to] == '\t'))
        ++to;
    if (doc_.compare(to, 2, "\r\n") == 0)
        to += 2;
    else if (to < doc_.size() && doc_[to] == '\n')
        ++to;
    return Splice(e.start, to, {});
}

bool CMarkup::RemoveElem()
{
    if (!main_)
        return false;
    const int removed = main_;
    // The previous sibling has a lower number, so it stays valid after renumbering, and the next
    // FindElem arrives at the element that followed the removed one. If there was no previous
    // sibling, main_ is 0 and the search starts at the first child.
    main_ = elements_[removed].prev;
    child_ = 0;
    return RemoveAt(removed);
}

bool CMarkup::RemoveChildElem()
{
    if (!child_)
        return false;
    const int removed = child_;
    child_ = elements_[removed].prev;
    return RemoveAt(removed);
}

std::string CMarkup::EscapeText(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // Escaping '>' too keeps "]]>" out of character data, where XML forbids it.
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\'': out += attribute ? "&apos;" : "'"; break;
        // An XML reader turns raw tabs and line breaks in an attribute value into blanks, so there
        // they are written as character references. In element data they stay as they are.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\r': out += attribute ? "&#13;" : "\r"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default:
            // XML 1.0 cannot hold the other control characters in any form;
            // writing them would give a file that no longer loads.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

// Decoded characters are not scanned again: "&amp;lt;" gives "&lt;", not "<".
std::string CMarkup::UnescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
    {
        if (text[pos] != '&')
        {
            out += text[pos++];
            continue;
        }
        const std::size_t used = DecodeReference(text, pos, out);
        if (!used)
            out += '&';
        pos += used ? used : 1;
    }
    return out;
}
