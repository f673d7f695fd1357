#pragma once
// Builds the export layouts VisualEdit Professional imports raw profiler
// data from: Cross-Profile "XP", Raw Survey "RAWSURVEY" and one "SENSOR n"
// per observation sensor. The generator is itself the layout it fills;
// its settings persist in the editor's settings store.

#include "layout/CRynex.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kve
{
class ISettingsProvider;
}

struct VisualEditSettings
{
    std::int32_t reservedA = 0;
    std::vector<std::int32_t> profilers{0};                     ///< multibeam system ids
    std::vector<std::pair<std::int32_t, std::int32_t>> sensors; ///< system and observation ids
    std::int32_t vessel = 0;
    std::int32_t reservedB = 0;
    std::int32_t node = -1;
    std::int32_t computation = 0;
};

class CVisualEditGenerator : public CRynex
{
public:
    enum Kind
    {
        CrossProfile = 0,
        RawSurvey = 1,
        Sensor = 2,
    };

    CVisualEditGenerator();

    void Reset();
    void CopySettings(const CVisualEditGenerator& other) { settings = other.settings; }
    void GrowProfilers(std::size_t count) { settings.profilers.resize(count, 0); }
    void GrowSensors(std::size_t count) { settings.sensors.resize(count, {0, 0}); }

    /// The three stored texts; see the store's value names below.
    void ParseSettings(const std::string* general, const std::string* profilers,
                       const std::string* sensors);
    std::string FormatGeneral() const;
    std::string FormatProfilers() const;
    std::string FormatSensors() const;
    void LoadSettings(Kve::ISettingsProvider& store);
    void SaveSettings(Kve::ISettingsProvider& store) const;

    /// Clears the layout and builds the layout of `kind`; `index` names
    /// the sensor of kind 2.
    void Generate(int kind, int index);
    void SetHeader(int kind, int index);

    VisualEditSettings settings;

private:
    void AddCrossProfileItems();
    void AddRawSurveyItems();
    void AddSensorItems(int index);
    std::pair<std::int32_t, std::int32_t> SensorAt(int index) const;
};
