/*
 * Gives the code that handles WKT one shared set of words and delimiter tokens, so that a spelling
 * stands in a single place. The words are inline strings, one object for the whole program, which
 * lets the writers keep pointers to them. The tokens are compile-time constants that refer to a
 * position in a short fixed text instead of owning characters. Node keywords are mostly in
 * capitals and parameter words in lower case, and that difference counts. The composites near the
 * end draw on words further up, so moving a line can break them.
 */
#pragma once
// The vocabulary of the library's WKT: node keywords, method, projection and
// parameter words, metadata keys and model names, compared byte for byte
// ("PROJCS" is a keyword, "projcs" is not). Thirteen keywords are built by
// joining their word parts with "_" so that the parts and the whole never
// drift apart. Inline variables of one header are built in the order they
// stand, so every part exists before its composite.

#include "geodesy/wkt/wkt_token.h"

#include <array>
#include <string>
#include <utility>

namespace Kve::geo2::wkt::keywords
{

// clang-format off
// Delimiters
inline const std::string quote = "\"";
// The bracket as a string; the token of the same bracket further down is a separate constant with
// a type.
inline const std::string open_square = "[";
inline const std::string close_square = "]";
inline const std::string comma_text = ",";
// Joins the parts of every composite, so it has to stay above them.
inline const std::string underscore = "_";

// Math-transform nodes
inline const std::string PARAM_MT = "PARAM_MT";
// Holds transformation steps in the order they apply. The grid writer fills it with the source
// projection, the shift and the inverse of the target projection.
inline const std::string CONCAT_MT = "CONCAT_MT";
// The grid writer gives this keyword to the target projection, with the method name and the
// parameters directly inside the node.
inline const std::string INVERSE_MT = "INVERSE_MT";

// CRS root nodes
inline const std::string PROJCS = "PROJCS";
inline const std::string GEOGCS = "GEOGCS";
inline const std::string VERT_CS = "VERT_CS";
inline const std::string COMPD_CS = "COMPD_CS";
inline const std::string FITTED_CS = "FITTED_CS";
// One letter away from GEOGCS: this one is the geocentric system, the other the geographic one.
inline const std::string GEOCCS = "GEOCCS";
inline const std::string LOCAL_CS = "LOCAL_CS";

// Other nodes
inline const std::string AUTHORITY = "AUTHORITY";
inline const std::string AXIS = "AXIS";
inline const std::string DATUM = "DATUM";
inline const std::string PRIMEM = "PRIMEM";
inline const std::string PROJECTION_NAME = "PROJECTION_NAME";
// Also the beginning of PROJECTION_NAME, so only a comparison of the whole word tells the two
// apart.
inline const std::string PROJECTION = "PROJECTION";
inline const std::string SPHEROID = "SPHEROID";
// Its seven numbers stand bare in the node, without PARAMETER children, and are told apart by
// position.
inline const std::string TOWGS84 = "TOWGS84";
inline const std::string UNIT = "UNIT";
inline const std::string VERT_DATUM = "VERT_DATUM";
inline const std::string PARAMETER = "PARAMETER";

// Axis directions
inline const std::string UP = "UP";
inline const std::string DOWN = "DOWN";

// Extension nodes
inline const std::string TRANSFORM = "TRANSFORM";
inline const std::string METADATA = "METADATA";

// Metadata and area of use
inline const std::string meta_version = "version";
inline const std::string meta_source = "source";
inline const std::string meta_code = "code";
inline const std::string meta_t = "t";
inline const std::string meta_comment = "comment";
inline const std::string meta_timestamp = "timestamp";
inline const std::string kve_id = "kve_id";
inline const std::string AREA = "AREA";
inline const std::string BBOX = "BBOX";

// Method words
inline const std::string geographic = "geographic";
// Written as the value of "coordinates" for a grid of kind 4, which then names its files by
// easting and northing instead of longitude and latitude.
inline const std::string topocentric = "topocentric";
inline const std::string polynomial_transformation = "polynomial_transformation";
inline const std::string norway_offshore_interpolation = "norway_offshore_interpolation";
// Stands for a Helmert matrix that writes its translations only.
inline const std::string geocentric_translation = "geocentric_translation";
inline const std::string coordinate_frame = "coordinate_frame";
// The opposite rotation convention to coordinate_frame: the same rotation has its signs reversed,
// so exchanging the two words changes the result.
inline const std::string position_vector = "position_vector";
inline const std::string time_dependent_coordinate_frame = "time_dependent_coordinate_frame";
inline const std::string time_dependent_position_vector = "time_dependent_position_vector";
inline const std::string null_method = "null";
inline const std::string molodensky = "molodensky";
inline const std::string badekas = "badekas";
// Compared with a grid's format keyword as it stands, and put in capitals only for the name of the
// method node.
inline const std::string nadcon = "nadcon";
inline const std::string ntv2 = "ntv2";
inline const std::string grid_shift = "grid_shift";
inline const std::string geographic_offset_2d = "geographic_offset_2d";
inline const std::string geographic_offset_3d = "geographic_offset_3d";
inline const std::string ellipsoid = "ellipsoid";
inline const std::string time_specific_coordinate_frame = "time_specific_coordinate_frame";
inline const std::string time_specific_position_vector = "time_specific_position_vector";
inline const std::string helmert = "helmert";
inline const std::string iterative = "iterative";
inline const std::string abridged = "abridged";
inline const std::string standard_word = "standard";
// In C++ "and" is another spelling of an operator and cannot name a variable, hence the longer
// name.
inline const std::string and_word = "and";
inline const std::string latitude = "latitude";
inline const std::string longitude = "longitude";
inline const std::string easting = "easting";
inline const std::string northing = "northing";
inline const std::string transformation = "transformation";
// Already has its own underscore, so a composite adds just one more between this word and the one
// before it.
inline const std::string difference_file = "difference_file";
inline const std::string accuracy = "accuracy";

// Projection words
inline const std::string engineering = "engineering";
inline const std::string lambert = "lambert";
inline const std::string mercator = "mercator";
inline const std::string cassini = "cassini";
inline const std::string stereographic = "stereographic";
inline const std::string tangent = "tangent";
// Written with a space, not an underscore; the comparison by bytes makes that part of the word.
inline const std::string new_zealand = "new zealand";
inline const std::string gauss = "gauss";
inline const std::string kruger = "kruger";
inline const std::string boaga = "boaga";
inline const std::string hotine = "hotine";
inline const std::string albers = "albers";
inline const std::string transverse = "transverse";
inline const std::string oblique = "oblique";
inline const std::string polar = "polar";
inline const std::string pole = "pole";
inline const std::string pseudo = "pseudo";
inline const std::string web = "web";
inline const std::string auxiliary = "auxiliary";
inline const std::string polyconic = "polyconic";
inline const std::string equidistant = "equidistant";
inline const std::string azimuthal = "azimuthal";
inline const std::string cylindrical = "cylindrical";
inline const std::string spherical = "spherical";
inline const std::string conformal = "conformal";
inline const std::string conic = "conic";
inline const std::string orientated = "orientated";
// A C++ name cannot start with a digit, so the name spells out the number that the text has as
// "1sp".
inline const std::string one_sp = "1sp";
inline const std::string two_sp = "2sp";
inline const std::string north = "north";
inline const std::string south = "south";
inline const std::string west = "west";
inline const std::string center = "center";
inline const std::string belgium = "belgium";
inline const std::string michigan = "michigan";
inline const std::string swiss = "swiss";
inline const std::string carree = "carree";
inline const std::string variant = "variant";

// Transformation, polynomial and ellipsoid parameters
inline const std::string semi_major = "semi_major";
// Follows the projection's own parameters in each framing projection of a grid transformation, as
// a number in metres without a unit.
inline const std::string semi_minor = "semi_minor";
inline const std::string dim = "dim";
inline const std::string src_factor = "src_factor";
inline const std::string tgt_factor = "tgt_factor";
inline const std::string x_offset = "x_offset";
inline const std::string y_offset = "y_offset";
inline const std::string z_offset = "z_offset";
// A and B are capitals while u and v are small, and the case has to stay because words are
// compared byte for byte.
inline const std::string poly_a = "A";
inline const std::string poly_b = "B";
inline const std::string poly_u = "u";
inline const std::string poly_v = "v";
// The first of the three translations, which every Helmert form has, even the one without
// rotations and scale.
inline const std::string dx = "dx";
inline const std::string dy = "dy";
inline const std::string dz = "dz";
// The first of the three rotations. A matrix inside a polynomial writes them in the position
// vector convention, with the sign reversed if it is stored in the other one.
inline const std::string ex = "ex";
inline const std::string ey = "ey";
inline const std::string ez = "ez";
// Names the scale difference, not its unit; the Helmert writers pass a unit along with the number.
inline const std::string ppm = "ppm";
// The first coordinate of the rotation centre, written ahead of the translations and only for a
// matrix that has a centre or a method that asks for one.
inline const std::string cx = "cx";
inline const std::string cy = "cy";
inline const std::string cz = "cz";
inline const std::string rate_dx = "rate_dx";
inline const std::string rate_dy = "rate_dy";
inline const std::string rate_dz = "rate_dz";
inline const std::string rate_ex = "rate_ex";
inline const std::string rate_ey = "rate_ey";
inline const std::string rate_ez = "rate_ez";
inline const std::string rate_ppm = "rate_ppm";
// The reference epoch in years. A time-dependent matrix without an epoch still gets it, with the
// value 0.
inline const std::string t_0 = "t_0";
// The target epoch in years, present only for the fixed and time-specific epoch types.
inline const std::string t_trans = "t_trans";
inline const std::string option = "option";
// The parameter that tells which matrix form the rotations use: helmert_ra for variant 1 and
// variant_rc for variant 2. Other variants, and methods with translations only, leave it out.
inline const std::string matrix = "matrix";
inline const std::string helmert_ra = "helmert_ra";
inline const std::string variant_rc = "variant_rc";
inline const std::string coordinates = "coordinates";
inline const std::string factor = "factor";
inline const std::string affine_zyx = "affine_zyx";
inline const std::string height = "height";
inline const std::string depth = "depth";

// Projection parameters
inline const std::string vertical_offset = "vertical_offset";
inline const std::string latitude_of_origin = "latitude_of_origin";
inline const std::string latitude_of_false_origin = "latitude_of_false_origin";
inline const std::string latitude_of_center = "latitude_of_center";
inline const std::string longitude_of_center = "longitude_of_center";
inline const std::string standard_parallel_1 = "standard_parallel_1";
inline const std::string standard_parallel_2 = "standard_parallel_2";
inline const std::string central_meridian = "central_meridian";
inline const std::string radius_of_auxiliary_sphere = "radius_of_auxiliary_sphere";
inline const std::string false_easting = "false_easting";
inline const std::string false_northing = "false_northing";
inline const std::string scale_factor = "scale_factor";
inline const std::string azimuth = "azimuth";
inline const std::string rectified_grid_angle = "rectified_grid_angle";
inline const std::string zone_width = "zone_width";
inline const std::string longitude_of_origin = "longitude_of_origin";
inline const std::string pseudo_standard_parallel_1 = "pseudo_standard_parallel_1";
inline const std::string initial_longitude = "initial_longitude";
inline const std::string latitude_of_standard_parallel = "latitude_of_standard_parallel";

// Local grid and grid-shift scale parameters
inline const std::string x_local = "x_local";
inline const std::string y_local = "y_local";
inline const std::string z_local = "z_local";
inline const std::string x_local_to = "x_local_to";
inline const std::string y_local_to = "y_local_to";
inline const std::string x_global = "x_global";
inline const std::string y_global = "y_global";
inline const std::string z_global = "z_global";
inline const std::string x_global_to = "x_global_to";
inline const std::string y_global_to = "y_global_to";
inline const std::string azimuth_local = "azimuth_local";
inline const std::string azimuth_global = "azimuth_global";
inline const std::string x_scale = "x_scale";
inline const std::string y_scale = "y_scale";
// A factor on the values of a shift grid, one for each axis and left out where it is 1. The word
// x_scale above is a different parameter.
inline const std::string x_factor = "x_factor";
inline const std::string y_factor = "y_factor";
inline const std::string z_factor = "z_factor";
inline const std::string local_rotation = "local_rotation";

// Model parameters and values
inline const std::string geoid_model_name = "geoid_model_name";
// Used by a shift grid that has a height file but no pair of difference files.
inline const std::string geoid_model_file = "geoid_model_file";
inline const std::string model_datum_name = "model_datum_name";
inline const std::string file_format = "file_format";
inline const std::string file_type = "file_type";
inline const std::string file_unit = "file_unit";
// Takes "bilinear" for interpolation 0 and "spline" for 1; a shift grid with any other value is
// not written.
inline const std::string interpolation_method = "interpolation_method";
inline const std::string data_mask = "data_mask";
inline const std::string Geoid_Height_Model = "Geoid_Height_Model";
inline const std::string Height_Correction_Model = "Height_Correction_Model";
// Differs from vertical_offset above only in its capitals, in the C++ name as well as in the text,
// so the wrong one compiles without complaint and then fails to match.
inline const std::string Vertical_Offset = "Vertical_Offset";
// The authority name used when a definition brings no usable one and the writer supplies the
// method code itself.
inline const std::string EPSG = "EPSG";
inline const std::string shift_model_name = "shift_model_name";
inline const std::string shift_model_file = "shift_model_file";
inline const std::string Horizontal_Offset_Model = "Horizontal_Offset_Model";
inline const std::string Fixed_Height_Offset = "Fixed_Height_Offset";
// Kept as text and not as a number, since it is compared like any other word.
inline const std::string year_2005 = "2005";
inline const std::string bilinear = "bilinear";
inline const std::string spline = "spline";
inline const std::string binary = "binary";
inline const std::string reference_year = "reference_year";
inline const std::string year_2006 = "2006";
inline const std::string KVE = "KVE";

// Composites
inline const std::string molodensky_badekas = molodensky + underscore + badekas;
inline const std::string abridged_molodensky = abridged + underscore + molodensky;
inline const std::string iterative_molodensky = iterative + underscore + molodensky;
inline const std::string standard_molodensky = standard_word + underscore + molodensky;
// Built on a composite, so molodensky_badekas must come first. The result is
// "molodensky_badekas_position_vector".
inline const std::string molodensky_badekas_position_vector = molodensky_badekas + underscore + position_vector;
inline const std::string molodensky_badekas_coordinate_frame = molodensky_badekas + underscore + coordinate_frame;
inline const std::string latitude_difference_file = latitude + underscore + difference_file;
inline const std::string longitude_difference_file = longitude + underscore + difference_file;
// Joins "latitude", "and" and the finished "longitude_difference_file" into
// "latitude_and_longitude_difference_file". It has to stay below the longitude word: a string used
// before it is built has no valid content.
inline const std::string latitude_and_longitude_difference_file = latitude + underscore + and_word + underscore + longitude_difference_file;
inline const std::string easting_difference_file = easting + underscore + difference_file;
inline const std::string northing_difference_file = northing + underscore + difference_file;
// Follows the same pattern with easting and northing, and so depends on northing_difference_file
// above it.
inline const std::string easting_and_northing_difference_file = easting + underscore + and_word + underscore + northing_difference_file;
inline const std::string transformation_accuracy = transformation + underscore + accuracy;
// clang-format on

/// The two delimiter texts the fixed tokens point into.
inline constexpr const char* bracket_text = "()[]";
// Position 0 is the comma and position 1 the quote. The tokens below count on these positions, so
// a change to either text means changing their offsets too.
inline constexpr const char* quote_text = ",\"";

/// The seven fixed delimiter tokens.
inline constexpr wkt_token open_parenthesis_token{bracket_text, 0, 1, open};
inline constexpr wkt_token close_parenthesis_token{bracket_text, 1, 1, close};
// Offset 2 and length 1 in "()[]" pick out the opening square bracket. The type repeats the role,
// so code can ask for an opening bracket without looking at its shape.
inline constexpr wkt_token open_square_token{bracket_text, 2, 1, open};
inline constexpr wkt_token close_square_token{bracket_text, 3, 1, close};
inline constexpr wkt_token separator_token{quote_text, 0, 1, comma};
inline constexpr wkt_token open_quote_token{quote_text, 1, 1, wkt_token_type::open_quote};
// Points at the same character as the opening quote; only the type tells the start of a quoted
// text from its end.
inline constexpr wkt_token close_quote_token{quote_text, 1, 1, wkt_token_type::close_quote};

/// The Michigan form of the two-parallel Lambert cone: PROJ reads it only
/// under this method word and EPSG's parameter names (GDAL has no WKT 1
/// words for it); each name with the two-parallel cone's word.
inline const std::string lambert_conic_conformal_2sp_michigan = "Lambert_Conic_Conformal_2SP_Michigan";
// The first name of each pair is EPSG's and the second this library's, so a search must look at
// the right side. Both are plain character pointers and have to be compared by content, not by
// address. The size is fixed at seven: one more row would not compile without raising it, and one
// fewer would leave a pair of null pointers at the end.
inline const std::array<std::pair<const char*, const char*>, 7> michigan_parameter_words{{
    {"latitude_of_false_origin", "latitude_of_origin"},
    {"longitude_of_false_origin", "central_meridian"},
    {"latitude_of_1st_standard_parallel", "standard_parallel_1"},
    {"latitude_of_2nd_standard_parallel", "standard_parallel_2"},
    {"easting_at_false_origin", "false_easting"},
    {"northing_at_false_origin", "false_northing"},
    {"ellipsoid_scaling_factor", "scale_factor"},
}};

/// A bracket token in the bracket style: 1 square, 2 parentheses; any other
/// style, and any token that is not a bracket, comes back unchanged.
wkt_token bracket_styled(const wkt_token& token, int style);

} // namespace Kve::geo2::wkt::keywords
