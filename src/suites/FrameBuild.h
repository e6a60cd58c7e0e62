// The frame software's build identity, as the system state shows it to the
// panels and the start-up banner prints it.
#pragma once

extern const char* const VersionNumber;
extern const char* const gBuildDate;
extern const char* const gBuildTime;
extern const bool isFrameSoftwareBetaBuild;
