#pragma once
// The equidistant cylindrical projections (EPSG Guidance Note 7-2): the
// ellipsoidal form (method 1028, northing the meridian arc from the
// equator), the spherical form (method 1029, northing from the latitude of
// origin, the parallel factor carried by the x axis factor) and the plate
// carree (method 9825), which passes geographic coordinates through.
//
// Input of the forward classes: longitude and latitude in radians with an
// ellipsoidal height (kind 274); output easting and northing in metres
// (kind 4116). The meridian arc and its closed reverse (the footpoint) are
// the long series, to e^10: the reverse returns the latitude within 0.1 mm
// of arc (the short series left 2 mm, more than a survey's millimetre);
// with the latitude of true scale at a pole it throws undefined_result.

#include "geodesy/projections/map_projection.h"

namespace Kve::geo2
{

class equidistant_cylindrical : public map_projection
{
public:
    /// Chooses the constructor from the latitude of the standard parallel.
    struct standard_parallel_tag
    {
    };

    equidistant_cylindrical();
    /// origin (lambda0, phi0) in radians, false origin in metres; phi0 is
    /// the latitude of true scale.
    equidistant_cylindrical(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                            std::pair<double, double> false_origin, double scale_factor);
    /// central meridian lambda0 and standard parallel phi1 in radians; the
    /// latitude of origin is 0 and the scale factor 1.
    equidistant_cylindrical(standard_parallel_tag, const datum_ellipsoid& ellipsoid, double central_meridian,
                            double standard_parallel, std::pair<double, double> false_origin);
    equidistant_cylindrical(const equidistant_cylindrical&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new equidistant_cylindrical(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 1028; }
    std::string name() const override { return "Equidistant Cylindrical"; }
    std::uint32_t tag() const override { return make_tag("fedc"); }
    bool is_conformal() const override { return false; }
    double convergence(const vertex&) const override { return 0.0; }

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

    /// nu cos phi at the latitude of true scale, metres.
    double parallel_radius() const { return m_parallel_radius; }

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    double m_parallel_radius = 0.0;
};

class reverse_equidistant_cylindrical : public equidistant_cylindrical
{
public:
    using equidistant_cylindrical::equidistant_cylindrical;
    explicit reverse_equidistant_cylindrical(const equidistant_cylindrical& forward)
        : equidistant_cylindrical(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_equidistant_cylindrical(*this); }
    transform* create_inverse() const override { return new equidistant_cylindrical(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -1028; }
    std::uint32_t tag() const override { return make_tag("redc"); }
};

/// R is the radius of the auxiliary sphere (parameter 17), derived once
/// from the ellipsoid's Gaussian radius at phi1 when not given; variant 3
/// ("C") takes the parallel factor cos(phi1 - phi0), the others cos phi1.
class equidistant_cylindrical_spherical : public map_projection
{
public:
    equidistant_cylindrical_spherical();
    /// Variant A: origin (lambda0, phi0), phi0 also the standard parallel.
    equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                      std::pair<double, double> false_origin, double scale_factor);
    equidistant_cylindrical_spherical(const datum_sphere& sphere, std::pair<double, double> origin,
                                      std::pair<double, double> false_origin, double scale_factor);
    /// Variant B: origin and the standard parallel phi1.
    equidistant_cylindrical_spherical(const datum_ellipsoid& ellipsoid, std::pair<double, double> origin,
                                      double standard_parallel, std::pair<double, double> false_origin,
                                      double scale_factor);
    equidistant_cylindrical_spherical(const datum_sphere& sphere, std::pair<double, double> origin,
                                      double standard_parallel, std::pair<double, double> false_origin,
                                      double scale_factor);
    equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical&) = default;

    vertex3d apply(const vertex3d& p) const override;
    transform* clone() const override { return new equidistant_cylindrical_spherical(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 1029; }
    std::string name() const override { return "Equidistant Cylindrical Spherical"; }
    std::uint32_t tag() const override { return make_tag("feds"); }
    bool is_conformal() const override { return false; }
    double convergence(const vertex&) const override { return 0.0; }
    /// (along the parallel, along the meridian); (0, 0) within 2e-5 rad of a pole.
    vertex scale_factors(const vertex& p) const override;

    void recompute_derived_constants() override;
    bool affects_derived_constants(std::int32_t id) const override;

protected:
    vertex3d reverse_point(const vertex3d& p) const;

private:
    void mark_given_parameters(double scale_factor, bool with_standard_parallel);
    /// Stores R without marking it as given.
    void store_derived_radius(double radius);
    /// phi1 - phi0 for variant C, phi1 otherwise.
    double parallel_of_true_scale() const;
};

class reverse_equidistant_cylindrical_spherical : public equidistant_cylindrical_spherical
{
public:
    using equidistant_cylindrical_spherical::equidistant_cylindrical_spherical;
    explicit reverse_equidistant_cylindrical_spherical(const equidistant_cylindrical_spherical& forward)
        : equidistant_cylindrical_spherical(forward)
    {
    }

    vertex3d apply(const vertex3d& p) const override { return reverse_point(p); }
    transform* clone() const override { return new reverse_equidistant_cylindrical_spherical(*this); }
    transform* create_inverse() const override { return new equidistant_cylindrical_spherical(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -1029; }
    std::uint32_t tag() const override { return make_tag("reds"); }
};

/// Geographic coordinates passed through unchanged: neither false origin
/// nor axis factors apply, whatever the parameters hold.
class plate_carree : public map_projection
{
public:
    plate_carree();
    explicit plate_carree(const datum_ellipsoid& ellipsoid);
    explicit plate_carree(const datum_sphere& sphere);
    plate_carree(const plate_carree&) = default;

    vertex3d apply(const vertex3d& p) const override { return p; }
    transform* clone() const override { return new plate_carree(*this); }
    transform* create_inverse() const override;
    point_kind input_kind() const override { return kind_geographic_radians; }
    point_kind output_kind() const override { return kind_projected; }
    std::int32_t method_code() const override { return 9825; }
    std::string name() const override { return "Plate Carree"; }
    std::uint32_t tag() const override { return make_tag("fppc"); }
    bool is_conformal() const override { return false; }
    double convergence(const vertex&) const override { return 0.0; }

    void recompute_derived_constants() override {}
    bool affects_derived_constants(std::int32_t) const override { return false; }
};

class reverse_plate_carree : public plate_carree
{
public:
    using plate_carree::plate_carree;
    explicit reverse_plate_carree(const plate_carree& forward) : plate_carree(forward) {}

    transform* clone() const override { return new reverse_plate_carree(*this); }
    transform* create_inverse() const override { return new plate_carree(*this); }
    point_kind input_kind() const override { return kind_projected; }
    point_kind output_kind() const override { return kind_geographic_radians; }
    std::int32_t method_code() const override { return -9825; }
    std::uint32_t tag() const override { return make_tag("rppc"); }
};

} // namespace Kve::geo2
