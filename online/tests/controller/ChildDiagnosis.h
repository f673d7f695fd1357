#pragma once
// What a child that does not answer is doing, written to the controller's
// log before the child is ended: its processor time and the state and wait
// channel of each of its threads, twice a second apart (a thread that runs
// moves its time, a blocked one does not), then the threads' stacks as gdb
// prints them. A run on a loaded machine then shows whether the child was
// working, starved or stuck, and where.
#include <sys/types.h>

#include <cstdio>

/// Writes the diagnosis of `pid` to `out`; gdb gets at most `gdbAlarmMs`
/// and is ended after it (a machine without gdb is said so).
void DiagnoseChild(pid_t pid, std::FILE* out, int gdbAlarmMs = 60000);

/// The first part alone, once and without stopping the child: for a child
/// that is late but may still answer.
void DescribeChild(pid_t pid, std::FILE* out);
