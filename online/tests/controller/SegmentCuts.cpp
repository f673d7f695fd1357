/*
 * Cuts a buffer's shared memory segment to 0 bytes and puts it back, at once or repeatedly on one
 * background thread. CutSegment saves the descriptor and bytes that RestoreSegment needs, so a cut
 * has to come first. StartSegmentCuts alternates the two on the thread, and JoinSegmentCuts
 * collects its result.
 */
#include "online/tests/controller/SegmentCuts.h"

#include "platform/IpcName.h"
#include "surveydb/CIpcBlockBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace {

struct CutSegmentState {
  // -1 until the segment is first opened; it then stays open, so later cuts and restores reach the
  // same object.
  int fd = -1;
  std::vector<char> bytes;
};

std::map<CIpcBlockBuffer*, CutSegmentState>& CutSegments() {
  static std::map<CIpcBlockBuffer*, CutSegmentState> segments;
  return segments;
}

std::thread& Cutter() {
  static std::thread cutter;
  return cutter;
}

bool g_cutsMade = true;

}  // namespace

bool CutSegment(CIpcBlockBuffer& buffer) {
  CutSegmentState& state = CutSegments()[&buffer];
  // Only the first cut reads the bytes. Later restores write that same copy back, undoing whatever
  // was written in between.
  if (state.fd < 0) {
    const std::string name = Kve::Platform::PosixIpcName(buffer.Buffer().DataSegmentName());
    state.fd = ::shm_open(name.c_str(), O_RDWR, 0600);
    if (state.fd < 0) return false;
    struct stat st {};
    if (::fstat(state.fd, &st) != 0) return false;
    state.bytes.resize(static_cast<std::size_t>(st.st_size));
    if (::pread(state.fd, state.bytes.data(), state.bytes.size(), 0) != static_cast<ssize_t>(state.bytes.size()))
      return false;
  }
  return ::ftruncate(state.fd, 0) == 0;
}

bool RestoreSegment(CIpcBlockBuffer& buffer) {
  const auto found = CutSegments().find(&buffer);
  if (found == CutSegments().end() || found->second.fd < 0) return false;
  const CutSegmentState& state = found->second;
  // Growing the file fills it with zeros until the write is done, which is why the cutting thread
  // restores under the buffer's lock.
  return ::ftruncate(state.fd, static_cast<off_t>(state.bytes.size())) == 0 &&
         ::pwrite(state.fd, state.bytes.data(), state.bytes.size(), 0) == static_cast<ssize_t>(state.bytes.size());
}

bool StartSegmentCuts(CIpcBlockBuffer& buffer, int count) {
  // A finished thread stays joinable, so a second run needs JoinSegmentCuts first.
  if (Cutter().joinable()) return false;
  // Made before the thread starts: the map is not shared with it.
  if (!CutSegment(buffer) || !RestoreSegment(buffer)) return false;
  g_cutsMade = false;
  // The buffer is captured by reference and must outlive the thread.
  Cutter() = std::thread([&buffer, count] {
    int made = 0;
    for (int cut = 0; cut < count; ++cut) {
      if (!CutSegment(buffer)) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      // The cut comes unasked; the bytes go back under the owner's lock, so
      // that no reader takes a half-restored table for the buffer's own.
      if (!buffer.Lock()) break;
      const bool restored = RestoreSegment(buffer);
      buffer.Unlock();
      if (!restored) break;
      ++made;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // With count 3 and a failed second restore, made is 1 and the result false.
    g_cutsMade = made == count;
    std::printf("%d cuts of %s made\n", made, buffer.GetName().c_str());
    std::fflush(stdout);
  });
  return true;
}

bool JoinSegmentCuts() {
  // The join also makes the thread's plain write to g_cutsMade visible here; with no cuts started
  // the result is true.
  if (Cutter().joinable()) Cutter().join();
  return g_cutsMade;
}
