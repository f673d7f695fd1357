#pragma once
// The beam block of a validated ping of version 6 or 7 as it lies in a
// payload in memory (the layout is in CPing.h), decoded into the ping's beam
// list: each beam parsed, given the ping's status and indexed in one pass.

#include "pointdata/ywd2/Beam.h"
#include "pointdata/ywd2/BeamIdIndex.h"
#include "pointdata/ywd2/StatusPropagation.h"

#include <cstddef>
#include <vector>

namespace Kve::YWD2
{

// Where the block's parts lie, every byte of them checked to be there.
struct BeamBlockBytes
{
    std::size_t count = 0;
    const char* entries = nullptr;   // count entries of 16 bytes (12 without statusEx)
    const char* quality = nullptr;   // null: no quality bytes
    const char* intensity = nullptr; // null: no intensity words
    float lo = 0;
    float scale = 0;
};

// One beam entry as stored; quality and intensity are left 0.
Beam ParseBeamEntry(const char* entry, bool withStatusEx);

// The block's intensities, in a buffer of the calling thread's that the
// next call reuses.
const float* DecodeIntensities(const BeamBlockBytes& block);

// The block into `beams` (resized to its count; whatever the list held is
// overwritten) and `index`, each beam given the status by `rule`: eight
// beams at a time where the machine has AVX2 or AVX-512 (entries with
// statusEx), then
// four at a time where it has SSE2, the rest one by one.
void DecodeBeamBlock(const BeamBlockBytes& block, bool withStatusEx, const StatusPropagation& rule,
                     std::vector<Beam>& beams, BeamIdIndex& index);

// How many beams a pass of DecodeBeamBlockAtMost decides at once, narrowest
// first: four with SSE2, eight with AVX2, eight with AVX-512's registers.
enum class BeamBlockWidth
{
    OneByOne,
    Four,
    Eight,
    EightWithAvx512
};

// The widest pass this machine runs, the one DecodeBeamBlock takes.
BeamBlockWidth WidestBeamBlockWidth();

// DecodeBeamBlock with passes no wider than `width` (nor than the machine's):
// each must give what the one-by-one decode gives.
void DecodeBeamBlockAtMost(const BeamBlockBytes& block, bool withStatusEx,
                           const StatusPropagation& rule, std::vector<Beam>& beams,
                           BeamIdIndex& index, BeamBlockWidth width);

// The same, one beam after the other: what DecodeBeamBlock must equal.
void DecodeBeamBlockOneByOne(const BeamBlockBytes& block, bool withStatusEx,
                             const StatusPropagation& rule, std::vector<Beam>& beams,
                             BeamIdIndex& index);

} // namespace Kve::YWD2
