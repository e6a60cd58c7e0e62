#include "suites/FrameBuild.h"

const char* const VersionNumber = "V6.0.3";
const char* const gBuildDate = "Feb 27 2014";
const char* const gBuildTime = "11:06:54";
const bool isFrameSoftwareBetaBuild = false;
