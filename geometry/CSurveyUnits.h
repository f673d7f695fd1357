#pragma once
// One linear and one angular unit of the survey, by catalogue index or by
// factor, and conversions of lengths and speeds into and out of the linear
// unit. A plain value.

#include <cstdint>
#include <string>

class CSurveyUnits
{
public:
    CSurveyUnits();
    explicit CSurveyUnits(int linearIndex);
    CSurveyUnits(int linearIndex, int angularIndex);
    /// A known factor selects its catalogue unit, any other the user-defined
    /// unit with that factor.
    explicit CSurveyUnits(double linearFactor);
    CSurveyUnits(double linearFactor, double angularFactor);

    /// Index 14 keeps the current factor; an index outside the catalogue is
    /// stored with factor 1 and name "??".
    void SetLinearUnit(int index);
    /// Index 8 and unknown indexes get factor 1.
    void SetAngularUnit(int index);
    void SetLinearUnitNamed(const std::string& name, double factor);
    void SetAngularUnitNamed(const std::string& name, double factor);

    std::string GetLinearName() const { return m_linearName; }
    std::string GetAngularName() const { return m_angularName; }
    std::string GetLinearAbbreviation() const;
    std::string GetAngularAbbreviation() const;
    std::int32_t GetLinearIndex() const { return m_linearIndex; }
    std::int32_t GetAngularIndex() const { return m_angularIndex; }
    double GetLinearFactor() const { return m_linearFactor; }
    double GetAngularFactor() const { return m_angularFactor; }
    double GetLinearFactorOf(int index) const;
    /// "KP"/"MP" for metres (by the kilometres flag), "ft", "ftUS", else "UP".
    std::string GetChainageLabel(bool kilometres) const;
    double ToChainageValue(double value, bool kilometres) const;

    double MetersToUnits(double x) const;
    void MetersToUnits(double* x) const;
    double UnitsToMeters(double x) const;
    void UnitsToMeters(double* x) const;
    double FeetToUnits(double x) const;
    void FeetToUnits(double* x) const;
    double UnitsToFeet(double x) const;
    void UnitsToFeet(double* x) const;
    double FeetUSToUnits(double x) const;
    void FeetUSToUnits(double* x) const;
    double UnitsToFeetUS(double x) const;
    void UnitsToFeetUS(double* x) const;
    double NauticalMilesToUnits(double x) const;
    void NauticalMilesToUnits(double* x) const;
    double KnotsToUnits(double x) const;
    double UnitsToKnots(double x) const;
    double MphToUnits(double x) const;
    double UnitsToMph(double x) const;
    double KphToUnits(double x) const;
    double UnitsToKph(double x) const;

private:
    void SetFromLinearFactor(double factor);
    void SetFromAngularFactor(double factor);

    std::string m_linearName;
    double m_linearFactor = 1.0;
    std::int32_t m_linearIndex = 1;
    std::string m_angularName;
    double m_angularFactor = 1.0;
    std::int32_t m_angularIndex = 1;
};
