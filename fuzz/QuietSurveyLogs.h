#pragma once
// Survey-database readers report damage to the log and in message boxes;
// a fuzz target keeps both quiet (once, before its first input).

#include "core/Klog.h"
#include "surveydb/CKVEDatabase.h"

namespace KveFuzz
{

inline void QuietSurveyLogs()
{
    static const bool quiet = []
    {
        CKVEDatabase::SetLogMessageBoxes(false);
        Klog::SetFlags(0);
        return true;
    }();
    (void)quiet;
}

} // namespace KveFuzz
