// The suites' enumerations, for headers that only pass them on.
#pragma once

enum eAcqisitionListSelector : int;
enum eSuiteAssignEventStatus : int;
