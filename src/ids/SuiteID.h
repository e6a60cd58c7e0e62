// Suite numbers and control surfaces as the wire, the files and the panels'
// texts use them.
#pragma once

enum SuiteIDType : int {
    kSuite1 = 0,
    kSuite2 = 1,
    kBothSuites = 2,  // status texts for the panels of both suites
    kSystemSuite = 3,
    kNoResourceSuite = 4,
};

// The control surfaces of a suite ("A" and "B").
enum CtrlSurfaceIndex : int {
    kSurfaceA = 0,
    kSurfaceB = 1,
};
