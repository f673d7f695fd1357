/*
 * Adds and removes byte arrays at both ends of a list under one mutex, so that threads can share
 * the queue. Calls to the inherited list methods do not take the lock.
 */
#include "online/CByteArrayFifo.h"

#include <stdexcept>

CByteArrayFifoSync::Position CByteArrayFifoSync::PushTail(const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  return insert(end(), CByteArrayEx(bytes.data(), bytes.size()));
}

CByteArrayFifoSync::Position CByteArrayFifoSync::PushHead(const std::vector<std::uint8_t>& bytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  return insert(begin(), CByteArrayEx(bytes.data(), bytes.size()));
}

CByteArrayEx CByteArrayFifoSync::PopHead() {
  std::unique_lock<std::mutex> guard(m_lock);
  // Tested under the same lock as the removal; an earlier Count proves nothing once another thread
  // can pop.
  if (empty()) {
    guard.unlock();
    throw std::invalid_argument("CByteArrayFifoSync::PopHead: empty queue");
  }
  // The bytes are moved out first, because pop_front destroys the element.
  CByteArrayEx head = std::move(front());
  pop_front();
  head.shrink_to_fit();
  return head;
}

CByteArrayEx CByteArrayFifoSync::PopTail() {
  std::unique_lock<std::mutex> guard(m_lock);
  if (empty()) {
    guard.unlock();
    throw std::invalid_argument("CByteArrayFifoSync::PopTail: empty queue");
  }
  CByteArrayEx tail = std::move(back());
  pop_back();
  tail.shrink_to_fit();
  return tail;
}

std::size_t CByteArrayFifoSync::Count() {
  std::lock_guard<std::mutex> guard(m_lock);
  return size();
}
