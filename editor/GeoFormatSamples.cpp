/*
 * Formats a sample latitude and longitude through the mask being edited and labels each with its
 * value in the project's style.
 */
#include "editor/GeoFormatSamples.h"

#include "core/DmsValue.h"
#include "layout/CRynexGeoFormat.h"
#include "layout/LayoutText.h"

namespace
{

std::string Label(double degrees, bool latitude, int displayStyle)
{
    return FormatDegreesByStyle(displayStyle, degrees, latitude, false) + " becomes";
}

} // namespace

MaskSamples SampleGeoMask(const std::string& mask, const GeoSampleValues& values, int displayStyle)
{
    MaskSamples samples;
    samples.firstLabel = Label(values.latitude, true, displayStyle);
    samples.secondLabel = Label(values.longitude, false, displayStyle);
    CRynexGeoFormat format;
    format.type = CRynexGeoFormat::TypeUserDefined;
    format.mask = mask;
    format.Format(samples.first, values.latitude);
    // One format object serves both samples, so the longitude flag may only be set once the
    // latitude has been formatted.
    format.flags |= CRynexGeoFormat::FlagLongitude;
    format.Format(samples.second, values.longitude);
    // If either half fails, both samples show the error text, so a mask that works for one axis
    // only is not shown as half valid.
    if (samples.first == "#error" || samples.second == "#error")
        samples.first = samples.second = kErrorSample;
    return samples;
}
