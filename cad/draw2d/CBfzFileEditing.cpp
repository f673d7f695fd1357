// Points, lines and areas of a CBfzFile.

#include "cad/draw2d/CBfzFile.h"

#include "cad/bfz/CadFileTypes.h"
#include "cad/model/FourCharCode.h"
#include "cad/model/ObjectIds.h"
#include "cad/model/Palettes.h"
#include "core/AnsiText.h"

using namespace Kve::cad;

namespace
{
// These four-character keys name the entries in the texts, colours, reals and integers of an
// object. Writers and readers in this file share them, so a value stored under one key is found
// again only under that same key.
const std::uint32_t k_name = fourcc("name"), k_text = fourcc("text"), k_info = fourcc("info");
const std::uint32_t k_hlnk = fourcc("hlnk"), k_icnn = fourcc("icnn"), k_lcol = fourcc("lcol");
const std::uint32_t k_hide = fourcc("hide"), k_icid = fourcc("icid"), k_rad1 = fourcc("rad1");
const std::uint32_t k_rad2 = fourcc("rad2"), k_bza1 = fourcc("bza1"), k_bza2 = fourcc("bza2");

// Used both when a point is created and when it is updated. Each attribute set here is
// overwritten, so an empty text in `info` replaces the stored one. The id, the k_icid number and
// the k_hide flag are left alone; the callers deal with those.
void fill_point(point_3d& p, const bfz_point_info& info)
{
    // Converted once and stored under two keys, which keeps k_name and k_text equal. The search by
    // name in find_point reads k_name.
    const std::string name = Kve::AnsiToUtf8(info.name);
    p.position = point3(info.x, info.y, info.z);
    p.texts[k_name] = name;
    p.texts[k_text] = name;
    p.colours[k_lcol] = info.colour;
    p.reals[k_rad1] = info.radius1;
    p.reals[k_rad2] = info.radius2;
    p.reals[k_bza1] = info.bza1;
    p.reals[k_bza2] = info.bza2;
    p.texts[k_info] = Kve::AnsiToUtf8(info.info);
    p.texts[k_hlnk] = Kve::AnsiToUtf8(info.hyperlink);
    p.texts[k_icnn] = Kve::AnsiToUtf8(info.icon_name);
}

// Tests the kind before the id, so an object of another kind is not removed even if its id
// matches. A null group gives false, which lets callers pass the result of GetGroup straight in.
// Only the first matching child goes.
bool remove_child(group* g, int id, bool (*kind)(const primitive&))
{
    return g != nullptr && g->remove_first_child([id, kind](const primitive& c) {
               return kind(c) && c.id == static_cast<std::uint32_t>(id);
           });
}
} // namespace

int CBfzFile::AddPoint(const std::string& name, int groupId, double x, double y, double z, const Kve::color& colour,
                       double radius1, double radius2, double bza1, double bza2, const std::string& info,
                       const std::string& hyperlink, const std::string& iconName)
{
    bfz_point_info p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.z = z;
    p.colour = colour;
    p.radius1 = radius1;
    p.radius2 = radius2;
    p.bza1 = bza1;
    p.bza2 = bza2;
    p.info = info;
    p.hyperlink = hyperlink;
    p.icon_name = iconName;
    return AddPoint(groupId, p);
}

// Returns the id of the new point, or -1 when the group is not found, in which case nothing is
// added.
int CBfzFile::AddPoint(int groupId, const bfz_point_info& point)
{
    group* g = GetGroup(groupId);
    if (g == nullptr)
        return -1;
    point_3d& p = g->add_point({point.x, point.y, point.z});
    fill_point(p, point);
    p.integers[k_icid] = 5;
    // Must run before the id is read for the return value, since this step numbers the new point.
    // It works from the root, not just from the group.
    assign_missing_ids(root);
    return static_cast<int>(p.id);
}

// An empty list and an unknown group both give false. The new ids are not reported, unlike in
// AddPoint.
bool CBfzFile::AddPoints(int groupId, const std::vector<bfz_point_info>& points)
{
    group* g = GetGroup(groupId);
    if (points.empty() || g == nullptr)
        return false;
    for (const bfz_point_info& info : points) {
        point_3d& p = g->add_point({info.x, info.y, info.z});
        fill_point(p, info);
        p.integers[k_icid] = 5;
    }
    // Done once after the loop, so a long list costs one numbering pass instead of one for each
    // point.
    assign_missing_ids(root);
    return true;
}

// Gives false for an unknown id and for an object that is not a point; `point` then keeps its old
// contents.
bool CBfzFile::DescribePoint(int id, bfz_point_info& point)
{
    const primitive* object = FindById(id);
    const point_3d* p = object != nullptr ? object->as_point_3d() : nullptr;
    if (p == nullptr)
        return false;
    bfz_object_info common;
    describe_object(*p, common);
    // Clears whatever the caller left in the structure, so no field from an earlier point can
    // survive. It has to come before fill_common and the assignments below.
    point = bfz_point_info();
    fill_common(*p, point);
    point.kind = 0;
    point.count = 1;
    point.layer_id = common.layer_id;
    point.x = p->position.x;
    point.y = p->position.y;
    point.z = p->position.z;
    // Attributes may be absent from a point. A missing radius reads as 0.0 and a missing text as
    // an empty one.
    point.radius1 = p->reals.value_or(k_rad1, 0.0);
    point.radius2 = p->reals.value_or(k_rad2, 0.0);
    point.info = p->texts.value_or(k_info, {});
    point.hyperlink = p->texts.value_or(k_hlnk, {});
    point.icon_name = p->texts.value_or(k_icnn, {});
    return true;
}

// Looks through the direct children of the group in order, not through nested groups, and stops at
// the first match. The wanted name is converted to UTF-8 first because fill_point stores names
// that way. Children without a stored name are passed over, and no match gives nullptr.
point_3d* CBfzFile::find_point(group& g, const std::string& name, bool exact)
{
    const std::string wanted = Kve::AnsiToUtf8(name);
    for (primitive& child : g.children) {
        auto stored = child.texts.find(k_name);
        if (stored == child.texts.end())
            continue;
        if (exact && stored->second == wanted)
            return child.as_point_3d();
        if (!exact && child.as_point_3d() != nullptr && equal_without_case(stored->second, wanted))
            return child.as_point_3d();
    }
    return nullptr;
}

// Goes on through DescribePoint with the id found, so both ways of asking fill the same fields.
bool CBfzFile::FindPoint(int groupId, const std::string& name, bool exact, bfz_point_info& point)
{
    group* g = GetGroup(groupId);
    point_3d* p = g != nullptr ? find_point(*g, name, exact) : nullptr;
    return p != nullptr && DescribePoint(static_cast<int>(p->id), point);
}

bool CBfzFile::UpdatePoint(int id, const bfz_point_info& point)
{
    primitive* object = FindById(id);
    point_3d* p = object != nullptr ? object->as_point_3d() : nullptr;
    if (p == nullptr)
        return false;
    fill_point(*p, point);
    // The stored flag has the opposite sense: a visible point gets 0 and a hidden one gets 1.
    p->integers[k_hide] = point.visible ? 0 : 1;
    return true;
}

bool CBfzFile::RemovePoint(int groupId, const std::string& name, bool exact)
{
    group* g = GetGroup(groupId);
    point_3d* p = g != nullptr ? find_point(*g, name, exact) : nullptr;
    // Compares addresses, not names, so that exactly the child picked by find_point is removed
    // when several share a name. `g` cannot be null here, because `p` is then null and the test
    // stops first.
    return p != nullptr && g->remove_first_child([p](const primitive& c) { return &c == p; });
}

bool CBfzFile::RemovePointById(int groupId, int pointId)
{
    return remove_child(GetGroup(groupId), pointId, [](const primitive& c) { return c.as_point_3d() != nullptr; });
}

// `line` and `point` are written only after the description has succeeded. `point` may be null
// when the caller needs just the line.
bool CBfzFile::GetPointAsSurveyLine(int id, CSurveyLine& line, bfz_point_info* point)
{
    bfz_point_info info;
    if (!DescribePoint(id, info))
        return false;
    line.Init(path, info.name, CSurveyLine::KindPoint, id, static_cast<std::int32_t>(Kve::nearest_ega_index(info.colour)));
    line.SetPoint(info.x, info.y, info.z, info.bza1, info.bza2, info.radius1);
    if (point != nullptr)
        *point = info;
    return true;
}

// Returns the id of the new line, or -1 for an unknown group or a survey line that is really a
// single point.
int CBfzFile::AddSurveyLine(int groupId, const CSurveyLine& surveyLine)
{
    group* g = GetGroup(groupId);
    if (g == nullptr || surveyLine.GetKind() == CSurveyLine::KindPoint)
        return -1;
    std::unique_ptr<line> made = line_from_survey_line(surveyLine);
    const std::string name = Kve::AnsiToUtf8(surveyLine.LineName());
    made->texts[k_name] = name;
    made->texts[k_text] = name;
    // UserValue has two meanings: packed colour bytes for a line from a BFZ file, otherwise an EGA
    // colour index.
    if (surveyLine.IsBfzFile()) {
        // The colour field holds packed RGBA bytes.
        const auto packed = static_cast<std::uint32_t>(surveyLine.UserValue());
        // The lowest byte is red: 0xFF0000FF gives red 1.0, green 0.0, blue 0.0 and alpha 1.0.
        // Zero counts as no colour; opaque black is then set only if the group has no line colour
        // itself.
        if (packed != 0)
            made->colours[k_lcol] = Kve::color{(packed & 255u) / 255.0f, ((packed >> 8) & 255u) / 255.0f,
                                               ((packed >> 16) & 255u) / 255.0f, ((packed >> 24) & 255u) / 255.0f};
        else if (!g->colours.contains(k_lcol))
            made->colours[k_lcol] = Kve::color{0.0f, 0.0f, 0.0f, 1.0f};
    } else {
        made->colours[k_lcol] = Kve::ega_color(static_cast<unsigned>(surveyLine.UserValue()),
                                               g->colours.value_or(k_lcol, Kve::color{}));
    }
    // The plain pointer is taken before the move, as `made` is null afterwards. The group then
    // owns the line, and its id is read once the numbering has run.
    line* added = made.get();
    g->add(std::move(made));
    assign_missing_ids(root);
    return static_cast<int>(added->id);
}

// The three arrays must each hold at least `count` values. Two points make a KindSingle line,
// three or more a KindRoute; fewer than two give -1.
int CBfzFile::AddPolyline(int groupId, const double* x, const double* y, const double* z, int count,
                          const std::string& name, const Kve::color& colour)
{
    if (count < 2)
        return -1;
    try {
        CSurveyLine surveyLine;
        surveyLine.Init("", name, count == 2 ? CSurveyLine::KindSingle : CSurveyLine::KindRoute, -1,
                        static_cast<std::int32_t>(Kve::nearest_ega_index(colour)));
        for (int i = 0; i < count; ++i)
            surveyLine.AddPoint(x[i], y[i], z[i], 0.0, 0.0);
        return AddSurveyLine(groupId, surveyLine);
    } catch (...) {
        // An exception while building or adding the line is reported like any other failure, so
        // none reaches the caller from that work.
        return -1;
    }
}

bool CBfzFile::GetSurveyLine(int id, CSurveyLine& surveyLine, bfz_object_info* info)
{
    primitive* object = FindById(id);
    const line* l = object != nullptr ? object->as_line() : nullptr;
    if (l == nullptr)
        return false;
    bfz_object_info description;
    Describe(id, description);
    surveyLine = survey_line_from_line(*l);
    // Has to follow the assignment above, which replaces the whole survey line and would wipe out
    // attributes set earlier.
    surveyLine.SetAttributes(path, description.name, id,
                             static_cast<std::int32_t>(Kve::nearest_ega_index(description.colour)));
    if (info != nullptr)
        *info = description;
    return true;
}

bool CBfzFile::RemoveLine(int groupId, int lineId)
{
    return remove_child(GetGroup(groupId), lineId, [](const primitive& c) { return c.as_line() != nullptr; });
}

bool CBfzFile::GetArea(int id, std::vector<CSurveyLine>& lines, bfz_object_info* info)
{
    primitive* object = FindById(id);
    const area* a = object != nullptr ? object->as_area() : nullptr;
    if (a == nullptr)
        return false;
    bfz_object_info description;
    Describe(id, description);
    lines = survey_lines_from_area(*a);
    const auto colourIndex = static_cast<std::int32_t>(Kve::nearest_ega_index(description.colour));
    // Each line keeps its own name, but all of them carry the id and colour index of the area they
    // came from.
    for (CSurveyLine& l : lines)
        l.SetAttributes(path, l.LineName(), id, colourIndex);
    if (info != nullptr)
        *info = description;
    return true;
}

bool CBfzFile::RemoveArea(int groupId, int areaId)
{
    return remove_child(GetGroup(groupId), areaId, [](const primitive& c) { return c.as_area() != nullptr; });
}
