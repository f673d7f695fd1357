/*
 * Builds the attribute catalogue from a table of names, types and children. Each row becomes a
 * heap-allocated definition that the registry owns until finalising hands it to the name map,
 * which keeps it for the rest of the program. The index list and the pointers given to callers
 * refer into those definitions, so they stay valid because nothing changes the map after
 * construction.
 */
#include "pointdata/ywd2/AttributeCatalogue.h"

#include <algorithm>
#include <stdexcept>

namespace Kve::YWD2
{

bool AttributeRegistry::RegisterAttribute(AttributeDefinition* entry)
{
    // Entries are compared by pointer, not by name; two definitions with the same name are only
    // noticed when the catalogue is finalised.
    auto it = std::find(list_.begin(), list_.end(), entry);
    const bool fresh = it == list_.end();
    if (!fresh)
        list_.erase(it);
    list_.push_back(entry);
    return fresh;
}

std::map<std::string, std::unique_ptr<AttributeDefinition>>
AttributeRegistry::FinaliseAttributeCatalogue()
{
    std::map<std::string, std::unique_ptr<AttributeDefinition>> map;
    std::vector<AttributeDefinition*> pending;
    // Emptying the list first takes the entries away from the destructor, which would otherwise
    // delete them a second time.
    pending.swap(list_);
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        const std::string name = pending[i]->attribute.name;
        if (map.count(name))
        {
            // Frees the duplicate and everything after it. The entries before it already belong to
            // the map and are freed when the exception unwinds it.
            for (std::size_t j = i; j < pending.size(); ++j)
                delete pending[j];
            throw std::runtime_error("Duplicate attribute name: " + name);
        }
        map.emplace(name, std::unique_ptr<AttributeDefinition>(pending[i]));
    }
    return map;
}

AttributeRegistry::~AttributeRegistry()
{
    // Only entries that were never finalised are still here.
    for (AttributeDefinition* e : list_)
        delete e;
}

namespace
{

struct Spec
{
    const char* name;
    std::int32_t type;
    std::vector<std::pair<const char*, std::int32_t>> children;
    // Value of every default byte: RGB8 starts as FF FF FF, the other attributes as zeros.
    unsigned char fill = 0;
};

const std::vector<Spec>& Specs()
{
    // A row's position becomes the attribute's index, so the order must match AttributeIndex.
    // Capitals sort before small letters in byte order, which puts RGB8 before RecordNumber and
    // TPU before Tide.
    static const std::vector<Spec> specs = {
        {"BeamId", AttributeUInt32, {}},
        {"BeamIndex", AttributeUInt32, {}},
        {"Classification", AttributeUInt8, {}},
        {"FileIndex", AttributeUInt32, {}},
        {"FileOffset", AttributeUInt32, {}},
        {"FootprintStatus",
         AttributeCustom,
         {{"Status", AttributeUInt32}, {"StatusEx", AttributeUInt32}}},
        {"Frequency", AttributeFloat, {}},
        {"Intensity", AttributeFloat, {}},
        {"LaunchAngle",
         AttributeCustom,
         {{"Horizontal", AttributeFloat}, {"Vertical", AttributeFloat}}},
        {"Motion",
         AttributeCustom,
         {{"Heading", AttributeFloat}, {"Pitch", AttributeFloat}, {"Roll", AttributeFloat}}},
        {"NIR", AttributeUInt16, {}},
        {"PingId", AttributeUInt32, {}},
        {"PingNumber", AttributeUInt32, {}},
        {"PositionMode", AttributeInt32, {}},
        {"PositionRaw",
         AttributeCustom,
         {{"X", AttributeDouble}, {"Y", AttributeDouble}, {"Z", AttributeDouble}}},
        {"PositionValidated",
         AttributeCustom,
         {{"X", AttributeDouble}, {"Y", AttributeDouble}, {"Z", AttributeDouble}}},
        {"Quality", AttributeUInt8, {}},
        {"RGB8",
         AttributeCustom,
         {{"Red", AttributeInt8}, {"Green", AttributeInt8}, {"Blue", AttributeInt8}},
         0xFF},
        {"RecordNumber", AttributeUInt8, {}},
        {"SoundVelocityUsedByEchoSounder", AttributeFloat, {}},
        {"SourceFileOffset", AttributeUInt32, {}},
        {"SystemId", AttributeUInt32, {}},
        {"TPU", AttributeCustom, {{"Horizontal", AttributeFloat}, {"Vertical", AttributeFloat}}},
        {"Tide", AttributeFloat, {}},
        {"Time", AttributeDouble, {}},
        {"TransducerDepth", AttributeFloat, {}},
        {"TransducerId", AttributeUInt32, {}},
        {"TransducerPosition",
         AttributeCustom,
         {{"X", AttributeDouble}, {"Y", AttributeDouble}, {"Z", AttributeDouble}}},
        {"TravelTime", AttributeFloat, {}},
    };
    return specs;
}

// Builds the catalogue before main so that every later reader finds it
// complete and unchanging.
const AttributeCatalogue& kBuiltAtStartUp = AttributeCatalogue::Get();

} // namespace

AttributeCatalogue::AttributeCatalogue()
{
    AttributeRegistry registry;
    for (const Spec& s : Specs())
    {
        auto* entry = new AttributeDefinition;
        std::vector<Attribute> children;
        for (const auto& [name, type] : s.children)
            children.emplace_back(name, type);
        // The number of entries registered so far, taken before this one is added, so the first
        // row gets 0.
        const auto index = static_cast<std::int32_t>(registry.Pending().size());
        entry->attribute = Attribute(index, s.name, s.type, nullptr, std::move(children));
        // The attribute's constructor has already summed the children: Motion has three floats and
        // gets 12 bytes.
        entry->defaultBytes.assign(static_cast<std::size_t>(entry->attribute.size), s.fill);
        // Points into the definition's own buffer. Only the pointer to the definition moves later,
        // so the address holds as long as the buffer is not resized.
        entry->attribute.defaultValue = entry->defaultBytes.data();
        registry.RegisterAttribute(entry);
    }
    byName_ = registry.FinaliseAttributeCatalogue();
    byIndex_.resize(byName_.size());
    // The map runs in name order, so each entry is placed by its own index; at() throws if an
    // index falls outside the list.
    for (const auto& [name, def] : byName_)
        byIndex_.at(static_cast<std::size_t>(def->attribute.index)) = &def->attribute;
}

const AttributeCatalogue& AttributeCatalogue::Get()
{
    // A function-local static is built once on first call, whichever source file asks first during
    // start-up, and safely across threads.
    static const AttributeCatalogue catalogue;
    return catalogue;
}

const Attribute* AttributeCatalogue::Find(const std::string& name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second->attribute;
}

std::vector<std::string> AttributeCatalogue::Names() const
{
    std::vector<std::string> out;
    for (const auto& [name, def] : byName_)
        out.push_back(name);
    return out;
}

} // namespace Kve::YWD2
