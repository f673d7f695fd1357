#pragma once
// Progress sink of the long-running point-data operations (record rewriting,
// iterators, coverage). Callers that want no progress pass the shared default.

#include <string>

class IProgress
{
public:
    virtual ~IProgress() = default;
    // fraction in [0, 1]; returns false to ask the caller to stop.
    virtual bool Report(double fraction, std::string caption, std::string message);

    // One instance that ignores every report, alive for the whole process.
    static IProgress& Default();
};
