#pragma once
// A test build's seam into tarnik-sample's writing of the recording
// (KVE_TARNIK_TEST_SEAMS): KVE_SAMPLE_TEST_KILL_AT names a moment, and the
// program kills itself there with SIGKILL, as a stop at that moment would
// (none of its own clean-up runs):
//   recorded  the recorded data written, the survey's definitions not yet
//   defined   the definitions saved, the results file not yet begun
//   results   the results file's lists written, its event blocks not yet
//   written   both files complete, neither in place yet
//   placed    both in place, the layouts not yet written
// A build without tests ignores it.

/// Kills the program when the environment names `moment`.
void KillForTestAt(const char* moment);
