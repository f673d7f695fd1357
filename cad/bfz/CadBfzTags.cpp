/*
 * Maps the tag of an attribute block to the kind of value it holds and the key it is stored under,
 * so that read_attributes can handle the common attributes from one constant table.
 */
#include "cad/bfz/CadBfzTags.h"

#include <array>

namespace Kve::bfz::tags
{
namespace
{
using k = attribute_kind;

// For blocks whose key in the object equals their tag in the stream.
constexpr attribute_block same(const char (&t)[5], attribute_kind kind)
{
    return {fourcc(t), kind, fourcc(t)};
}

// The size is explicit: an entry added without raising 49 fails to compile. "cstm" has key 0
// because its reader fills the custom table and does not use the key.
constexpr std::array<attribute_block, 49> blocks = {{
    same("idnr", k::integer), same("hide", k::integer), same("gtyp", k::integer), same("styl", k::integer),
    same("lstx", k::integer), same("lscp", k::integer), same("lecp", k::integer),
    {fourcc("ipre"), k::integer, fourcc("icid")}, same("ital", k::integer), same("name", k::text),
    same("text", k::text), same("info", k::text), same("hlnk", k::text), {fourcc("clsc"), k::text, fourcc("cscl")},
    same("comd", k::real), same("scam", k::real), same("cmsc", k::real), same("bza1", k::real),
    same("bza2", k::real), same("time", k::real), same("tbrn", k::real), same("gbrn", k::real),
    same("lcol", k::colour), same("fcol", k::colour), same("ffam", k::integer), same("fsla", k::integer),
    same("fwgt", k::integer), same("fsiz", k::real), same("fncl", k::colour), same("lbag", k::real),
    same("lbar", k::real), same("lblg", k::integer), same("lbal", k::integer), same("lbas", k::real),
    same("lpox", k::real), same("lpoy", k::real), same("lbpl", k::integer), same("lbhd", k::integer),
    same("icnn", k::text), same("icag", k::real), same("icar", k::real), same("ipox", k::real),
    same("ipoy", k::real), same("icpl", k::integer), same("htsd", k::real), {1400, k::integer, 1400},
    {1401, k::integer, 1401}, {1402, k::integer, 1402}, {fourcc("cstm"), k::custom, 0},
}};
} // namespace

std::span<const attribute_block> attribute_blocks() { return blocks; }

const attribute_block* find_attribute_block(std::uint32_t tag)
{
    // Both tags share one entry and so one key; if an object has both, the later block wins.
    if (tag == cplx)
        tag = lstx;
    for (const auto& b : blocks)
        if (b.tag == tag)
            return &b;
    return nullptr;
}
} // namespace Kve::bfz::tags
