#include "geometry/CSurveyUnits.h"

#include "geometry/UnitCatalogue.h"

namespace
{
constexpr double Foot = 0.3048;
constexpr double FootUS = 0.304800609601219;
constexpr double NauticalMile = 1852.0;
constexpr double StatuteMile = 1609.344;

template <typename F> void InPlace(double* x, F f)
{
    if (x)
        *x = f(*x);
}
} // namespace

CSurveyUnits::CSurveyUnits() : CSurveyUnits(1, 1) {}
CSurveyUnits::CSurveyUnits(int linearIndex) : CSurveyUnits(linearIndex, 1) {}

CSurveyUnits::CSurveyUnits(int linearIndex, int angularIndex)
{
    SetLinearUnit(linearIndex);
    SetAngularUnit(angularIndex);
}

CSurveyUnits::CSurveyUnits(double linearFactor)
{
    SetFromLinearFactor(linearFactor);
    SetAngularUnit(1);
}

CSurveyUnits::CSurveyUnits(double linearFactor, double angularFactor)
{
    SetFromLinearFactor(linearFactor);
    SetFromAngularFactor(angularFactor);
}

void CSurveyUnits::SetFromLinearFactor(double factor)
{
    m_linearFactor = factor;
    SetLinearUnit(LinearUnitIndexOf(factor));
}

void CSurveyUnits::SetFromAngularFactor(double factor)
{
    int index = AngularUnitIndexOf(factor);
    SetAngularUnit(index);
    if (index == 8)
        m_angularFactor = factor;
}

void CSurveyUnits::SetLinearUnit(int index)
{
    m_linearName = LinearUnitName(index);
    if (index >= 1 && index <= 13)
        m_linearFactor = LinearUnitFactor(index);
    else if (index != 14)
        m_linearFactor = 1.0;
    m_linearIndex = index;
}

void CSurveyUnits::SetAngularUnit(int index)
{
    m_angularName = AngularUnitName(index);
    m_angularFactor = AngularUnitFactor(index);
    m_angularIndex = index;
}

void CSurveyUnits::SetLinearUnitNamed(const std::string& name, double factor)
{
    m_linearName = name;
    m_linearFactor = factor;
    m_linearIndex = LinearUnitIndexOf(factor);
}

void CSurveyUnits::SetAngularUnitNamed(const std::string& name, double factor)
{
    m_angularName = name;
    m_angularFactor = factor;
    m_angularIndex = AngularUnitIndexOf(factor);
}

std::string CSurveyUnits::GetLinearAbbreviation() const { return LinearUnitAbbreviation(m_linearIndex); }
std::string CSurveyUnits::GetAngularAbbreviation() const { return AngularUnitAbbreviation(m_angularIndex); }

double CSurveyUnits::GetLinearFactorOf(int index) const
{
    return index == 14 ? m_linearFactor : LinearUnitFactor(index);
}

std::string CSurveyUnits::GetChainageLabel(bool kilometres) const
{
    switch (m_linearIndex) {
    case 1: return kilometres ? "KP" : "MP";
    case 2: return "ft";
    case 4: return "ftUS";
    default: return "UP";
    }
}

double CSurveyUnits::ToChainageValue(double value, bool kilometres) const
{
    return m_linearIndex == 1 && kilometres ? value * 0.001 : value;
}

double CSurveyUnits::MetersToUnits(double x) const { return x / m_linearFactor; }
double CSurveyUnits::UnitsToMeters(double x) const { return m_linearFactor * x; }
double CSurveyUnits::FeetToUnits(double x) const { return x * Foot / m_linearFactor; }
double CSurveyUnits::UnitsToFeet(double x) const { return m_linearFactor * x / Foot; }
double CSurveyUnits::FeetUSToUnits(double x) const { return x * FootUS / m_linearFactor; }
double CSurveyUnits::UnitsToFeetUS(double x) const { return m_linearFactor * x / FootUS; }
double CSurveyUnits::NauticalMilesToUnits(double x) const { return x * NauticalMile / m_linearFactor; }
double CSurveyUnits::KnotsToUnits(double x) const { return NauticalMile * x / 3600.0 / m_linearFactor; }
double CSurveyUnits::UnitsToKnots(double x) const { return m_linearFactor * x * 3600.0 / NauticalMile; }
double CSurveyUnits::MphToUnits(double x) const { return StatuteMile * x / 3600.0 / m_linearFactor; }
double CSurveyUnits::UnitsToMph(double x) const { return m_linearFactor * x * 3600.0 / StatuteMile; }
double CSurveyUnits::KphToUnits(double x) const { return x / 3.6 / m_linearFactor; }
double CSurveyUnits::UnitsToKph(double x) const { return m_linearFactor * x * 3.6; }

void CSurveyUnits::MetersToUnits(double* x) const { InPlace(x, [this](double v) { return MetersToUnits(v); }); }
void CSurveyUnits::UnitsToMeters(double* x) const { InPlace(x, [this](double v) { return UnitsToMeters(v); }); }
void CSurveyUnits::FeetToUnits(double* x) const { InPlace(x, [this](double v) { return FeetToUnits(v); }); }
void CSurveyUnits::UnitsToFeet(double* x) const { InPlace(x, [this](double v) { return UnitsToFeet(v); }); }
void CSurveyUnits::FeetUSToUnits(double* x) const { InPlace(x, [this](double v) { return FeetUSToUnits(v); }); }
void CSurveyUnits::UnitsToFeetUS(double* x) const { InPlace(x, [this](double v) { return UnitsToFeetUS(v); }); }
void CSurveyUnits::NauticalMilesToUnits(double* x) const
{
    InPlace(x, [this](double v) { return NauticalMilesToUnits(v); });
}
