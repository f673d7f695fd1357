#pragma once
// Process-wide texts the geodesy library shares besides the WKT keywords:
// the CRS kinds of the EPSG dataset, the content types of WKT text and
// vessel outlines in a survey database, the WKT templates of the local
// height models, the predefined-name prefixes of naming mode 1 and the
// exclusion-list file name. All compared byte for byte.

#include <string>

namespace Kve::geo2::names
{

// clang-format off
// CRS kinds as the dataset's coord_ref_sys_kind column holds them, and the
// authority name of everything read from it.
inline const std::string geographic_2d_kind = "geographic 2D";
inline const std::string geocentric_kind = "geocentric";
inline const std::string geographic_3d_kind = "geographic 3D";
inline const std::string projected_kind = "projected";
inline const std::string vertical_kind = "vertical";
inline const std::string compound_kind = "compound";
inline const std::string epsg_authority = "EPSG";

// Content types of typed data in a survey database's header list.
inline const std::string wkt1_content_type = "application/vnd.kve.wkt1";
inline const std::string vessel_shape_content_type = "application/vnd.kve.vessel_shape";

// Local height models: the model's file name goes into "geoid_model_file".
inline const std::string geoid_height_model_template =
    "PARAM_MT[\"Geoid_Height_Model\","
    "PARAMETER[\"geoid_model_name\",\"Geoid Height\"],"
    "PARAMETER[\"geoid_model_file\",\"\"],"
    "PARAMETER[\"file_format\",\"BFZ\"],"
    "PARAMETER[\"file_type\",\"binary\"],"
    "PARAMETER[\"file_unit\",UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
    "PARAMETER[\"interpolation_method\",\"tin\"],"
    "PARAMETER[\"transformation_accuracy\",0.05,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
    "PARAMETER[\"kve_id\",\"900\"],"
    "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";
inline const std::string height_correction_model_template =
    "PARAM_MT[\"Height_Correction_Model\","
    "PARAMETER[\"geoid_model_name\",\"Height Level\"],"
    "PARAMETER[\"geoid_model_file\",\"\"],"
    "PARAMETER[\"file_format\",\"BFZ\"],"
    "PARAMETER[\"file_type\",\"binary\"],"
    "PARAMETER[\"file_unit\",UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
    "PARAMETER[\"interpolation_method\",\"tin\"],"
    "PARAMETER[\"transformation_accuracy\",0.05,UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]],"
    "PARAMETER[\"kve_id\",\"1900\"],"
    "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";
inline const std::string local_height_level_template =
    "VERT_CS[\"Local Height Level\","
    "VERT_DATUM[\"Local Height Level Model\",2005],"
    "AXIS[\"height\",UP],"
    "UNIT[\"meter\",1,AUTHORITY[\"EPSG\",\"9001\"]]]";

// Prefixes of naming mode 1: geographic, projected, vertical, compound, datum.
inline const std::string geographic_prefix = "PG_";
inline const std::string projected_prefix = "PP_";
inline const std::string vertical_prefix = "PV_";
inline const std::string compound_prefix = "PC_";
inline const std::string datum_prefix = "PD_";

inline const std::string exclusion_list_file_name = "transformation_exclusion_list.dat";
// clang-format on

} // namespace Kve::geo2::names
