// Configuration's enumerations, for headers that only pass them on.
#pragma once

enum eAspectRatioChange : int;
