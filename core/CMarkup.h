#pragma once
// An XML document kept as one text and edited in place.
//
// The text is 8-bit "ANSI" (Windows-1252) and is never re-serialised: every
// edit splices the text, so whatever a file held (declaration, comments,
// line breaks, indentation) stays exactly as it was around the parts that
// change, and `GetDoc` returns what `Save`-style callers write back.
//
// Navigation follows three positions: the parent (the level being
// searched), the main element and the child element of the main element.
// `ResetPos` goes to the top level, where the root is the only element.
// Elements are found, read and edited relative to those positions.
//
// The structure is found with expat (the whole text is checked for
// well-formedness); attribute values and element data are read from the
// text itself, so values keep tabs and line breaks as stored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CMarkup
{
public:
    CMarkup();
    explicit CMarkup(std::string_view doc);
    virtual ~CMarkup();
    CMarkup(const CMarkup&) = default;
    CMarkup& operator=(const CMarkup&) = default;

    /// Keeps `doc` as the document whatever it holds, parses it and goes to
    /// the top level. True when the text is one well-formed element (with
    /// an optional prolog and trailing comments).
    bool SetDoc(std::string_view doc);
    const std::string& GetDoc() const { return doc_; }
    bool IsWellFormed() const { return wellFormed_; }
    /// Why the last `SetDoc` or edit failed; empty after a success.
    const std::string& GetError() const { return error_; }

    void ResetPos();
    /// Forgets the main and child element; the next `FindElem` starts at
    /// the first element of the current level.
    void ResetMainPos();
    void ResetChildPos();

    /// Next element at the current level after the main element (the first
    /// one when there is no main element) whose tag is `tag` (any tag when
    /// empty). On failure the position is unchanged.
    bool FindElem(std::string_view tag = {});
    /// As `FindElem`, among the children of the main element after the
    /// child element. Without a main element the first element of the
    /// level becomes the main element first.
    bool FindChildElem(std::string_view tag = {});
    /// The main element becomes the parent; its child element (if any)
    /// becomes the main element.
    bool IntoElem();
    /// Back to the parent level, positioned on the element left; false at
    /// the top level.
    bool OutOfElem();

    std::string GetTagName() const { return TagName(main_); }
    std::string GetChildTagName() const { return TagName(child_); }
    /// Text content, unescaped; empty when the element has child elements.
    std::string GetData() const { return Data(main_); }
    std::string GetChildData() const { return Data(child_); }
    /// Unescaped attribute value; empty when absent.
    std::string GetAttrib(std::string_view name) const { return Attrib(main_, name); }
    std::string GetChildAttrib(std::string_view name) const { return Attrib(child_, name); }
    /// Name of attribute `index` (from 0) of the main element; empty when
    /// there is none.
    std::string GetAttribName(int index) const;
    /// Whether the main element has the attribute, empty or not.
    bool HasAttrib(std::string_view name) const;
    /// The line (from 1) the main element's start tag begins on; 0 without
    /// a main element.
    int GetLineNumber() const;

    /// Sets (or appends) an attribute of the main element; the value is
    /// escaped. False without a main element or for an invalid name.
    bool SetAttrib(std::string_view name, std::string_view value);
    bool SetAttrib(std::string_view name, int value);
    bool SetChildAttrib(std::string_view name, std::string_view value);
    bool SetChildAttrib(std::string_view name, int value);
    /// Replaces the text content; false when the element has child elements.
    bool SetData(std::string_view data);
    bool SetChildData(std::string_view data);

    /// Adds an element after the main element (at the end of the level when
    /// there is none) and makes it the main element. At the top level only
    /// a document without a root accepts one.
    bool AddElem(std::string_view name, std::string_view data = {});
    /// Adds an element before the main element (at the start of the level
    /// when there is none) and makes it the main element.
    bool InsertElem(std::string_view name, std::string_view data = {});
    /// As `AddElem` and `InsertElem` one level down, for the child element.
    bool AddChildElem(std::string_view name, std::string_view data = {});
    bool InsertChildElem(std::string_view name, std::string_view data = {});
    /// Removes the main element with its content and the line break after
    /// it; the element before it becomes the main element.
    bool RemoveElem();
    bool RemoveChildElem();

    /// `&`, `<` and `>` as entities; for attribute values also both quotes
    /// and tab, CR and LF as character references, so that any XML reader
    /// gets the value back unchanged. The other control characters below
    /// 0x20 cannot be held by XML 1.0 at all and are left out.
    static std::string EscapeText(std::string_view text, bool attribute);
    /// Resolves the five predefined entities and character references
    /// (characters without a Windows-1252 byte become '?').
    static std::string UnescapeText(std::string_view text);

protected:
    void SetError(std::string text) { error_ = std::move(text); }

private:
    struct Element
    {
        std::size_t start = 0;       // '<' of the start tag
        std::size_t startTagEnd = 0; // just past the start tag
        std::size_t endTagStart = 0; // '<' of the end tag; startTagEnd for <a/>
        std::size_t end = 0;         // just past the element
        int parent = 0;
        int firstChild = 0;
        int lastChild = 0;
        int next = 0;
        int prev = 0;
        bool empty = false; // written as <a/>
    };
    struct AttribSpan
    {
        std::size_t nameStart, nameEnd, valueStart, valueEnd;
    };

    bool Parse();
    std::string TagName(int index) const;
    std::string Data(int index) const;
    std::string Attrib(int index, std::string_view name) const;
    std::vector<AttribSpan> Attribs(int index) const;
    /// Attribs of `index`, kept until the document text changes: a reader
    /// asks for an element's attributes one by one, and parsing the start
    /// tag again each time made that quadratic in the tag's length. (The
    /// cache makes const reads of one object unsafe from several threads at
    /// once, which no caller does.)
    const std::vector<AttribSpan>& CachedAttribs(int index) const;
    /// Offsets of the text's line breaks, kept until the text changes: a
    /// reader asks every element's line, and counting from the start each
    /// time made reading a document quadratic in its length.
    const std::vector<std::size_t>& LineBreaks() const;
    bool SetAttribOf(int index, std::string_view name, std::string_view value);
    bool SetDataOf(int index, std::string_view data);
    int FindAfter(int parent, int after, std::string_view tag) const;
    int LastDescendant(int index) const;
    bool PlaceElement(int parent, int ref, bool before, std::string_view name,
                      std::string_view data, int& placed);
    bool RemoveAt(int index);
    void InsertShifting(std::size_t at, std::string_view text);
    void ReplaceShifting(std::size_t from, std::size_t to, std::string_view text);
    void AddRecord(int index, int parent, std::size_t start, std::size_t length, std::size_t nameLength,
                   bool empty);
    bool Splice(std::size_t from, std::size_t to, std::string_view text);

    std::string doc_;
    std::uint64_t revision_ = 0; // counts changes of doc_
    std::vector<Element> elements_; // [0] stands for the document itself
    mutable int attribCacheIndex_ = 0;
    mutable std::uint64_t attribCacheRevision_ = 0;
    mutable std::vector<AttribSpan> attribCache_;
    mutable std::unordered_map<std::string_view, std::size_t> attribByName_; // into doc_
    mutable std::uint64_t lineBreaksRevision_ = 0; // 0: none found yet
    mutable std::vector<std::size_t> lineBreaks_;
    std::string error_;
    bool wellFormed_ = false;
    int parent_ = 0;
    int main_ = 0;
    int child_ = 0;
};
