#pragma once
// The 88-byte exchange record of a survey-line section: eleven doubles, no
// padding, no version and no flags.

struct SectionRecord {
    double startX = 0.0;
    double startY = 0.0;
    double startZ = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    double endZ = 0.0;
    double radius = 0.0;
    double kpStart = 0.0;
    double kpEnd = 0.0;
    double Attribute1 = 0.0;
    double Attribute2 = 0.0;
};
static_assert(sizeof(SectionRecord) == 88, "SectionRecord is an 88-byte exchange record");
