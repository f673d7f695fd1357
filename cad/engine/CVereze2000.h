#pragma once
// Reads river cross-section text files (Vereze2000: semicolon-separated
// columns with German names, decimal commas allowed) into a project: single
// points, two-point cross-section lines and routes whose vertex chainages
// follow the river kilometre. In geoid mode the two-point lines are
// collected as cross sections, and destroying the importer builds the
// geoid-model area, its terrain model and its three lines along the river.
//
// The line being built belongs to its importer: a file that ends inside a
// line leaves nothing behind for the next importer.

#include <map>
#include <string>
#include <vector>

class CTMProjectFile;

class CVereze2000
{
public:
    /// One cross section: its ends pushed `linkAcross` metres apart along
    /// the line (a before the first point, b beyond the second) and that
    /// push as a vector.
    struct CSection
    {
        double ax = 0.0, ay = 0.0, az = 0.0;
        double bx = 0.0, by = 0.0, bz = 0.0;
        double dx = 0.0, dy = 0.0;
    };

    /// One data line of the file.
    struct Record
    {
        std::string Datum;     // at most 10 characters
        std::string Name;      // at most 80
        double StromKm = 0.0;  // river chainage, km
        double Rechtsw = 0.0;  // easting
        double Hochw = 0.0;    // northing
        double Tiefe = 0.0;    // depth
        std::string Abschnitt; // at most 80
        double Hoehe = 0.0;    // height
        double RNW = 0.0;      // reference low-water level
        double Station = 0.0;
        int Ufer = 0; // -1 "Links", 1 "Rechts", else 0
        int Code = 0;
        int Typ = -1; // 1 point, 2 line start, 3 line point, 4 line end; -1 without the column
    };

    /// Reads the settings, finds or creates the layers; in geoid mode the
    /// layer "GEOIDPOINTS" is first emptied and removed.
    CVereze2000(CTMProjectFile* project, bool geoidMode);
    /// In geoid mode builds the model area first.
    virtual ~CVereze2000();
    CVereze2000(const CVereze2000&) = delete;
    CVereze2000& operator=(const CVereze2000&) = delete;

    /// True for a header line and for a data line whose `Typ` is 0..4.
    bool ParseLine(const std::string& text);
    void Reset();
    /// The geoid-model area, its terrain model and lines from `sections`.
    void BuildModel();

    std::map<int, int> columns; // column id -> field index
    std::string filePath;
    int headerLines = 0;
    int points = 0;
    int lineVertices = 0;
    int profileLines = 0;
    int crossSections = 0;
    int routes = 0;
    CTMProjectFile* project = nullptr;
    int pointLayer = -1;
    int lineLayer = -1;
    int routeLayer = -1;
    int geoidPointLayer = -1;
    int surveyLineLayer = -1;
    std::string pointLayerName = "EINZELPUNKTE";
    std::string lineLayerName = "PROFILLINIEN";
    std::string routeLayerName = "FAHRRINNEN";
    bool geoidMode = false;
    std::vector<CSection> sections;
    int linkAcross = 10;
    int linkAlong = 10;
    int linkAngle = 160;
    int linkDist = 1000;

private:
    void ReadSettings();
    void AddRecord(const Record& record);
    void EndLine(const Record& record);
    std::string LineComment(const Record& record) const;
    int AddNamedSet(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& zs,
                    const std::string& name, int layer, int colour, const std::string& comment);

    // the line being built: easting, northing, height, river km
    std::vector<double> m_x, m_y, m_z, m_km;
    Record m_first; // the record that started it
};
