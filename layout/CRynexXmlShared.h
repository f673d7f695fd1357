#pragma once
// Names and small helpers shared by the layout file's reader and writer.

#include "layout/CRynexItem.h"

#include <string>

namespace LayoutXml
{

enum Mode
{
    ModeNone,
    ModeHeader,
    ModeItem,
};

constexpr const char* kRoot = "tbl_Generic";

/// Source-id slots with their stored names, in writing order.
struct SlotName
{
    int slot;
    const char* name;
};
constexpr SlotName kSlotNames[] = {
    {CRynexItem::SlotObject1, "ObjId1"},       {CRynexItem::SlotObject2, "ObjId2"},
    {CRynexItem::SlotNode1, "NodeId1"},        {CRynexItem::SlotNode2, "NodeId2"},
    {CRynexItem::SlotSystem1, "SysId1"},       {CRynexItem::SlotSystem2, "SysId2"},
    {CRynexItem::SlotObservation1, "ObsId1"},  {CRynexItem::SlotObservation2, "ObsId2"},
    {CRynexItem::SlotAdjustment1, "AdjId1"},   {CRynexItem::SlotAdjustment2, "AdjId2"},
    {CRynexItem::SlotHead, "HeadId"},          {CRynexItem::SlotStrategy, "StrategyId"},
    {CRynexItem::SlotTideSource, "SourceId"},  {CRynexItem::SlotAnchor, "AnchorId"},
    {CRynexItem::SlotMonitor, "MonitorId"},
};

/// The part of a path after its last separator ('/' or '\\').
std::string FileNameOf(const std::string& path);
/// A stored path with Windows separators made local.
std::string LocalPath(std::string path);
/// Whether a stored folder names a folder on disk.
bool IsExistingFolder(const std::string& stored);
/// Whether a stored folder names the folder `disk` (a path as the disk
/// names it), in any case, a trailing separator aside.
bool IsSameFolder(const std::string& stored, const std::string& disk);

} // namespace LayoutXml
