#pragma once
#include "core/tests/ByteBuilder.h"
