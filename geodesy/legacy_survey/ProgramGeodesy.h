#pragma once
// What every program installs at start: the older datum classes reach the
// geodesy library through its counted start-up, and the survey database
// upgrade adds an older database's geodesy as WKT.

void InstallProgramGeodesy();
