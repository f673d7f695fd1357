#pragma once
// Results the controller computes for each monitor, exchanged in
// "MONITOR_RESULTS_BUFFER".
//
// Stored form (byte-vector archive; text = uint32 length + bytes; a text list
// = uint32 count + texts):
//   base part:  int32 1; int32 monitor id; bool valid; SYSTEMTIME (8 x uint16);
//               warnings; alarms; errors
//   moon pool:  int32 1; 3 x (double x, double y); uint32 n; n safe-area points
//   seabed:     int32 1; 3 x (double x, y, z); double time to collision;
//               double distance to collision; double altitude

#include "core/ISerializable.h"
#include "platform/SystemTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kve::Monitor
{

struct Point2
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point2&) const = default;
};

struct Point3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const Point3&) const = default;
};

class CMonitorResults : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    /// Monitor id 0, not valid, time zero, no texts (the kinds also clear their values).
    virtual void Clear();
    virtual std::int32_t GetType() const = 0;
    /// Red, green, blue, alpha of the status: errors purple, else warnings
    /// orange, else no alarms green, else red (warnings are tested before alarms).
    virtual std::array<float, 4> GetStatusColour() const;

    std::int32_t GetMonitorId() const { return m_monitorId; }
    void SetMonitorId(std::int32_t id) { m_monitorId = id; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    SYSTEMTIME GetTime() const { return m_time; }
    void SetTime(const SYSTEMTIME& time) { m_time = time; }

    bool HasWarnings() const { return !m_warnings.empty(); }
    bool HasAlarms() const { return !m_alarms.empty(); }
    bool HasErrors() const { return !m_errors.empty(); }
    void GetWarnings(std::vector<std::string>& out) const { out = m_warnings; }
    void GetAlarms(std::vector<std::string>& out) const { out = m_alarms; }
    void GetErrors(std::vector<std::string>& out) const { out = m_errors; }
    void SetWarnings(const std::vector<std::string>& texts) { m_warnings = texts; }
    void SetAlarms(const std::vector<std::string>& texts) { m_alarms = texts; }
    void SetErrors(const std::vector<std::string>& texts) { m_errors = texts; }
    std::size_t AddWarning(const std::string& text);
    std::size_t AddAlarm(const std::string& text);
    std::size_t AddError(const std::string& text);
    void ClearWarnings() { m_warnings.clear(); }
    void ClearAlarms() { m_alarms.clear(); }
    void ClearErrors() { m_errors.clear(); }
    /// 3 with errors, else 2 with alarms, else 1 with warnings, else 0.
    int GetStatus() const;

private:
    std::int32_t m_monitorId = 0;
    bool m_valid = false;
    SYSTEMTIME m_time{};
    std::vector<std::string> m_warnings;
    std::vector<std::string> m_alarms;
    std::vector<std::string> m_errors;
};

class CDynamicMoonPoolResults : public CMonitorResults
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Clear() override;
    std::int32_t GetType() const override { return 6; }

    // Getters copy out and answer true only while the result is valid.
    bool GetFirstPoint(Point2& point) const;
    bool GetSecondPoint(Point2& point) const;
    bool GetThirdPoint(Point2& point) const;
    bool GetSafeArea(std::vector<Point2>& area) const;
    void SetFirstPoint(const Point2& point) { m_first = point; }
    void SetSecondPoint(const Point2& point) { m_second = point; }
    void SetThirdPoint(const Point2& point) { m_third = point; }
    void SetSafeArea(const std::vector<Point2>& area) { m_safeArea = area; }
    /// Distance from the second to the third point, negative while alarms
    /// are raised; false when not valid or the third point is (0, 0).
    bool GetDistanceToSafeArea(double& distance) const;

private:
    std::vector<Point2> m_safeArea;
    Point2 m_first;
    Point2 m_second;
    Point2 m_third;
};

class CSeabedCollisionResults : public CMonitorResults
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Clear() override;
    std::int32_t GetType() const override { return 7; }

    // Getters copy out and answer true only while the result is valid.
    bool GetFirstPosition(Point3& p) const;
    bool GetSecondPosition(Point3& p) const;
    bool GetCollisionPosition(Point3& p) const;
    bool GetTimeToCollision(double& value) const;
    bool GetDistanceToCollision(double& value) const;
    bool GetAltitude(double& value) const;
    void SetFirstPosition(const Point3& p) { m_first = p; }
    void SetSecondPosition(const Point3& p) { m_second = p; }
    void SetCollisionPosition(const Point3& p) { m_collision = p; }
    void SetTimeToCollision(double value) { m_timeToCollision = value; }
    void SetDistanceToCollision(double value) { m_distanceToCollision = value; }
    void SetAltitude(double value) { m_altitude = value; }

private:
    Point3 m_first;
    Point3 m_second;
    Point3 m_collision;
    double m_timeToCollision = 0.0;
    double m_distanceToCollision = 0.0;
    double m_altitude = 0.0;
};

/// A new results object of type 6 or 7; null for any other type.
std::unique_ptr<CMonitorResults> CreateMonitorResults(std::int32_t type);

} // namespace Kve::Monitor
