#pragma once
// The transformation helper built from a coordinate-system text (WKT). The
// geodesy library's WKT reader and coordinate transform are not part of
// this build yet, so every text counts as unreadable and the helper is
// invalid: lengths and bearings then fall back as for any invalid helper.

#include "session/ITransformationHelper.h"

#include <string>

namespace Kve
{

class Geo2TransformationHelper final : public ITransformationHelper
{
public:
    explicit Geo2TransformationHelper(const std::string& coordinateSystemText);

    bool IsValid() const override { return false; }
    Inverse GetInverse(double, double, double, double) const override { return {}; }
    double GetConvergence(double, double) const override { return 0.0; }
    Point ToGrid(const Point&) const override { return {}; }

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

} // namespace Kve
