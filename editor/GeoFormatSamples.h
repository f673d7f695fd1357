#pragma once
// What the geographic page shows for a mask: a sample latitude and
// longitude through a user-defined geographic format, labelled with the
// values in the project's display style.

#include "editor/NumberFormatSamples.h"

#include <string>

struct GeoSampleValues
{
    double latitude = 60.3943055;
    double longitude = 5.3259192;

    /// "Swap hemisphere in this sample".
    void Swap()
    {
        latitude = -latitude;
        longitude = -longitude;
    }
};

/// `displayStyle` is the project's geographic display format.
MaskSamples SampleGeoMask(const std::string& mask, const GeoSampleValues& values, int displayStyle);
