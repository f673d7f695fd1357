#pragma once
// The drivers' diagnostic texts (texts beginning "--- " and the like). The
// trace channel is silent: the texts go nowhere unless a sink is installed,
// as tests and debugging sessions do.

#include <functional>
#include <string>

using DriverTraceSink = std::function<void(const std::string&)>;

/// Formats the text printf-style and hands it to the sink, if there is one.
void DriverTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Installs `sink` (an empty one silences the channel again) and returns
/// the sink it replaces.
DriverTraceSink SetDriverTraceSink(DriverTraceSink sink);
