#pragma once

// What a partition is allocated to (AppAllocation, 6081): the suite's
// resource allocator hands partitions out, the partition keeps the value.
enum eAppAllocation : short {
    kAppNormal = 0,
    kAppDpmTransition = 1,
    kAppAuxTransition = 2,
    kAppArcVideoOnlyChannel = 3,
    kAppArcVideoResizeChannel = 4,
    kAppArcDefocusOnlyChannel = 5,
    kAppArcDefocusResizeChannel = 6,
    kAppAllocationLimit = 7,
};
