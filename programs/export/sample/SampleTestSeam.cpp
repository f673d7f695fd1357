/*
 * Compares the environment with each moment passed, by exact text; an unset or misspelt name never
 * kills.
 */
#include "programs/export/sample/SampleTestSeam.h"

#ifdef KVE_TARNIK_TEST_SEAMS

#include <csignal>
#include <cstdlib>
#include <cstring>

void KillForTestAt(const char* moment) {
  const char* at = std::getenv("KVE_SAMPLE_TEST_KILL_AT");
  if (at && std::strcmp(at, moment) == 0) std::raise(SIGKILL);
}

#else

void KillForTestAt(const char*) {}

#endif
