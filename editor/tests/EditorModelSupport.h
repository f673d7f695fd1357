/*
 * Keeps a layout and the data that goes with it in memory, so that tests can set up a case in a
 * few calls. The functions for systems, nodes, observations and objects append rows to the
 * template database, while AddParent puts items into the layout. Document() hands out pointers to
 * these members, so pages and models work on the same data that a test fills and inspects. The
 * struct must therefore stay in place and outlive the documents taken from it.
 */
#pragma once
// A layout being edited with its template database, defaults and settings,
// as the editor's pages see them.

#include "editor/EditorDocument.h"
#include "editor/EditorSettings.h"
#include "editor/TemplateDatabase.h"
#include "layout/CRynexDefaultProperty.h"
#include "layout/CRynexXml.h"
#include "surveydb/FixedText.h"

#include <cstring>
#include <memory>
#include <string>

struct EditedLayout
{
    CRynexXml layout;
    TemplateDatabase database;
    CRynexDefaultProperty defaults;
    EditorSettings settings;
    std::vector<std::string> fonts{"Arial", "@Arial Unicode", "Lucida Console"};

    explicit EditedLayout(int kind) { layout.header.kind = kind; }

    EditorDocument Document()
    {
        EditorDocument document;
        document.layout = &layout;
        document.database = &database;
        document.defaults = &defaults;
        document.settings = &settings;
        document.fontNames = &fonts;
        document.datumNames = {"WGS 84", "", "LAT"};
        return document;
    }

    void AddSystem(std::int32_t id, std::int32_t type, const char* name)
    {
        // Zeroed first, so fields that are not set below read as 0.
        sSysDef system{};
        system.nSystemId = id;
        system.nSystemType = type;
        CopyFixedText(system.szName, name);
        database.systems.Append(system);
    }
    void AddNode(std::int32_t id, std::int32_t type, std::int32_t objectId, const char* name)
    {
        sNodeDef node{};
        node.nNodeId = id;
        node.nNodeType = type;
        node.nObjectId = objectId;
        CopyFixedText(node.szName, name);
        database.nodes.Append(node);
    }
    void AddObservation(std::int32_t id, std::int32_t systemId, std::int32_t type, const char* name,
                        std::int32_t number = 1, std::int32_t fromNode = 0)
    {
        sObsDef observation{};
        observation.nObsId = id;
        observation.nSystemId = systemId;
        observation.nObsType = type;
        observation.nObsNumber = number;
        observation.nFromNodeId = fromNode;
        CopyFixedText(observation.szName, name);
        database.observations.Append(observation);
    }
    void AddObject(std::int32_t id, const char* name)
    {
        // The braces zero the record, which also ends the name, as the memcpy below copies no
        // terminator. The name has to be shorter than szName, for memcpy does not check the
        // length.
        sObjDef object{};
        object.nObjectId = id;
        std::memcpy(object.szName, name, std::strlen(name));
        database.objects.Append(object);
    }
    /// A top-level item with sub-items of the ids.
    CRynexItem& AddParent(int itemId, std::initializer_list<int> subIds)
    {
        auto parent = std::make_unique<CRynexItem>(itemId, &defaults);
        parent->uid = layout.NextItemUid();
        // Taken before the move, which leaves parent null. The item itself stays where it is on
        // the heap, so the reference holds as long as the layout keeps the item.
        CRynexItem& added = *parent;
        layout.AddItem(std::move(parent));
        for (const int id : subIds)
        {
            auto sub = std::make_unique<CRynexItem>(id, &defaults);
            sub->uid = layout.NextItemUid();
            layout.AddSubItem(added, std::move(sub));
        }
        return added;
    }
};
