/*
 * Builds the predefined units and matches other units against them by factor, by code or by name.
 * Units are compared through their factors to a base unit, and the type keeps a metre apart from a
 * radian although both have factor 1. The setter ignores factors too small to use, so a unit keeps
 * the one it had. Reading from WKT tries the authority code first, then the name, then the literal
 * name and factor of the node, and the first hit ends the search.
 */
#include "geodesy/definitions/unit_of_measure.h"

#include "core/StringUtilities.h"
#include "geodesy/wkt/const_wkt_object_interface.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace Kve::geo2
{

namespace
{

constexpr double pi = std::numbers::pi;

unit_of_measure predefined(const char* name, const char* alias, std::int32_t type, double factor,
                           const char* space, std::int32_t code)
{
    return unit_of_measure(name, alias, type, factor, authority(space, code));
}

// Lists the units that find_predefined_unit may return for a type; an unlisted type such as 0
// gives an empty list and so no match. The survey unit and sexagesimal dms are left out. They
// share their factors with the metre and the degree, so without them a match by factor is
// unambiguous.
std::vector<unit_of_measure> candidates_of_type(std::int32_t type)
{
    switch (type)
    {
    case 1:
    case 11:
        return {unit_of_measure::meter(),         unit_of_measure::millimeter(),
                unit_of_measure::foot(),          unit_of_measure::us_survey_foot(),
                unit_of_measure::nautical_mile(), unit_of_measure::unknown_unit(),
                unit_of_measure::fathom(),        unit_of_measure::yard(),
                unit_of_measure::link()};
    case 2:
    case 12:
        return {unit_of_measure::radian(),    unit_of_measure::microradian(),
                unit_of_measure::degree(),    unit_of_measure::arcminute(),
                unit_of_measure::arcsecond(), unit_of_measure::milliarcsecond(),
                unit_of_measure::grad()};
    case 3:
    case 13:
        return {unit_of_measure::unity(), unit_of_measure::part_per_million(),
                unit_of_measure::part_per_billion()};
    case 4:
    case 14:
        return {unit_of_measure::second(), unit_of_measure::year()};
    default:
        return {};
    }
}

/// The predefined units that an EPSG unit code names in WKT.
bool unit_of_code(std::int32_t code, unit_of_measure& out)
{
    // Codes without a case, such as 1025 or 9110, return false and leave `out` as it was;
    // unit_from_wkt then goes on to the name and the factor.
    switch (code)
    {
    case 1028: out = unit_of_measure::part_per_billion(); return true;
    case 1031: out = unit_of_measure::milliarcsecond(); return true;
    case 1033: out = unit_of_measure::unknown_unit(); return true;
    case 9001: out = unit_of_measure::meter(); return true;
    case 9002: out = unit_of_measure::foot(); return true;
    case 9003: out = unit_of_measure::us_survey_foot(); return true;
    case 9014: out = unit_of_measure::fathom(); return true;
    case 9030: out = unit_of_measure::nautical_mile(); return true;
    case 9096: out = unit_of_measure::yard(); return true;
    case 9098: out = unit_of_measure::link(); return true;
    case 9101: out = unit_of_measure::radian(); return true;
    // Both codes give the same unit, so a degree read as 9122 carries code 9102 afterwards.
    case 9102:
    case 9122: out = unit_of_measure::degree(); return true;
    case 9103: out = unit_of_measure::arcminute(); return true;
    case 9104: out = unit_of_measure::arcsecond(); return true;
    case 9105: out = unit_of_measure::grad(); return true;
    case 9109: out = unit_of_measure::microradian(); return true;
    case 9201: out = unit_of_measure::unity(); return true;
    case 9202: out = unit_of_measure::part_per_million(); return true;
    default: return false;
    }
}

bool equals_ignoring_case(const std::string& a, const char* b)
{
    return Kve::string_equals(a, b, true);
}

/// The predefined unit a unit name stands for; false when none.
bool unit_of_name(const std::string& name, unit_of_measure& out)
{
    // The order matters: "US Survey Feet" has to be tested before the search for "feet", which it
    // would also satisfy and which gives the foot of 0.3048 m. "seconds" is read as an angle, not
    // as a time.
    if (equals_ignoring_case(name, "Meters") || equals_ignoring_case(name, "metres"))
        out = unit_of_measure::meter();
    else if (equals_ignoring_case(name, "US Survey Feet"))
        out = unit_of_measure::us_survey_foot();
    else if (Kve::string_contains(name, "feet", true))
        out = unit_of_measure::foot();
    else if (equals_ignoring_case(name, "degrees"))
        out = unit_of_measure::degree();
    else if (equals_ignoring_case(name, "seconds"))
        out = unit_of_measure::arcsecond();
    else if (equals_ignoring_case(name, "radians"))
        out = unit_of_measure::radian();
    else
        return false;
    return true;
}

/// A name rule may not throw away a factor the node gives explicitly: a
/// survey foot called "US feet" keeps its 0.3048006096 m.
bool factor_allows_name_rule(const wkt::const_wkt_object_interface& node,
                             const unit_of_measure& rule_unit)
{
    // With fewer than two attributes there is no factor that could contradict the name.
    if (node.attribute_count() < 2)
        return true;
    // atof gives 0 for text that is not a number, and the next test treats that like a missing
    // factor.
    const double factor = std::atof(node.attribute_as_string(1).c_str());
    if (!(std::fabs(factor) > unit_factor_epsilon))
        return true;
    // The tolerance is relative, one part in 10^9. For "US feet" with 0.3048006096 the name rule
    // offers 0.3048; the difference of about 6.1e-7 is far above the allowed 3.0e-10, so the rule
    // is refused.
    return std::fabs(factor - rule_unit.factor()) <= 1e-9 * std::fabs(rule_unit.factor());
}

} // namespace

unit_of_measure::unit_of_measure(double factor, std::int32_t type)
{
    // A factor of 0 or NaN is ignored by set_factor and leaves the default of 1.0.
    set_factor(factor);
    if (type != 0)
        m_type = type;
}

// Stores the factor unchecked, unlike the constructor above: passing 0 gives a unit for which
// is_defined() is false.
unit_of_measure::unit_of_measure(std::string name, std::string alias, std::int32_t type,
                                 double factor, Kve::geo2::authority value)
    : authorized_alias_item(std::move(name), std::move(alias), std::move(value)), m_type(type),
      m_factor(factor)
{
}

unit_of_measure& unit_of_measure::operator=(const unit_of_measure& other)
{
    if (this == &other)
        return *this;
    authorized_alias_item::operator=(other);
    m_factor = other.m_factor;
    // Assigning an untyped 0.3048 to a unit of type 1 leaves a length of 0.3048. Move assignment,
    // and so assignment from a temporary, takes over the source's type even when it is 0.
    if (other.m_type != 0)
        m_type = other.m_type;
    return *this;
}

// clang-format off
unit_of_measure unit_of_measure::meter() { return predefined("meter", "m", 1, 1.0, "EPSG", 9001); }
unit_of_measure unit_of_measure::millimeter() { return predefined("millimeter", "mm", 1, 0.001, "EPSG", 1025); }
unit_of_measure unit_of_measure::foot() { return predefined("foot", "ft", 1, 0.3048, "EPSG", 9002); }
// This is the ratio 1200/3937 cut to 15 decimals; find_predefined_unit compares this unit with a
// tolerance instead of exactly.
unit_of_measure unit_of_measure::us_survey_foot() { return predefined("US survey foot", "ftUS", 1, 0.304800609601219, "EPSG", 9003); }
unit_of_measure unit_of_measure::nautical_mile() { return predefined("nautical mile", "NM", 1, 1852.0, "EPSG", 9030); }
unit_of_measure unit_of_measure::unknown_unit() { return predefined("unknown", "??", 1, 0.01, "EPSG", 1033); }
unit_of_measure unit_of_measure::fathom() { return predefined("fathom", "fm", 1, 1.8288, "EPSG", 9014); }
unit_of_measure unit_of_measure::yard() { return predefined("yard", "yd", 1, 0.9144, "EPSG", 9096); }
unit_of_measure unit_of_measure::link() { return predefined("link", "lk", 1, 0.201168, "EPSG", 9098); }
unit_of_measure unit_of_measure::survey_unit() { return predefined("survey unit", "", 1, 1.0, "KVE", 9000); }
unit_of_measure unit_of_measure::radian() { return predefined("radian", "rad", 2, 1.0, "EPSG", 9101); }
unit_of_measure unit_of_measure::microradian() { return predefined("microradian", "\xC2\xB5rad", 2, 1e-6, "EPSG", 9109); }
unit_of_measure unit_of_measure::degree() { return predefined("degree", "\xC2\xB0", 2, pi / 180, "EPSG", 9102); }
// Half a turn has 180 * 60 = 10800 arcminutes and 180 * 3600 = 648000 arcseconds.
unit_of_measure unit_of_measure::arcminute() { return predefined("arcminute", "'", 2, pi / 10800, "EPSG", 9103); }
unit_of_measure unit_of_measure::arcsecond() { return predefined("arcsecond", "\"", 2, pi / 648000, "EPSG", 9104); }
unit_of_measure unit_of_measure::milliarcsecond() { return predefined("milliarcsecond", "mas", 2, pi / 648000000, "EPSG", 1031); }
unit_of_measure unit_of_measure::grad() { return predefined("grad", "gon", 2, pi / 200, "EPSG", 9105); }
unit_of_measure unit_of_measure::sexagesimal_dms() { return predefined("sexagesimal dms", "dms", 2, pi / 180, "EPSG", 9110); }
unit_of_measure unit_of_measure::unity() { return predefined("unity", " ", 3, 1.0, "EPSG", 9201); }
unit_of_measure unit_of_measure::part_per_million() { return predefined("part per million", "ppm", 3, 1e-6, "EPSG", 9202); }
unit_of_measure unit_of_measure::part_per_billion() { return predefined("part per billion", "ppb", 3, 1e-9, "EPSG", 1028); }
unit_of_measure unit_of_measure::second() { return predefined("second", "s", 4, 1.0, "EPSG", 1040); }
unit_of_measure unit_of_measure::year() { return predefined("year", "yr", 4, 31556925.445, "EPSG", 1029); }
// clang-format on

void unit_of_measure::set_factor(double factor)
{
    // The test is on the absolute value, so a negative factor is stored. NaN fails the comparison
    // and is ignored like 0, without notice to the caller.
    if (std::fabs(factor) > unit_factor_epsilon)
        m_factor = factor;
}

bool unit_of_measure::is_defined() const
{
    // There is no absolute value here: a unit with a negative factor, which set_factor accepts,
    // does not count as defined.
    return m_factor > unit_factor_epsilon && !name_ref().empty();
}

bool unit_of_measure::is_equivalent(const unit_of_measure& other, double) const
{
    // Types 0 and 10 count as unset and go with any other type. Set types are compared as they
    // stand, without folding 11 to 1.
    const auto set = [](std::int32_t t) { return t != 0 && t != 10; };
    if (set(m_type) && set(other.m_type) && m_type != other.m_type)
        return false;
    // The tolerance is absolute. The foot and the US survey foot are about 6.1e-7 apart and stay
    // different.
    return std::fabs(m_factor - other.m_factor) < unit_factor_epsilon;
}

unit_of_measure find_predefined_unit(const unit_of_measure& unit, std::int32_t type)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative factors.
    if (!(unit.factor() > unit_factor_epsilon))
        return unit;
    for (unit_of_measure& candidate : candidates_of_type(type))
    {
        // The other units need exact equality: a degree given as 0.0174532925199433 is a different
        // double from pi / 180 and finds no match. The US survey foot gets 1e-13, so
        // 0.3048006096012 (1.9e-14 away) is recognised, while 0.3048006096 (1.2e-12 away) is not.
        const bool match = candidate.code() == 9003
                               ? std::fabs(candidate.factor() - unit.factor()) < 1e-13
                               : candidate.factor() == unit.factor();
        if (match)
            return std::move(candidate);
    }
    return unit;
}

unit_of_measure complete_unit_of_measure(const unit_of_measure& unit, std::int32_t type)
{
    if (unit.authority_ref().is_complete() && !unit.alias_ref().empty())
        return unit;
    // The search uses the `type` passed in, not the unit's own. Without a match `found` is a copy
    // of the unit, which passes the next test if its authority is complete, even with no alias.
    unit_of_measure found = find_predefined_unit(unit, type);
    if (found.authority_ref().is_complete())
        return found;
    // A named unit without a match goes back unchanged, so its name is not lost to "user defined".
    if (!unit.name_ref().empty())
        return unit;
    // With type 0, a nameless unit of factor 1.0 ends here as a length of 1 m called "user
    // defined".
    const double factor = std::fabs(unit.factor()) > unit_factor_epsilon ? unit.factor() : 1.0;
    return unit_of_measure("user defined", "user", type != 0 ? type : 1, factor, authority());
}

unit_of_measure unit_from_unit_kind(std::int32_t code)
{
    switch (code)
    {
    case 0: return unit_of_measure::radian();
    case 1: return unit_of_measure::degree();
    case 2: return unit_of_measure::arcsecond();
    case 3: return unit_of_measure::meter();
    case 4: return unit_of_measure::survey_unit();
    // An unknown code is not an error; it gives an unnamed unit with factor 1 and no type.
    default: return unit_of_measure(1.0, 0);
    }
}

std::int32_t unit_kind_of(const unit_of_measure& unit)
{
    // The lowest matching code wins. A metre gives 3, because its type rules out the radian of
    // equal factor; an untyped unit with factor 1.0 gives 0.
    for (std::int32_t kind = 0; kind <= 4; ++kind)
        if (unit.is_equivalent(unit_from_unit_kind(kind), unit_factor_epsilon))
            return kind;
    return 255;
}

unit_of_measure length_unit_or_meter(const unit_of_measure& unit)
{
    // Type 11 passes as a length too, since 11 % 10 is 1. For an unset type the metre is returned
    // and the unit's own factor is dropped.
    return unit.type() % 10 == 1 ? unit : unit_of_measure::meter();
}

bool unit_from_wkt(const wkt::const_wkt_object_interface& source, unit_of_measure& unit)
{
    const wkt::const_wkt_object_interface* node = &source;
    // A list, or a node with children but no attributes that is not a UNIT itself, is taken as a
    // wrapper. Its first child is read instead, one level deep.
    if (node->is_list() || (node->attribute_count() == 0 && node->child_count() > 0 &&
                            !node->keyword_found_in("UNIT")))
    {
        if (node->child_count() == 0)
            return false;
        node = node->first_child();
    }
    if (!node->keyword_found_in("UNIT"))
        return false;

    bool has_authority = false;
    authority read_authority;
    // An AUTHORITY node counts when it has exactly two attributes. For a listed code the
    // predefined unit replaces `unit` as a whole, type included, and the factor written in the
    // node is not looked at.
    if (const auto* found = node->find("AUTHORITY"); found && found->attribute_count() == 2)
    {
        read_authority = authority(found->attribute_as_string(0),
                                   std::atoi(found->attribute_as_string(1).c_str()));
        has_authority = true;
        unit_of_measure known;
        if (unit_of_code(read_authority.code(), known))
        {
            unit = std::move(known);
            return true;
        }
    }

    unit_of_measure named;
    if (unit_of_name(node->name(), named) && factor_allows_name_rule(*node, named))
    {
        unit = std::move(named);
        return true;
    }
    // Nothing has been written to `unit` up to here, so a failure leaves it as it was.
    if (node->attribute_count() < 2)
        return false;
    // The literal reading sets no type, so the caller's type stays. As set_factor ignores unusable
    // values, a factor text such as "0" keeps the factor that `unit` came in with.
    unit.set_name(node->attribute_as_string(0));
    unit.set_factor(std::atof(node->attribute_as_string(1).c_str()));
    if (has_authority)
        unit.set_authority(read_authority);
    return true;
}

} // namespace Kve::geo2
