#pragma once
// The block tags of CAD objects in Bfz object streams and the attribute
// blocks every object may carry.
//
// Objects (container blocks, flags bit 0): "grup" group, "line", "area",
// "icon" point, "labl" text label, "pcld" point cloud (flags bit 1: integer
// attribute 1021), "tmsh" triangle mesh.
//
// Common attribute blocks, in the order written, each only when present:
// | tag                  | payload          | table and key              |
// |----------------------|------------------|----------------------------|
// | "Idnr" (short)       | uint32           | the object id (not 0)      |
// | int tags (see below) | int32            | integer table, key = tag   |
// | "ipre"               | int32            | integer table, "icid"      |
// | real tags            | float64          | real table, key = tag      |
// | "lcol" "fcol" "fncl" | word B,G,R,A     | colour table, key = tag    |
// | "name" "text" "info" | bytes            | text table, key = tag      |
// | "hlnk" "icnn"        |                  |                            |
// | "clsc"               | bytes            | text table, "cscl"         |
// | 1400 1401 1402       | int32, no flags  | integer table, key = tag   |
// |                      | and no size      |                            |
// | "cstm"               | count, then      | custom table               |
// |                      | (len, key, len,  |                            |
// |                      | value) pairs     |                            |
//
// "lstx" is written as "lstx"; "cplx", the tag older writers used for it,
// is read into "lstx" as well.

#include <cstdint>
#include <span>

#include "cad/model/FourCharCode.h"

namespace Kve::bfz::tags
{
using Kve::cad::fourcc;

inline constexpr std::uint32_t grup = fourcc("grup"), line = fourcc("line"), area = fourcc("area"),
                               icon = fourcc("icon"), labl = fourcc("labl"), pcld = fourcc("pcld"),
                               tmsh = fourcc("tmsh"), rout = fourcc("rout");
inline constexpr std::uint32_t lyid = fourcc("lyid"), layr = fourcc("layr"), wktp = fourcc("wktp"),
                               wkte = fourcc("wkte"), lwid = fourcc("lwid");
inline constexpr std::uint32_t Colr = fourcc("Colr"), Size = fourcc("Size"), Font = fourcc("Font"),
                               Idnr = fourcc("Idnr"), fill = fourcc("fill"), edge = fourcc("edge");
inline constexpr std::uint32_t pos2 = fourcc("pos2"), pos3 = fourcc("pos3"), rad1 = fourcc("rad1"),
                               rad2 = fourcc("rad2");
inline constexpr std::uint32_t absh = fourcc("absh"), flag = fourcc("flag"), angl = fourcc("angl"),
                               pofs = fourcc("pofs"), algn = fourcc("algn"), text = fourcc("text");
inline constexpr std::uint32_t data = fourcc("data"), decm = fourcc("decm"), vtcs = fourcc("vtcs"),
                               trgs = fourcc("trgs");
inline constexpr std::uint32_t glin = fourcc("glin"), gl3d = fourcc("gl3d"), garc = fourcc("garc"),
                               gela = fourcc("gela"), gnur = fourcc("gnur"), glat = fourcc("glat"),
                               glvi = fourcc("glvi"), glvd = fourcc("glvd");
inline constexpr std::uint32_t cstm = fourcc("cstm"), lstx = fourcc("lstx"), cplx = fourcc("cplx");

// Attribute keys with a meaning of their own.
inline constexpr std::uint32_t key_lcol = fourcc("lcol"), key_fcol = fourcc("fcol"), key_fncl = fourcc("fncl"),
                               key_fsiz = fourcc("fsiz"), key_name = fourcc("name"), key_idnr = fourcc("idnr");
inline constexpr std::uint32_t point_cloud_flag_key = 1021, decimation_key = 1024;

enum class attribute_kind { integer, real, colour, text, custom };

struct attribute_block {
    std::uint32_t tag;
    attribute_kind kind;
    std::uint32_t key;
};

/// The common attribute blocks after "Idnr", in the order written.
std::span<const attribute_block> attribute_blocks();
/// The block for a tag, or null ("cplx" gives the "lstx" entry).
const attribute_block* find_attribute_block(std::uint32_t tag);
} // namespace Kve::bfz::tags
