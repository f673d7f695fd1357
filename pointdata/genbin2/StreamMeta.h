#pragma once
// Per-stream metadata of a record file: one JSON value per stream key, stored
// as the payload of the stream meta record (key (1, 0, 0), type 2):
//
// | field              | type                                         |
// |--------------------|----------------------------------------------|
// | meta version       | int32, 0 (not checked when read)             |
// | number of entries M| uint16                                       |
// | M times: key       | uint32 x 3                                   |
// | M times: metadata  | uint32 length + compact JSON text            |

#include "core/ISerializable.h"
#include "pointdata/genbin2/StreamKey.h"

#include <json/value.h>

#include <map>

namespace Kve::GenBin2
{

class StreamMeta : public ISerializable
{
public:
    // Inserts a null value when absent.
    Json::Value& operator[](const StreamKey& key) { return values_[key]; }
    // std::out_of_range "invalid map<K, T> key" when absent.
    Json::Value& at(const StreamKey& key);
    const Json::Value* Find(const StreamKey& key) const;
    bool Erase(const StreamKey& key) { return values_.erase(key) > 0; }
    void Clear() { values_.clear(); }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    // Adds to what is held; entries whose text is not JSON are skipped.
    void serialize_from(IArchive& archive) override;

private:
    std::map<StreamKey, Json::Value> values_;
};

} // namespace Kve::GenBin2
