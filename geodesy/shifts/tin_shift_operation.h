#pragma once
// The coordinate operation of a triangulated height model: the TIN of a
// file (read by the TIN loader registered under the format keyword, or
// triangulated from bare points) corrects heights inside its triangles.
// The operation keeps the model's file name, so that a copy reads it again
// even after the loader was released.
//
// One operation serves one thread at a time.

#include "geodesy/operations/operation.h"
#include "geodesy/shifts/tin_loader.h"
#include "geodesy/shifts/tin_shift.h"

#include <memory>
#include <string>

namespace Kve::geo2
{

class tin_shift_operation : public operation
{
public:
    tin_shift_operation(const tin_shift_operation& other);

    void release() override { release_loader(); }
    coordinate apply_forward(const coordinate& c) override;
    coordinate apply_reverse(const coordinate& c) override;

    bool covers(vertex3d p, coordinate_kind k) { return tin.covers(p, k); }
    void set_flags(coordinate_kind word);
    void release_loader() { model_loader.reset(); }
    /// A clone of the TIN loader registered under the keyword, or null.
    tin_loader* fetch_loader() const;

    std::string format_keyword;
    coordinate_kind flags = 0;
    double scale[3] = {1.0, 1.0, 1.0};
    double mask_value = 0.0;
    std::unique_ptr<tin_loader> model_loader;
    tin_shift tin;
    std::string model_file;

protected:
    tin_shift_operation(coordinate_kind flags_word, std::int32_t kind, const std::string& keyword,
                        const double scale[3], double mask);
    coordinate outside(const xyz& p) const;
};

class tin_height_operation : public tin_shift_operation
{
public:
    tin_height_operation(coordinate_kind kind, const std::string& keyword, const double scale[3], double mask,
                         const std::string& tin_file);
    tin_height_operation(const tin_height_operation& other);
    operation* clone() const override { return new tin_height_operation(*this); }
    /// Reads the model of the file (Bfz, PRO …); without a loader for the
    /// keyword the operation stays without data.
    void load(const std::string& file_name);
};

} // namespace Kve::geo2
