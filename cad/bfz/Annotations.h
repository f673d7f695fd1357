#pragma once
// Annotation lists: numbered notes with a name, a description and linked
// files, kept as JSON in the text attribute "info" of a CAD object:
//
//   {"Annotations": [{"ID": 1 or "1", "Name": "...", "Description": "...",
//                     "LinkedFiles": ["...", ...]}, ...]}
//
// "ID", "Name" and "Description" are required; "LinkedFiles" is optional.
// A list that cannot be read in full is read as empty.

#include <cstdint>
#include <string>
#include <vector>

#include "cad/model/Primitive.h"

namespace Kve::Annotations
{
struct sAnnotationInfo {
    explicit sAnnotationInfo(std::int32_t id_) : id(id_) {}
    virtual ~sAnnotationInfo() = default;
    sAnnotationInfo(const sAnnotationInfo&) = default;
    sAnnotationInfo& operator=(const sAnnotationInfo&) = default;

    std::string name;
    std::string description;
    std::vector<std::string> linked_files;
    std::int32_t id;
};

/// Never throws for bad content: any failure gives an empty list.
std::vector<sAnnotationInfo> read_annotations(const std::string& json);
/// The list in the object's "info" text.
std::vector<sAnnotationInfo> read_annotations(const Kve::cad::primitive& object);
} // namespace Kve::Annotations
