#include "editor/TemplateDatabase.h"

void TemplateDatabase::Clear()
{
    header.RemoveAll();
    history.Clear();
    systems.RemoveAll();
    objects.RemoveAll();
    observations.RemoveAll();
    nodes.RemoveAll();
    computations.RemoveAll();
    anchors.RemoveAll();
    monitors.RemoveAll();
    tides.Clear();
}

bool TemplateDatabase::Load(const std::string& path)
{
    Clear();
    CKVEDatabase database;
    return database.Load(path, false, 0, &header, &history, &systems, &objects, &observations, &nodes, Definitions(), 0);
}
