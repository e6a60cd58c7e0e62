// The boards' video standard enumerations, for headers that only pass them
// on.
#pragma once

enum eFrameVideoMode : int;
enum eDefinitionType : int;
