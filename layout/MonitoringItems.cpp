/*
 * Fills the sub-items of a monitor group by joining two shared buffers, settings and results, on
 * one monitor id. The group is marked as having no data first, so each case below writes only when
 * its own source is present. Settings also decide which specialised result class may be used, so
 * the distance, collision and position values need both buffers. The age of the result is worked
 * out once and serves both the age sub-item and the closing stale step.
 */
#include "layout/MonitoringItems.h"

#include "core/TimeTexts.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"
#include "surveydb/SerializedResultBuffers.h"

#include <limits>
#include <string>
#include <vector>

using namespace RynexEvaluation;

namespace
{
std::string JoinMessages(const char* heading, const std::vector<std::string>& texts)
{
    std::string text = heading;
    for (const std::string& t : texts)
        text += "\n" + t + " ";
    return text;
}

// Reports only the most severe class present: errors hide alarms, and alarms hide warnings. With
// none of them the text stays empty.
std::string StatusMessage(const Kve::Monitor::CMonitorResults& results, int parameter)
{
    std::string text;
    std::vector<std::string> texts;
    if (results.HasErrors())
    {
        results.GetErrors(texts);
        text = JoinMessages("\nError: ", texts);
    }
    else if (results.HasAlarms())
    {
        results.GetAlarms(texts);
        text = JoinMessages("\nAlarm: ", texts);
    }
    else if (results.HasWarnings())
    {
        results.GetWarnings(texts);
        text = JoinMessages("\nWarning: ", texts);
    }
    // Parameter 9 puts everything on one line: "\nError: \nA \nB " becomes "Error: A B ", where
    // the space after each message keeps them apart. Parameter 10 instead breaks after sentences,
    // so "\nLow. " becomes "\nLow\n"; the search resumes behind the newline just inserted.
    if (parameter == 9)
        std::erase(text, '\n');
    else if (parameter == 10)
        for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at + 1))
            text.replace(at, 2, "\n");
    return text;
}
} // namespace

void EvaluateMonitoringItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime)
{
    MarkNoData(group);
    bool settingsRead = false, changed = false;
    const bool settingsReader = shared.ReadMonitorSettings(settingsRead, changed);
    bool resultsRead = false;
    if (CSerializedIpcBuffer* reader = shared.MonitorResultsReader())
    {
        // A closed buffer is tried again at each evaluation, so results can start to arrive later.
        // If it is still closed after that, the read is skipped and the result sub-items stay
        // unset.
        if (reader->GetState() == CSerializedIpcBuffer::kClosed)
            reader->Open();
        if (reader->GetState() != CSerializedIpcBuffer::kClosed)
            resultsRead = reader->Read(shared.monitorResults, changed);
    }
    const std::int32_t monitorId = group.sourceIds[CRynexItem::SlotMonitor];
    const Kve::Monitor::CMonitorSettings* settings =
        settingsReader && settingsRead ? shared.monitorSettings.FindSettings(monitorId) : nullptr;
    const Kve::Monitor::CMonitorResults* results =
        resultsRead ? shared.monitorResults.FindResult(monitorId) : nullptr;
    // The type comes from the settings, so without them both pointers are null even when a result
    // exists. The cast also gives null when the result's class does not match the type.
    const auto* moonPool = dynamic_cast<const Kve::Monitor::CDynamicMoonPoolResults*>(
        settings && settings->GetType() == 6 ? results : nullptr);
    const auto* collision = dynamic_cast<const Kve::Monitor::CSeabedCollisionResults*>(
        settings && settings->GetType() == 7 ? results : nullptr);

    // Without a result there is no age: no time to count it from.
    const SYSTEMTIME stamp = results ? results->GetTime() : SYSTEMTIME{};
    // A zero year stands for "no time": the time stays default and the age becomes NaN instead of
    // a huge number.
    const CKVETime resultTime = stamp.wYear ? CKVETime::FromTimeRecord(TimeRecordFromSystemTime(stamp)) : CKVETime();
    const double age = stamp.wYear ? SecondsBetween(referenceTime, resultTime) : std::numeric_limits<double>::quiet_NaN();

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        double value = 0;
        Kve::Monitor::Point3 point;
        switch (id)
        {
        // The id is shown only once a result was found for it; settings alone are not enough.
        case 665:
            if (results)
                item.SetValueInt(monitorId);
            break;
        case 666:
            if (settings)
                item.SetValueText(settings->GetName());
            break;
        case 667:
            if (resultTime.IsValid())
                item.SetValueTime(resultTime);
            break;
        case 668: SetAge(item, age); break;
        case 669:
            if (settings)
                item.SetValueText(Kve::Monitor::monitoring_type_name(settings->GetType()));
            break;
        case 670:
            if (settings)
                item.SetValueInt(settings->GetType());
            break;
        case 671:
            if (settings)
                item.SetValueInt(settings->GetCategory());
            break;
        case 672:
        case 673:
            if (results)
                item.SetValueInt(results->GetStatus());
            break;
        case 674:
            if (results)
                item.SetValueText(StatusMessage(*results, item.property.parameter));
            break;
        case 675:
            if (moonPool && moonPool->GetDistanceToSafeArea(value))
                item.SetValueDouble(value);
            break;
        case 676:
            // Collision values need a non-zero status as well as a getter that succeeds; the moon
            // pool distance depends on its getter alone.
            if (collision && collision->GetStatus() != 0 && collision->GetDistanceToCollision(value))
                item.SetValueDouble(value);
            break;
        case 677:
            if (collision && collision->GetStatus() != 0 && collision->GetTimeToCollision(value))
                item.SetValueTimeSeconds(value);
            break;
        case 678:
            if (collision && collision->GetStatus() != 0 && collision->GetAltitude(value))
                item.SetValueDouble(value);
            break;
        case 679:
        case 680:
        case 681:
            if (collision && collision->GetStatus() != 0 && collision->GetCollisionPosition(point))
                item.SetValueDouble(id == 679 ? point.x : (id == 680 ? point.y : point.z));
            break;
        }
    });
    StaleTextStep(group, age);
}
