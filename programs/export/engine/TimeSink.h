#pragma once
// Where the trigger-time scans hand each time they find: straight into the
// batch's trigger list, so that no list of times as long as the recording
// stands beside it.
#include <functional>

#include "core/CKVETime.h"

using TimeSink = std::function<void(const CKVETime&)>;
