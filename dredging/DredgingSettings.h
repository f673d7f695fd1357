/*
 * Holds the dredging set-up as plain copyable classes in which the member initialisers are the
 * defaults. Most Reset functions assign a freshly built object, so a new field with an initialiser
 * is reset without further code. Inequality is the negation of equality throughout. The hoist
 * settings keep their two providers private and hand them out by id, while the dumping settings
 * own their material by value, so a copy of the settings carries its own material.
 */
#pragma once
// The parts of the dredging set-up: design, production, emergency-hoist
// providers, dumping with its material, and a further value. They are plain
// values that are reset, copied, compared and transported; the system gives
// the production, provider, material and dumping values no further meaning.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Kve::Dredging {

// The numbers are fixed explicitly and the design keeps its type as a plain 32-bit integer, so a
// stored value need not be one of these four.
enum DesignType : std::int32_t
{
    ManualDepth = 0,
    LayeredGrid = 1,
    TerrainProject = 2,
    BfzGrid = 3
};

class CDredgingDesign
{
public:
    CDredgingDesign() = default;
    // Declaring the destructor and the copy operations leaves the class without move operations,
    // so assigning a temporary, as Reset does, copies the strings.
    virtual ~CDredgingDesign() = default;
    CDredgingDesign(const CDredgingDesign&) = default;
    CDredgingDesign& operator=(const CDredgingDesign&) = default;
    bool operator==(const CDredgingDesign& other) const;
    bool operator!=(const CDredgingDesign& other) const { return !(*this == other); }
    void Reset() { *this = CDredgingDesign{}; }

    std::int32_t type = ManualDepth;
    std::string fileName;
    std::int32_t layerIndex = 0;
    std::string layerName;
    double manualDepth = 0.0;
    // Both tolerances are distances from the design height: with height 5.0, 0.2 above and 0.3
    // below, measured heights from 4.7 to 5.2 are on target.
    double toleranceAbove = 0.0;
    double toleranceBelow = 0.0;
    // Nonzero keeps a grid's design height from going below manualDepth: a grid mean of -7.0 with
    // manualDepth -6.0 gives -6.0.
    std::int32_t manualDepthIsMinimum = 0;
};

class CDredgingProductionSettings
{
public:
    CDredgingProductionSettings() = default;
    virtual ~CDredgingProductionSettings() = default;
    CDredgingProductionSettings(const CDredgingProductionSettings&) = default;
    CDredgingProductionSettings& operator=(const CDredgingProductionSettings&) = default;
    bool operator==(const CDredgingProductionSettings& other) const;
    bool operator!=(const CDredgingProductionSettings& other) const { return !(*this == other); }
    void Reset() { *this = CDredgingProductionSettings{}; }

    std::int32_t integer1 = 1;
    std::int32_t integer2 = 1;
    double real1 = 1.02;
    std::int32_t integer3 = 1;
    std::int32_t choice = 0;
    // The parentheses matter: they give ten zeros, whereas braces around 10 and 0.0 would give a
    // table of two entries.
    std::vector<double> table = std::vector<double>(10, 0.0);
    std::int32_t integer4 = 0;
    double real2 = 0.0;
    std::int32_t integer5 = 0;
    double real3 = 2.0;
};

class CDredgingEMHoistProviderSettings
{
public:
    // Being explicit, it stops a bare number from turning into a provider full of defaults, for
    // instance when passed to SetProvider.
    explicit CDredgingEMHoistProviderSettings(std::int32_t slotId = 1) : id(slotId) {}
    virtual ~CDredgingEMHoistProviderSettings() = default;
    CDredgingEMHoistProviderSettings(const CDredgingEMHoistProviderSettings&) = default;
    CDredgingEMHoistProviderSettings& operator=(const CDredgingEMHoistProviderSettings&) = default;
    /// Compares id, name, integer1, real1, pair and integer2; not enabled and integer3.
    bool operator==(const CDredgingEMHoistProviderSettings& other) const;
    bool operator!=(const CDredgingEMHoistProviderSettings& other) const { return !(*this == other); }
    // The id is passed on because the default argument is 1; without it, resetting the provider of
    // slot 2 would give it id 1.
    void Reset() { *this = CDredgingEMHoistProviderSettings{id}; }
    /// True when only real1 or integer2 differ.
    bool ChangedOnlyInValues(const CDredgingEMHoistProviderSettings& other) const;

    std::int32_t id;
    std::string name;
    std::int32_t integer1 = 0;
    double real1 = 5.0;
    std::vector<double> pair{15.0, 10.0};
    std::int32_t integer2 = 0;
    // Since equality leaves this field out, two providers that differ only here compare equal, and
    // a caller interested in the switch must compare it directly.
    std::int32_t enabled = 0;
    std::int32_t integer3 = 0;
};

/// Raised for a provider id other than 1 or 2.
class ProviderNotAvailableException : public std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};

class CDredgingEMHoistSettings
{
public:
    CDredgingEMHoistSettings() = default;
    virtual ~CDredgingEMHoistSettings() = default;
    CDredgingEMHoistSettings(const CDredgingEMHoistSettings&) = default;
    CDredgingEMHoistSettings& operator=(const CDredgingEMHoistSettings&) = default;
    bool operator==(const CDredgingEMHoistSettings& other) const;
    bool operator!=(const CDredgingEMHoistSettings& other) const { return !(*this == other); }
    void Reset();

    /// The provider of slot `id` (its id member set to `id`); throws
    /// ProviderNotAvailableException for ids other than 1 and 2.
    CDredgingEMHoistProviderSettings& GetProvider(std::int32_t id);
    /// Copies `provider` into the slot of its id; throws for ids other than 1 and 2.
    void SetProvider(const CDredgingEMHoistProviderSettings& provider);
    void GetProviders(std::vector<CDredgingEMHoistProviderSettings>& out) const;

private:
    // Each element gets its id explicitly, because default construction would give both slots id
    // 1.
    CDredgingEMHoistProviderSettings m_providers[2]{CDredgingEMHoistProviderSettings{1},
                                                    CDredgingEMHoistProviderSettings{2}};
};

class CMaterial
{
public:
    CMaterial() = default;
    explicit CMaterial(std::string materialName) : name(std::move(materialName)) {}
    virtual ~CMaterial() = default;
    CMaterial(const CMaterial&) = default;
    CMaterial& operator=(const CMaterial&) = default;
    bool operator==(const CMaterial& other) const;
    bool operator!=(const CMaterial& other) const { return !(*this == other); }
    // The name becomes "<New>" even for a material that was built with another name.
    void Reset() { *this = CMaterial{}; }

    std::string name = "<New>";
    std::int32_t integer1 = 0;
    double real1 = 1.0;
    double real2 = 1.0;
    double real3 = 0.1;
    double real4 = 1.5;
    double real5 = 1.5;
};

class CDredgingDumping
{
public:
    CDredgingDumping() = default;
    virtual ~CDredgingDumping() = default;
    CDredgingDumping(const CDredgingDumping&) = default;
    CDredgingDumping& operator=(const CDredgingDumping&) = default;
    bool operator==(const CDredgingDumping& other) const;
    bool operator!=(const CDredgingDumping& other) const { return !(*this == other); }
    void Reset() { *this = CDredgingDumping{}; }

    // Resetting the whole dumping object brings back "Undefined", while calling Reset on this
    // member alone leaves "<New>".
    CMaterial material{"Undefined"};
    std::int32_t integer1 = 0;
    double real1 = 10.0;
    double real2 = 10.0;
    std::int32_t integer2 = 0;
    std::int32_t integer3 = 0;
    std::int32_t integer4 = 0;
    std::int32_t integer5 = 0;
    double real3 = 0.0;
    double real4 = 0.0;
    // Ten entries of 1; with braces the vector would hold just the two values 10 and 1.
    std::vector<std::int32_t> flags = std::vector<std::int32_t>(10, 1);
};

class CDredgingVariousSettings
{
public:
    CDredgingVariousSettings() = default;
    virtual ~CDredgingVariousSettings() = default;
    CDredgingVariousSettings(const CDredgingVariousSettings&) = default;
    CDredgingVariousSettings& operator=(const CDredgingVariousSettings&) = default;
    bool operator==(const CDredgingVariousSettings& other) const { return value == other.value; }
    bool operator!=(const CDredgingVariousSettings& other) const { return !(*this == other); }
    void Reset() { value = 0.0; }

    double value = 0.0;
};

} // namespace Kve::Dredging
