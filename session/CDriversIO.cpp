#include "session/CDriversIO.h"

std::int32_t CDriversIO::GetSearchGateMode(std::int32_t) const { return 0; }

std::int32_t CDriversIO::GetTimeSyncPulseKind(std::int32_t id) {
  switch (id) {
    case 180000: case 180002: case 180004: case 180010: case 180012:
    case 180015: case 180020: case 180030: case 180040: case 180050:
      return 1;
    case 180001: case 180003: case 180005: case 180011: case 180013:
    case 180016: case 180021: case 180031: case 180041: case 180051:
      return 2;
    default:
      return 0;
  }
}

std::int32_t CDriversIO::GetTimeSyncReplacementId(std::int32_t id) {
  switch (id) {
    case 180000: case 180001: return 180000;
    case 180002: case 180003: case 180006: return 180002;
    case 180004: case 180005: case 180007: return 180004;
    case 180015: case 180016: case 180018: return 180015;
    case 180055: return 180055;
    case 180060: return 180060;
    default: return 0;
  }
}
