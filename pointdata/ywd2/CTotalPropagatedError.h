#pragma once
// Horizontal and vertical variance of one sounding of a swath system from
// the system's error parameters and the sounding's geometry.
//
// Models: 1 "KVE DTM Error Analysis" (range and beam angle), 2 "KVE YWD Error
// Analysis" (vector from the transducer), 3 "CHS Error Budget Analysis"
// (named only).
//
// Stored form (157 bytes): u8 version 1, i32 model, i32 parameter count (18),
// i32 geometry count (7), 18 x f64 parameters in internal units.

#include "core/IArchive.h"

#include <cstdint>
#include <string>

namespace Kve::YWD2
{

double SumOfPowers(std::int32_t n, double x);
// One step of 2 * limit towards [-limit, limit].
bool WrapAngle(double& angle, double limit);
double WrapAngleValue(double angle, double limit);
std::string GetLimitTypeName(std::int32_t code);

class CTotalPropagatedError
{
public:
    static constexpr int kParameters = 18;
    static constexpr int kGeometry = 7;

    CTotalPropagatedError() { Reset(); }
    CTotalPropagatedError(const CTotalPropagatedError& other);
    CTotalPropagatedError& operator=(const CTotalPropagatedError& other);
    virtual ~CTotalPropagatedError() = default;

    virtual void serialize_to(IArchive& archive, unsigned version) const;
    virtual void serialize_from(IArchive& archive);

    void Reset();
    void ResetWorkingValues();
    void ResetAngles();
    bool SetModel(std::int32_t code);
    std::int32_t Model() const { return model_; }
    bool operator==(const CTotalPropagatedError& o) const { return model_ == o.model_; }
    bool operator!=(const CTotalPropagatedError& o) const { return !(*this == o); }

    std::string GetModelName(std::int32_t code = -1) const;
    std::string GetModelReference(std::int32_t code = -1) const;

    // Parameters: 1, 2 angles in degrees; 3-7, 17 standard deviations;
    // 8-16 standard deviations in degrees. Stored as radians / variances.
    void SetErrorParameter(std::int32_t index, double value);
    double GetErrorParameter(std::int32_t index) const;
    // Geometry: 1-3 values; 4-6 angles in degrees.
    void SetGeometryValue(std::int32_t index, double value);
    double GetGeometryValue(std::int32_t index) const;
    void SetAngles(double g4, double g5, double g6);

    std::int32_t CheckValidity();
    bool IsValid() const;
    void ClearValidity() { validity_ = 0; }

    double ComputeFromRangeAndAngle(double range, double angleDegrees, bool angleFromTransducer);
    double ComputeFromVector(double x, double y, double z);
    double VerticalFromVector(double x, double y, double z) { return ComputeFromVector(x, y, z); }
    double HorizontalFromVector(double x, double y, double z)
    {
        ComputeFromVector(x, y, z);
        return horizontalVariance_;
    }
    double Recompute();

    double HorizontalVariance() const { return horizontalVariance_; }
    double VerticalVariance() const { return verticalVariance_; }
    double BeamAngle() const { return beamAngle_; }
    double VerticalFraction() const { return verticalFraction_; }
    double RangeVariance() const { return rangeVariance_; }

private:
    // G1 as the formulas use it: below 100 it counts in hundredths. The
    // stored value stays as it was set, so repeated checks do not scale it
    // again.
    double ScaleG1() const;
    double Formula(bool signedTangent);

    std::int32_t model_ = 0;
    std::int32_t validity_ = 0;
    std::int32_t errorParameterCount_ = kParameters;
    std::int32_t geometryCount_ = kGeometry;
    double p_[kParameters] = {};
    double g_[kGeometry] = {};
    double range_ = 0, rangeSquared_ = 0, beamAngle_ = 0, verticalAngle_ = 0;
    double verticalFraction_ = 1, tiltCos2_ = 1, beamCos2_ = 1, beamTan2_ = 0;
    double rangeVariance_ = 0, angleVariance_ = 0, horizontalVariance_ = 0, verticalVariance_ = 0;
};

} // namespace Kve::YWD2
