/*
 * Collects the raw survey, second and chart captions of a set-up and passes each through Finish,
 * which trims and shortens it.
 */
#include "editor/DatumNames.h"

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/GeodesyCaptions.h"

namespace
{

std::string Finish(std::string name, bool strip)
{
    name = TrimSpaces(name);
    // With strip, "Local (1950)" becomes "Local"; the second trim removes the blank before the
    // parenthesis.
    if (strip)
        if (const auto paren = name.find('('); paren != std::string::npos)
            name = TrimSpaces(name.substr(0, paren));
    return name;
}

} // namespace

std::array<std::string, 3> GetDatumNames(const sDatumTrafoSetup* setup, bool strip)
{
    const std::string survey = GetDatumCaption(setup, 0);
    const std::string second =
        setup && setup->datums[1].number != 0 ? DatumRecordCaption(&setup->datums[1], 1, false) : std::string();
    std::string chart = GetVerticalDatumCaption(setup);
    // Compared before Finish, while the caption is still unaltered.
    if (chart == "Survey Datum")
        chart = survey;
    return {Finish(survey, strip), Finish(second, strip), Finish(chart, strip)};
}

std::array<std::string, 3> GetDatumNames(const CDatumTrafo& trafo, bool strip)
{
    const sDatumTrafoSetup& setup = trafo.Setup();
    return GetDatumNames(setup.datums[0].number != 0 ? &setup : nullptr, strip);
}
