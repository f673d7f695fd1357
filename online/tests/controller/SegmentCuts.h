#pragma once
// A scenario buffer's data segment cut short, as a stray ftruncate of
// another process would cut it: its file shrinks to 0 bytes under every
// mapping of it, and restored, it gets its size and its bytes back.
#include <string>

class CIpcBlockBuffer;

// Cuts the buffer's current segment to 0 bytes, keeping its bytes for the
// restore; false when the segment cannot be opened or cut.
bool CutSegment(CIpcBlockBuffer& buffer);
// Gives the segment cut last its size and bytes back; false when it was
// not cut or cannot be written.
bool RestoreSegment(CIpcBlockBuffer& buffer);
// Cuts and restores the segment `count` times on a thread of its own,
// while the commands go on (none may use the buffer meanwhile), and then
// prints "<count> cuts of <name> made".
bool StartSegmentCuts(CIpcBlockBuffer& buffer, int count);
// Waits for the cuts started; true when every one was made.
bool JoinSegmentCuts();
