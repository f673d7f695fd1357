#pragma once
// A test build's seam into tarnik's reads (KVE_TARNIK_TEST_SEAMS): the
// environment names a file, a read of it and a shell command, and the
// command runs once just before that read, in the read's thread, so that a
// test changes the file on disk at a chosen point of the export:
//   KVE_TARNIK_TEST_READ_FILE   the file whose reads are counted
//   KVE_TARNIK_TEST_AT_READ     the read (1 the first) before which ...
//   KVE_TARNIK_TEST_READ_RUN    ... this command runs (through /bin/sh)
// A build without tests ignores them.

/// Installs the seam where the environment asks for it.
void InstallReadTestSeam();
