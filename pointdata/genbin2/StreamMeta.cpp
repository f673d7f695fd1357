/*
 * Keeps one JSON value per stream key in an ordered map and moves it to and from an archive.
 * Writing follows key order and turns each value into JSON text without indentation; reading
 * parses each text and replaces a value already held under the same key.
 */
#include "pointdata/genbin2/StreamMeta.h"

#include "core/IArchive.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <stdexcept>

namespace Kve::GenBin2
{

namespace
{

std::string CompactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool ParseJson(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The parser's messages are dropped; callers learn only whether the text was valid.
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

} // namespace

Json::Value& StreamMeta::at(const StreamKey& key)
{
    auto it = values_.find(key);
    if (it == values_.end())
        throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

const Json::Value* StreamMeta::Find(const StreamKey& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void StreamMeta::serialize_to(IArchive& archive, unsigned) const
{
    archive.WriteInt32(0);
    // The count is 16 bits wide; a file holds at most 256 streams anyway.
    const std::size_t n = std::min<std::size_t>(values_.size(), 0xFFFF);
    archive.WriteUInt16(static_cast<std::uint16_t>(n));
    std::size_t written = 0;
    for (const auto& [key, value] : values_)
    {
        // The count is already written, so exactly n entries may follow. The comparison uses the
        // value before the increment: with n = 3, three entries go out and a fourth turn stops.
        if (written++ == n)
            break;
        archive.WriteUInt32(key.part1).WriteUInt32(key.part2).WriteUInt32(key.part3);
        archive.WriteString(CompactJson(value));
    }
}

void StreamMeta::serialize_from(IArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    std::uint16_t n = 0;
    archive.ReadUInt16(n);
    for (std::uint16_t i = 0; i < n; ++i)
    {
        StreamKey key;
        archive.ReadUInt32(key.part1);
        archive.ReadUInt32(key.part2);
        archive.ReadUInt32(key.part3);
        // The text is read in full before it is parsed, so a bad entry can be skipped and the next
        // key still starts at the right place.
        std::string text;
        archive.ReadString(text);
        Json::Value value;
        if (ParseJson(text, value))
            values_[key] = std::move(value);
    }
}

} // namespace Kve::GenBin2
