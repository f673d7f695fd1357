#include "session/ProjectMetadata.h"

#include "core/FileUtilities.h"

#include "core/CArchive.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace pt = boost::property_tree;

struct ProjectMetadata::Tree
{
    pt::ptree root;
};

namespace
{
constexpr const char* kKeys[] = {"description",   "user",
                                 "survey_type",   "crs_wkt",
                                 "creation_app",  "creation_date_time",
                                 "last_opened_app", "last_opened_date_time",
                                 "job_number"};

constexpr int kLeastVersion = 100;

std::optional<double> ParseReal(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr == text.data())
        return std::nullopt;
    if (!std::all_of(ptr, end, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
        return std::nullopt;
    return value;
}

// Drops the white space around every element's text. The property tree's
// own trimming also collapses white space inside the text, which would turn
// a description's line breaks (and those of other programs' elements) into
// blanks on the next write.
void TrimElementTexts(pt::ptree& tree)
{
    boost::algorithm::trim(tree.data());
    for (auto& [key, child] : tree)
        if (key.rfind("<xml", 0) != 0) // attributes and comments stay as written
            TrimElementTexts(child);
}

// The property tree's parser descends one call level per open element, so a
// damaged file of deeply nested tags would overflow the stack. The tags are
// counted here first, the way that parser reads them: comments, CDATA,
// processing instructions and declarations nest nothing, quoted attribute
// values may hold any character. The file's own elements sit at document
// level; other programs' entries are a few levels deep at most.
bool NestsDeeperThan(const std::string& text, int limit)
{
    int depth = 0;
    std::size_t pos = 0;
    auto skipPast = [&](std::string_view end)
    {
        const std::size_t at = text.find(end, pos);
        pos = at == std::string::npos ? text.size() : at + end.size();
    };
    while ((pos = text.find('<', pos)) != std::string::npos)
    {
        const std::string_view rest = std::string_view(text).substr(pos);
        if (rest.starts_with("<!--"))
            skipPast("-->");
        else if (rest.starts_with("<![CDATA["))
            skipPast("]]>");
        else if (rest.starts_with("<?"))
            skipPast("?>");
        else if (rest.starts_with("<!") || rest.starts_with("</"))
        {
            if (rest[1] == '/' && depth > 0)
                --depth;
            skipPast(">");
        }
        else
        {
            // A start tag: to its '>' outside quotes; "/>" closes it at once.
            char quote = 0;
            char last = 0;
            for (++pos; pos < text.size(); ++pos)
            {
                const char c = text[pos];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                if (!quote && c != '>' && c != ' ' && c != '\t' && c != '\r' && c != '\n')
                    last = c;
            }
            ++pos;
            if (last != '/' && ++depth > limit)
                return true;
        }
    }
    return false;
}

void PutFirst(pt::ptree& tree, const std::string& key, const std::string& value)
{
    const auto it = tree.find(key);
    if (it == tree.not_found())
        tree.push_back({key, pt::ptree(value)});
    else
        it->second.data() = value;
}
} // namespace

ProjectMetadata::ProjectMetadata(std::filesystem::path path) : m_path(std::move(path)) {}

std::unique_ptr<ProjectMetadata> ProjectMetadata::Open(const std::filesystem::path& path)
{
    std::unique_ptr<ProjectMetadata> record(new ProjectMetadata(path));
    Tree tree;
    if (!record->ReadTree(tree))
        return record;
    for (int i = 0; i < ItemCount; ++i)
    {
        const auto it = tree.root.find(kKeys[i]);
        if (it != tree.root.not_found())
            record->m_items[i].value = it->second.data();
    }
    return record;
}

ProjectMetadata::~ProjectMetadata()
{
    if (std::any_of(m_items.begin(), m_items.end(), [](const MetadataItem& i) { return i.changed; }))
        Save();
}

bool ProjectMetadata::ReadTree(Tree& tree)
{
    std::error_code ec;
    const auto status = std::filesystem::status(m_path, ec);
    if (ec || !std::filesystem::exists(status))
    {
        m_failed = false;
        return true;
    }
    m_failed = true;
    std::string text;
    constexpr int kMaxDepth = 256;
    if (Kve::ReadWholeFile(m_path, text) != Kve::WholeFileRead::Read || NestsDeeperThan(text, kMaxDepth))
        return false;
    std::istringstream in(text);
    try
    {
        pt::read_xml(in, tree.root);
        TrimElementTexts(tree.root);
        m_version = tree.root.get_optional<int>("version").value_or(0);
    }
    catch (const pt::ptree_error&)
    {
        return false;
    }
    m_failed = false;
    return true;
}

std::optional<double> ProjectMetadata::GetCreationDateTime() const
{
    const auto& text = m_items[CreationDateTime].value;
    return text ? ParseReal(*text) : std::nullopt;
}

void ProjectMetadata::SetText(Item item, const std::string& value)
{
    auto& entry = m_items[item];
    if (entry.value && *entry.value == value)
        return;
    entry.value = value;
    entry.changed = true;
}

bool ProjectMetadata::Save()
{
    Tree tree;
    if (!ReadTree(tree))
        return false;
    for (int i = 0; i < ItemCount; ++i)
    {
        auto& entry = m_items[i];
        if (!entry.changed)
            continue;
        if (entry.value)
            PutFirst(tree.root, kKeys[i], *entry.value);
        else
            tree.root.erase(kKeys[i]);
        entry.changed = false;
    }
    PutFirst(tree.root, "version", std::to_string(std::max(m_version, kLeastVersion)));

    m_failed = true;
    std::ostringstream text;
    try
    {
        pt::write_xml(text, tree.root, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    }
    catch (const pt::ptree_error&)
    {
        return false;
    }
    const std::string bytes = text.str();
    CArchive file(m_path.string());
    file.Write(bytes.data(), bytes.size());
    try
    {
        file.SaveToFile(m_path);
    }
    catch (const CFileException&)
    {
        return false;
    }
    m_failed = false;
    return true;
}
