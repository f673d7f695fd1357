#pragma once
// The catalogue of the I/O driver programs, as far as the survey database
// reader needs it: the time-synchronisation queries that turn old time
// synchronisation systems into PPS pulse systems. Loading the catalogue
// files is not part of this class yet: an empty catalogue knows no driver,
// so every query by id gives its "absent" answer.
#include <cstdint>

class CDriversIO {
 public:
  CDriversIO() = default;
  virtual ~CDriversIO() = default;

  // 0 for a driver id the catalogue does not know.
  virtual std::int32_t GetSearchGateMode(std::int32_t driverId) const;

  // 1 or 2 for the time-synchronisation drivers that deliver PPS pulses of
  // that kind, 0 for every other id.
  static std::int32_t GetTimeSyncPulseKind(std::int32_t driverId);
  // The driver that replaces an old time-synchronisation driver; 0 for none.
  static std::int32_t GetTimeSyncReplacementId(std::int32_t driverId);
};
