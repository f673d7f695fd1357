#pragma once
// The oracle runner is shared by every folder's tests from core/tests.
#include "core/tests/ExternalTool.h"
