#pragma once
// The two small integers by which the older datum layer and the survey
// database's geodetic records name a datum transformation: the legacy
// transformation type (the kind, with a display name) and the legacy model
// id (the shift model description it uses). -1 means "no legacy
// equivalent"; model id 0 means "no model needed".

#include <cstdint>
#include <string>

namespace Kve::geo2
{

class transformation;
class transformation_matrix;
class transformation_matrix_epoch;
class transformation_polynomial;
class transformation_grid;
class transformation_geographic;
class norway_offshore_transformation;

/// By EPSG method code; the file name decides between NADCON and HARN
/// (9613) and between OSTN02 and OSTN15 (9633).
std::int32_t legacy_transformation_type(std::int32_t method_code, const std::string& file_name,
                                        bool as_type);

/// The older datum layer's shift kind (as_kind) or built-in shift id of a
/// shift model's method; -1 when it has none.
inline std::int32_t legacy_shift_code_of_method(std::int32_t method_code,
                                                const std::string& file_name, bool as_kind)
{
    return legacy_transformation_type(method_code, file_name, as_kind);
}

/// By the class and variant of the transformation; -1 for null.
std::int32_t legacy_code_of_transformation(const transformation* t, bool as_type);
std::int32_t legacy_code_of_matrix(const transformation_matrix& t, bool as_type);
std::int32_t legacy_code_of_matrix_epoch(const transformation_matrix_epoch& t, bool as_type);
std::int32_t legacy_code_of_polynomial(const transformation_polynomial& t, bool as_type);
std::int32_t legacy_code_of_grid(const transformation_grid& t, bool as_type);
std::int32_t legacy_code_of_geographic(const transformation_geographic& t, bool as_type);
std::int32_t legacy_code_of_norway_offshore(const norway_offshore_transformation& t, bool as_type);

/// The display name of a legacy type ("UNSUPPORTED" for unknown ones).
std::string legacy_transformation_name(std::int32_t type);

} // namespace Kve::geo2
