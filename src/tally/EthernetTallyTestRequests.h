// The Ethernet tally's built-in test requests: documents a console test
// or a debugger hands to a connection, which parses them as if its client
// had sent them.
#pragma once

#include <string>

namespace ETallyTestRequests {

constexpr int kCount = 17;
// The sample suite name of requests 4 and 6.
constexpr const char* kSampleSuiteName = "Suite1";

// Request n (0 to 16); request 0 for any other number.
const std::string& request(int n);

}  // namespace ETallyTestRequests
