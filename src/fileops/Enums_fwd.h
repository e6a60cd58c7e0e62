// The file operations' enumerations, for headers that only pass them on.
#pragma once

enum eDiskStatus : int;
