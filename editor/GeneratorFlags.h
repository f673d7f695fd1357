#pragma once
// What the generator bits of an editor request ask for. A combination
// counts only when all of its bits are set; one generator runs, tested in
// the order sensor/raw survey, KML, controller view.

#include <cstdint>

enum class GeneratorKind
{
    None,
    VisualWorks,
    Kml,
    ControllerView
};

struct GeneratorChoice
{
    GeneratorKind kind = GeneratorKind::None;
    /// Controller-view style 0 (default) to 4.
    int style = 0;
    /// No generator, but open on the Controller View page with choice 4.
    bool controllerViewPage = false;
};

GeneratorChoice DecodeGeneratorFlags(std::uint32_t flags);
