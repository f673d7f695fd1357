#pragma once
// The template database of the editor: the survey database whose
// definition lists (systems, nodes, objects, observations, computations,
// anchors, monitoring and tide settings) feed the pages' choice lists.

#include "surveydb/AllDatabaseLists.h"

#include <string>

struct TemplateDatabase : AllDatabaseLists
{
    /// Empties every list, so that nothing of an earlier database is left
    /// behind when another is read.
    void Clear();
    /// Reads the database read-only. False when it cannot be read (the
    /// lists keep what the reader left in them).
    bool Load(const std::string& path);
};
