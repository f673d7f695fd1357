/*
 * Accepts and drops progress reports, answering true so that callers carry on.
 */
#include "pointdata/IProgress.h"

bool IProgress::Report(double, std::string, std::string)
{
    return true;
}

IProgress& IProgress::Default()
{
    static IProgress instance;
    return instance;
}
