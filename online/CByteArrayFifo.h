#pragma once
// Queues of byte arrays: the plain list and the one guarded by a mutex for
// use between threads (push at the tail, pop at the head).
#include <cstdint>
#include <list>
#include <mutex>

#include "online/CByteArrayEx.h"

class CByteArrayFifo : public std::list<CByteArrayEx> {};

class CByteArrayFifoSync : public CByteArrayFifo {
 public:
  using Position = CByteArrayFifo::iterator;
  Position PushTail(const std::vector<std::uint8_t>& bytes);
  Position PushHead(const std::vector<std::uint8_t>& bytes);
  // std::invalid_argument on an empty queue.
  CByteArrayEx PopHead();
  CByteArrayEx PopTail();
  std::size_t Count();

 private:
  std::mutex m_lock;
};
