#pragma once
// The XML document of the layout files and the other small XML documents:
// a `CMarkup` document with a file name, a number format for reals, file
// loading that understands byte-order marks, saving, and showing the
// document in the user's browser.
//
// The document text is "ANSI" (Windows-1252). File names are the names on
// disk (UTF-8) and are used as they are: a name read from a stored 8-bit
// text is converted once by its reader (StoredPathOnDisk), never here.

#include "core/CMarkup.h"

#include <string>
#include <string_view>

class CQMarkup : public CMarkup
{
public:
    /// An empty document holding only the XML declaration.
    CQMarkup();
    /// As the default constructor, then `Load`(fileName); the outcome of the
    /// load is not kept (see `IsWellFormed` and `GetError`).
    explicit CQMarkup(const char* fileName);
    ~CQMarkup() override;

    /// Back to the state after the default constructor.
    void Reset();

    /// Reads the file (the stored name when `fileName` is null; a given name
    /// is stored first, even when the load fails). A UTF-16 little-endian or
    /// UTF-8 byte-order mark selects that encoding and the text is converted
    /// to Windows-1252; without a mark the bytes are taken as they are. The
    /// text ends at its first zero character. False, with the document
    /// unchanged, when the file cannot be read, when the UTF-8 after a mark
    /// is malformed, or when the text is far shorter than the file (a
    /// UTF-16 file without mark, or big-endian); false when the text is not
    /// well-formed (the document then holds it unparsed). On success the
    /// position is inside the root element. `GetError` tells why it failed.
    virtual bool Load(const char* fileName = nullptr);
    /// Writes the document text unchanged, without byte-order mark, to the
    /// file (the stored name when `fileName` is null; a given name is
    /// stored first). The old file is replaced only once the new text is
    /// safely written.
    virtual bool Save(const char* fileName = nullptr);
    bool Load(const std::string& fileName) { return Load(fileName.c_str()); }
    bool Save(const std::string& fileName) { return Save(fileName.c_str()); }

    std::string GetFileName() const { return m_strFileName; }
    /// The printf format for reals in the document, "%.2lf" by default.
    const std::string& GetNumberFormat() const { return m_strNumberFormat; }

    /// Stores the name; true when the file can be read and is not empty.
    /// The document is not touched.
    bool FileHasData(const char* fileName);

    /// temporary: writes the document to "_untitled~.xml" in the current
    /// folder and opens that file in the browser (the stored name is kept);
    /// otherwise opens the stored file as it is on disk.
    void ShowInBrowser(bool temporary);

    /// Text-level edits: cut the first element with this tag, from its start
    /// tag to the next tag after its end (the line break and indentation in
    /// between go with it), or replace it by an empty-element tag. True when
    /// an element was cut and the result parses; the position is then inside
    /// the root. A tag inside comments or character data matches too.
    bool RemoveElement(std::string_view tag);
    bool EmptyElement(std::string_view tag);

    /// The main element's attribute read as a decimal integer (atoi rules);
    /// true when the attribute text is not empty.
    bool GetAttribInt(std::string_view name, int& value) const;

protected:
    std::string m_strFileName;
    std::string m_strNumberFormat;

private:
    bool CutElement(std::string_view tag, bool leaveEmptyTag);
    bool SetEditedDoc(const std::string& text);
};
