/*
 * Brings an XML file into the inherited document as Windows-1252 text and writes that text back as
 * it stands. Load picks the decoding from the byte-order mark, then parses and steps into the
 * root, so callers begin among the root's children; SetEditedDoc leaves the same position after an
 * edit. Cutting an element works on the raw text and parses the result anew. Load, Save and
 * FileHasData share m_strFileName, which a non-null argument replaces even when the call then
 * fails.
 */
#include "core/CQMarkup.h"

#include "core/AnsiText.h"
#include "core/FileUtilities.h"
#include "core/MessageNotifier.h"
#include "core/ReplaceFile.h"
#include "core/UtfConversion.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

constexpr const char* kEmptyDocument = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
constexpr const char* kDefaultNumberFormat = "%.2lf";
constexpr const char* kBrowserFile = "_untitled~.xml";


// A file that cannot be opened is an ordinary "no"; a failure after that is
// reported to the user, as the class library did for its file exceptions.
void Report(const std::string& text) { Kve::ShowMessage(text, "", Kve::kMbOk); }

std::string UpToFirstZero(std::string text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

// UTF-16 little-endian to Windows-1252 as the Windows wide-to-narrow
// conversion does it: a character without a byte becomes '?'.
std::string Utf16LeToAnsi(std::string_view bytes)
{
    std::u16string units;
    // Stepping by whole pairs drops an odd last byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0)
            break;
        units += unit;
    }
    std::u16string plain;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            const bool pair = unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                              units[i + 1] <= 0xDFFF;
            // A surrogate pair is one character and so gives one '?': the second unit is skipped
            // here. A lone surrogate also gives one.
            i += pair ? 1 : 0;
            plain += u'?';
            continue;
        }
        plain += unit;
    }
    return Kve::Utf8ToAnsi(Kve::ucs2_to_utf8(plain));
}

// Hands the file to the desktop's default application without waiting for
// it: the shell puts the opener in the background and exits at once.
void OpenWithDefaultApplication(const std::string& fileName)
{
    if (fileName.empty())
        return;
    // An absolute path starts with a slash, so the opener cannot take a file name with a leading
    // dash for an option. It travels as $1, which keeps quotes and spaces in it away from the
    // shell's parser.
    const std::string path = std::filesystem::absolute(fileName).string();
    const char* argv[] = {"/bin/sh", "-c", "xdg-open \"$1\" >/dev/null 2>&1 &", "sh", path.c_str(),
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
    {
        int status = 0;
        // Collects the finished shell so that it does not stay behind as a zombie; the opener
        // itself is not waited for.
        waitpid(pid, &status, 0);
    }
}

} // namespace

CQMarkup::CQMarkup() { Reset(); }

CQMarkup::CQMarkup(const char* fileName) : CQMarkup() { Load(fileName); }

CQMarkup::~CQMarkup() = default;

void CQMarkup::Reset()
{
    m_strFileName.clear();
    m_strNumberFormat = kDefaultNumberFormat;
    // A declaration without a root does not count as well-formed, so the false result is expected.
    // The text is kept all the same, and AddElem can give it a root.
    SetDoc(kEmptyDocument);
}

// A failure before SetDoc leaves the previous document in place under the new name; a failure in
// SetDoc has already replaced it.
bool CQMarkup::Load(const char* fileName)
{
    if (fileName)
        m_strFileName = fileName;
    std::string bytes;
    switch (Kve::ReadWholeFile(m_strFileName, bytes))
    {
    case Kve::WholeFileRead::CannotOpen:
        SetError(m_strFileName + ": cannot open the file");
        return false;
    case Kve::WholeFileRead::Failed:
        SetError(m_strFileName + ": the file could not be read");
        Report(GetError());
        return false;
    case Kve::WholeFileRead::Read:
        break;
    }
    const std::size_t n = bytes.size();
    std::string text;
    if (n >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0)
    {
        text = Utf16LeToAnsi(std::string_view(bytes).substr(2));
    }
    else if (n >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    {
        const std::string utf8 = UpToFirstZero(bytes.substr(3));
        try
        {
            // Called only for its exception on malformed input; the converted text is dropped.
            Kve::utf8_to_utf16(utf8);
        }
        catch (const std::runtime_error&)
        {
            SetError(m_strFileName + ": the file has a UTF-8 byte-order mark but its text is not UTF-8");
            return false;
        }
        text = Kve::Utf8ToAnsi(utf8);
    }
    else
    {
        text = UpToFirstZero(std::move(bytes));
    }
    // Catches two-byte text cut at its first zero. A file of 1000 bytes must yield at least 480
    // characters: little-endian UTF-16 with its mark gives 499, big-endian stops after a few. The
    // signed types matter for short files, where 30 bytes give a limit of -5 that would wrap
    // around if unsigned.
    if (static_cast<long long>(text.size()) < static_cast<long long>(n / 2) - 20)
    {
        SetError(m_strFileName + ": the text stops early at a zero byte (UTF-16 without a "
                                 "little-endian byte-order mark?)");
        return false;
    }
    if (!SetDoc(text))
    {
        SetError(m_strFileName + ": " + GetError());
        return false;
    }
    FindElem();
    IntoElem();
    return true;
}

bool CQMarkup::Save(const char* fileName)
{
    if (fileName)
        m_strFileName = fileName;
    if (m_strFileName.empty())
    {
        SetError("no file name");
        return false;
    }
    std::string error;
    bool created = false;
    if (!Kve::ReplaceFileContents(m_strFileName, GetDoc(), error, &created))
    {
        SetError(error);
        // Other failures are only recorded for GetError, without a message to the user.
        if (created)
            Report(error);
        return false;
    }
    return true;
}

bool CQMarkup::FileHasData(const char* fileName)
{
    if (fileName)
        m_strFileName = fileName;
    std::string bytes;
    const Kve::WholeFileRead outcome = Kve::ReadWholeFile(m_strFileName, bytes);
    if (outcome == Kve::WholeFileRead::Failed)
        Report(m_strFileName + ": the file could not be read");
    // A missing, unreadable or empty file all count as having no data.
    return outcome == Kve::WholeFileRead::Read && !bytes.empty();
}

void CQMarkup::ShowInBrowser(bool temporary)
{
    if (!temporary)
    {
        OpenWithDefaultApplication(m_strFileName);
        return;
    }
    // Save takes over the name it is given, so the real one is put back afterwards; otherwise the
    // next Save without a name would write to the temporary file.
    const std::string kept = m_strFileName;
    std::error_code ignored;
    std::filesystem::remove(kBrowserFile, ignored);
    if (Save(kBrowserFile))
        OpenWithDefaultApplication(kBrowserFile);
    m_strFileName = kept;
}

bool CQMarkup::SetEditedDoc(const std::string& text)
{
    if (!SetDoc(text))
        return false;
    FindElem();
    IntoElem();
    return true;
}

bool CQMarkup::CutElement(std::string_view tag, bool leaveEmptyTag)
{
    const std::string& s = GetDoc();
    const std::string name(tag);
    // The name must be followed by '>' or a space, so that "item" does not match "items".
    std::size_t start = s.find("<" + name + ">");
    if (start == std::string::npos)
        start = s.find("<" + name + " ");
    if (start == std::string::npos)
        return false;
    std::string endMark = "</" + name + ">";
    std::size_t endAt = s.find(endMark, start);
    if (endAt == std::string::npos)
    {
        // Without an end tag the element is taken to be self-closing.
        endMark = "/>";
        endAt = s.find(endMark, start);
    }
    if (endAt == std::string::npos)
        return false;
    // The cut runs up to the next tag, taking the line break and indentation after the element
    // along. When no tag follows, as for a root that ends the text, nothing is changed.
    const std::size_t cut = s.find('<', endAt + endMark.size());
    if (cut == std::string::npos)
        return false;
    std::string text = s.substr(0, start);
    if (leaveEmptyTag)
        text += "<" + name + "/>\n";
    text += s.substr(cut);
    // Built as a separate string because s refers to the live document. Parsing it anew also moves
    // the position back to just inside the root.
    return SetEditedDoc(text);
}

bool CQMarkup::RemoveElement(std::string_view tag) { return CutElement(tag, false); }

bool CQMarkup::EmptyElement(std::string_view tag) { return CutElement(tag, true); }

bool CQMarkup::GetAttribInt(std::string_view name, int& value) const
{
    // An absent or empty attribute gives 0 and false. Otherwise the result is true whatever the
    // text holds: "12px" gives 12 and "abc" gives 0.
    const std::string text = GetAttrib(name);
    value = std::atoi(text.c_str());
    return !text.empty();
}
