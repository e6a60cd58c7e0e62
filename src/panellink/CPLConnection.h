// One panel connection of the CPL link; the pool of connections keeps
// statistics per connection in use.
#pragma once

class CCPLConnection {
public:
    // Print and clear the statistics of every pooled connection in use.
    static void showAllStatistics();
    static void clearAllStatistics();
};
