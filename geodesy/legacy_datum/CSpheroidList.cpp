#include "geodesy/legacy_datum/CSpheroidList.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "core/Klog.h"
#include "core/TextTrim.h"

namespace
{
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;)
    {
        const auto end = line.find(separator, start);
        tokens.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return tokens;
        start = end + 1;
    }
}

std::string Token(const std::vector<std::string>& t, std::size_t i)
{
    return i < t.size() ? t[i] : std::string();
}

std::string Trimmed(const std::string& s)
{
    std::string out = Kve::TrimText(s, Kve::kCSpaceBlanks);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// A relative difference within `limit`; 0/0 counts as equal.
bool Close(double value, double reference, double limit)
{
    const double d = std::fabs(value - reference) / reference;
    return std::isnan(d) || d <= limit;
}
} // namespace

double SemiMinorAxis(double a, double inverseFlattening)
{
    return inverseFlattening == 0 ? a : (1 - 1 / inverseFlattening) * a;
}

double InverseFlattening(double a, double b) { return a == b ? 0 : a / (a - b); }

bool CSpheroidInfo::ParseLine(const std::string& line, int version, int position)
{
    Reset();
    id = position;
    if (version >= 0)
    {
        const auto t = Split(line, '*');
        std::size_t i = 0;
        if (version >= 1)
            id = std::atoi(Token(t, i++).c_str());
        name = Token(t, i++);
        semiMajor = std::atof(Token(t, i++).c_str());
        inverseFlattening = std::atof(Token(t, i++).c_str());
        if (i < t.size() && !t[i].empty())
            code = std::atoi(t[i].c_str());
    }
    if (inverseFlattening > 1000)
        inverseFlattening = 0;
    semiMinor = SemiMinorAxis(semiMajor, inverseFlattening);
    return true;
}

bool CSpheroidInfo::MatchesAxes(double a, double invF, double scale) const
{
    return Close(a * scale / unitFactor, semiMajor, 1e-10) &&
           Close(invF, inverseFlattening, 3e-9);
}

bool CSpheroidList::Exists() const
{
    std::error_code ec;
    return std::filesystem::exists(FileName, ec);
}

bool CSpheroidList::ReadFile(const std::filesystem::path& path)
{
    RemoveAll();
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    int version = 0;
    if (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == 'V')
            version = std::atoi(line.c_str() + 1);
    }
    int position = 1;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        auto info = std::make_unique<CSpheroidInfo>();
        info->ParseLine(line, version, position++);
        m_entries.push_back(std::move(info));
    }
    if (in.bad())
    {
        Klog::WriteWithFlags(0, Klog::Warning, "%s", ("Error reading " + path.string()).c_str());
        return false;
    }
    return true;
}

CSpheroidInfo* CSpheroidList::FindById(int id) const
{
    for (const auto& e : m_entries)
        if (e->id == id || (e->code > 0 && e->code == id))
            return e.get();
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByName(const std::string& name) const
{
    const std::string wanted = Trimmed(name);
    for (const auto& e : m_entries)
        if (Trimmed(e->name) == wanted)
            return e.get();
    return nullptr;
}

CSpheroidInfo* CSpheroidList::FindByAxes(double a, double inverseFlattening) const
{
    for (const auto& e : m_entries)
        if (e->MatchesAxes(a, inverseFlattening, 1.0))
            return e.get();
    return nullptr;
}

std::string GetSpheroidName(int id)
{
    CSpheroidList list;
    if (!list.Load())
        return "";
    const CSpheroidInfo* e = list.FindById(id);
    return e ? e->name : "";
}

int SpheroidIdOfEllipsoid(int authorityCode, double a, double flattening)
{
    CSpheroidList list;
    list.Load();
    if (const CSpheroidInfo* e = authorityCode > 0 ? list.FindById(authorityCode) : nullptr)
        return e->id;
    const CSpheroidInfo* e = list.FindByAxes(a, flattening == 0 ? 0 : 1 / flattening);
    return e ? e->id : -1;
}
