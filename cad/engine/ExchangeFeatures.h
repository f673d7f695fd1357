#pragma once
// The drawing features the engine's exchange files carry, in plain types:
// the engine builds and applies them, and the GDAL module
// (cad/engine/gdal/) alone turns them into files and back. GDAL's library
// tree costs more to load than any command-line program of the suite runs,
// so it is loaded with the module on the first DXF or DGN exchange only.
//
// The module is built with the same compiler and standard library as the
// engine; `kExchangeModuleVersion` changes with any change of these types.

#include <array>
#include <string>
#include <vector>

namespace Kve::TM
{

using ExchangePoint = std::array<double, 3>;

/// A shape of the drawing: a point, or a line through its points (3-D).
struct ExchangeShape
{
    bool line = false;
    std::vector<ExchangePoint> points;
    std::string text; ///< UTF-8; a point with a text is a label
};

/// One feature to write: its shape on a drawing layer (DXF) or level (DGN).
struct ExchangeOutFeature
{
    std::string layer; ///< in the DXF's code page (Windows-1252), DXF escapes as they stand
    int level = 0;
    ExchangeShape shape;
    std::string style; ///< OGR style string of a label, empty otherwise
};

/// One feature read: its layer or level as the file gives them and its
/// geometry as a sequence of shapes (rings, parts and curves as lines).
struct ExchangeInFeature
{
    bool hasLayer = false;
    std::string layer; ///< UTF-8 (a DXF escape of the file as it stands)
    bool hasLevel = false;
    int level = 0;
    std::string text; ///< UTF-8
    std::vector<ExchangeShape> shapes;
};

/// What the module's calls report; `detail` carries GDAL's last message.
enum class ExchangeResult : int
{
    kOk = 0,
    kNoDriver,       ///< GDAL has no driver of that name
    kCannotCreate,   ///< the file cannot be created
    kNoLayer,        ///< no drawing layer can be made in it
    kCannotWrite,    ///< a feature cannot be written (the file is removed)
    kCannotOpen,     ///< missing, unreadable or without layers
    kDamaged,        ///< read, but GDAL reported a failure on the way
};

constexpr int kExchangeModuleVersion = 2;

/// The module's entry points, returned by its one exported function
/// `KveCadExchangeModule` (`ExchangeModuleEntry`).
struct ExchangeModule
{
    int version;
    /// Writes `features` with the driver into `path`; `options` are the
    /// driver's creation options.
    ExchangeResult (*write)(const char* driver, const std::string& path, const std::vector<std::string>& options,
                            const std::string& layerName, const std::vector<ExchangeOutFeature>& features,
                            std::string& detail);
    /// Reads every feature with a geometry of the file through the driver.
    ExchangeResult (*read)(const char* driver, const std::string& path, std::vector<ExchangeInFeature>& features,
                           std::string& detail);
};

using ExchangeModuleEntry = const ExchangeModule* (*)();

/// The GDAL module, loaded on the first call; null when it cannot be
/// loaded, with the reason in `why`.
const ExchangeModule* LoadExchangeModule(std::string& why);

} // namespace Kve::TM
