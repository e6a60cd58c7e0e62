// The suites' enumerations, for headers that only pass them on.
#pragma once

enum eAcqisitionListSelector : int;
enum eDiskStatus : int;
enum eSuiteAssignEventStatus : int;
