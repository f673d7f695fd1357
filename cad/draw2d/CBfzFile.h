#pragma once
// The document over one CAD Bfz file: the file read into a root group whose
// direct child groups are the layers, written back, and id-based access to
// its objects (layers, descriptions, listings, points, lines, areas, meshes,
// point clouds and the height of a layer's terrain).
//
// Texts given to the document are Windows-1252 and stored as UTF-8; texts in
// descriptions are the stored UTF-8 texts.
//
// Saving is refused (false, reported on the standard error stream) where it
// would destroy good data: over the file of a failed load, over a tagged file
// in which the load found no CAD stream (until SaveAs names another path),
// and for a document whose "WGS84" layers were reprojected at load.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cad/draw2d/Reprojection.h"
#include "cad/model/Objects.h"
#include "geometry/CSurveyLine.h"

struct bfz_object_info {
    int id = 0;
    std::string name;
    Kve::color colour;
    bool visible = true;
    double bza1 = 0.0;
    double bza2 = 0.0;
    std::string info;
    std::string hyperlink;
    std::string icon_name;
    int lbpl = -1;
    int icpl = -1;
    int kind = -1; // 0 point, 1 two-vertex line, 2 line, 3 mesh, 4 group, 5 area, 6 point cloud
    int count = 0;
    int layer_id = 0;
    bool has_mesh = false;
};

struct bfz_point_info : bfz_object_info {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double radius1 = 0.0;
    double radius2 = 0.0;
};

class CBfzFile
{
public:
    /// An empty document with one yellow layer "SURVEYLINES".
    CBfzFile();
    explicit CBfzFile(const std::string& path);
    virtual ~CBfzFile() = default;

    void Clear();
    /// Reads the file (a missing file gives an empty root and true). With a
    /// transform the "WGS84" layers are reprojected from its source to its
    /// target system; such a document is not saved.
    bool Load(const std::string& path, const Kve::geo2::coordinate_transform* transform = nullptr);
    bool Save();
    bool SaveAs(const std::string& path);
    bool IsModifiedOnDisk() const;
    std::string GetFileType() const;
    bool FileTypeMatchesExtension() const;
    bool SetFileTypeFromContents();

    Kve::cad::primitive* FindById(int id);
    Kve::cad::group* GetGroup(int id);
    /// Throws std::runtime_error "found cad primitive is not of the expected
    /// type" when a direct child of that name is no group.
    int GetOrCreateLayer(const std::string& name, const Kve::color& colour);
    Kve::cad::group* FindLayer(const std::string& name, bool exact);
    int CountLayers() const;
    int GetLayers(std::vector<Kve::cad::group*>& layers);
    bool ClearGroup(int id);
    bool ClearLayer(const std::string& name, bool exact);
    bool RemoveLayer(int id);

    bool Describe(int id, bfz_object_info& info);
    bool UpdateObject(int id, const bfz_object_info& info);
    int ListObjects(int kind, std::vector<bfz_object_info>& objects);

    int AddPoint(const std::string& name, int groupId, double x, double y, double z, const Kve::color& colour,
                 double radius1, double radius2, double bza1, double bza2, const std::string& info,
                 const std::string& hyperlink, const std::string& iconName);
    int AddPoint(int groupId, const bfz_point_info& point);
    bool AddPoints(int groupId, const std::vector<bfz_point_info>& points);
    bool DescribePoint(int id, bfz_point_info& point);
    bool FindPoint(int groupId, const std::string& name, bool exact, bfz_point_info& point);
    bool UpdatePoint(int id, const bfz_point_info& point);
    bool RemovePoint(int groupId, const std::string& name, bool exact);
    bool RemovePointById(int groupId, int pointId);
    bool GetPointAsSurveyLine(int id, CSurveyLine& line, bfz_point_info* point = nullptr);

    int AddSurveyLine(int groupId, const CSurveyLine& line);
    int AddPolyline(int groupId, const double* x, const double* y, const double* z, int count,
                    const std::string& name, const Kve::color& colour);
    bool GetSurveyLine(int id, CSurveyLine& line, bfz_object_info* info = nullptr);
    bool RemoveLine(int groupId, int lineId);
    bool GetArea(int id, std::vector<CSurveyLine>& lines, bfz_object_info* info = nullptr);
    bool RemoveArea(int groupId, int areaId);

    bool GetTriangleMesh(int layerId, Kve::cad::triangle_mesh& mesh, bool firstOnly);
    bool FirstMeshInLayer(int layerId, int& meshId);
    bool MeshesInLayer(int layerId, std::vector<int>& meshIds);
    /// The height of the layer's merged meshes at (x, y); false outside
    /// them. Triangles standing on edge (|nz| < 1e-12) are passed over.
    bool HeightAt(int layerId, double x, double y, double& z);
    bool HeightAtMesh(int meshId, double x, double y, double& z);
    bool GetPointCloud(int id, std::vector<Kve::vertex3d<double>>& points);
    int PointCloudSize(int id);
    bool FirstPointCloudInLayer(int layerId, int& cloudId);

    const Kve::cad::group& Root() const { return root; }
    const std::string& Path() const { return path; }
    bool IsLoaded() const { return loaded; }

    /// Height of a mesh at (x, y): the first triangle holding the position
    /// within 0.05 decides; false when none does.
    static bool height_in_mesh(const Kve::cad::triangle_mesh& mesh, double x, double y, double& z);

private:
    bool refuse_save() const;
    bool layer_meshes(int layerId, std::vector<const Kve::cad::triangle_mesh*>& meshes);
    bool describe_object(const Kve::cad::primitive& object, bfz_object_info& info);
    void fill_common(const Kve::cad::primitive& object, bfz_object_info& info);
    void write_common(Kve::cad::primitive& object, const bfz_object_info& info);
    Kve::cad::point_3d* find_point(Kve::cad::group& g, const std::string& name, bool exact);
    /// Same length, equal characters after upper-casing with the global locale.
    static bool equal_without_case(const std::string& a, const std::string& b);
    void refresh_status();

    bool loaded = false;
    Kve::cad::group root;
    std::string path;
    std::optional<std::filesystem::file_time_type> status;
    std::string spare;
    // Saving over `blocked_path` would destroy data the load did not read.
    std::string blocked_path;
    bool reprojected = false;
};
