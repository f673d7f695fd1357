#pragma once
// A sound velocity profile among the header records of a survey database:
// one profile record 193 (136 bytes) and one point record 194 (32 bytes) per
// depth, converted to and from the working profile of the session library.
//
// Record 193: int32 id, year, month, day, hour, minute; double whole
// seconds; DmsValue latitude (32), longitude (48); int32 integer 1, 2 (64,
// 68); int32 column 3-7 present, 0 yes / -1 no (72-88); float real 1, 2
// (92, 96); char[28] name (100); 8 bytes zero.
// Record 194: int32 profile id; float columns 1-7 (depth, velocity, ...).
#include "session/CVelocityProfile.h"

class CHdrList;
class CHdrSubList;

constexpr std::int32_t kProfileRecordId = 193;
constexpr std::int32_t kProfilePointRecordId = 194;
constexpr std::int32_t kProfileRecordSize = 136;
constexpr std::int32_t kProfilePointRecordSize = 32;

bool LoadVelocityProfile(Kve::Svp::CVelocityProfile& profile, const CHdrList& header, bool sort);
// From the first profile record and its points; false without a profile
// record. The items of both lists must hold the full record sizes.
bool BuildVelocityProfile(Kve::Svp::CVelocityProfile& profile, const CHdrSubList& profiles,
                          const CHdrSubList& points, bool sort);
// Replaces the profile and point records of the header list.
void SaveVelocityProfile(CHdrList& header, Kve::Svp::CVelocityProfile& profile);
