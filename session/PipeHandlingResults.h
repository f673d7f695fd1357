#pragma once
// Result of a pipe-lay touchdown computation, published by the controller in
// "PIPE_RES_BUFFER".
//
// Stored form, version 5 (uint8 version first; versions 1 to 4 end after the
// catenary and leave the later members as they were):
//   uint8 5; uint32 integer 1; time; 4 x pipe position (touchdown, flop
//   forward, position 3, position 4); text; double real 1..4; catenary;
//   128 raw bytes block 1; 3 x pipe position (5..7); 320 raw bytes
//   computation block; 136 raw bytes tension block
// Pipe position: uint8 1; 136 bytes = the 120 bytes of an anchor position,
//   double dx at 120, double kp at 128.

#include "session/AnchorHandlingResults.h"

namespace Kve::Pipe
{

class PipePosition : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    bool operator==(const PipePosition& o) const { return position == o.position && dx == o.dx && kp == o.kp; }

    Kve::Anchor::AnchorPosition position;
    double dx = 0.0;
    double kp = 0.0;
};

class PipeHandlingResults : public Kve::ISerializable
{
public:
    PipeHandlingResults();
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;
    void Reset() { *this = PipeHandlingResults(); }
    bool operator==(const PipeHandlingResults& o) const;

    /// A double of the computation or tension block at a byte offset (0 outside the block).
    static double BlockDouble(const std::array<std::uint8_t, 320>& block, std::size_t offset);
    double TensionAt(std::size_t offset) const;

    std::uint32_t integer1 = 0;
    CKVETime time;
    PipePosition touchdown;
    PipePosition flopForward;
    PipePosition position3;
    PipePosition position4;
    std::string text;
    double real1 = 0.0;
    double real2 = 0.0;
    double real3 = 0.0;
    double real4 = 0.0;
    Kve::Anchor::CatenaryResult catenary;
    std::array<std::uint8_t, 128> block1{};
    PipePosition position5;
    PipePosition position6;
    PipePosition position7;
    std::array<std::uint8_t, 320> computationBlock{};
    std::array<std::uint8_t, 136> tensionBlock{};
};

} // namespace Kve::Pipe
