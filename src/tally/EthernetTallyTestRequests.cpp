/*
 * Builds a fixed table of XML request documents on first use and hands them out by number. Small
 * helpers wrap a body in its root element and fill in the authentication and subscription forms,
 * and build puts the results in their slots. The slot numbers are what callers pass to request, so
 * reordering the table changes what each number means.
 */
#include "tally/EthernetTallyTestRequests.h"

#include <array>

namespace {

// The body goes in as it is, without escaping, so callers must pass well-formed XML.
std::string etp(const std::string& body) {
    return "<ETP>" + body + "</ETP>";
}

std::string authentication(bool withSuite) {
    return etp(
        "<Authentication-Request><Protocol>TM Ethernet Tally</Protocol>"
        "<ProtocolVersion>1.0</ProtocolVersion><AppName>Test Tally Receiver</AppName>"
        "<AppVersion>0.11</AppVersion>" +
        std::string(withSuite ? "<Suite>All</Suite>" : "") + "</Authentication-Request>");
}

std::string subscription(const char* method, const std::string& text) {
    // A null method gives a Suite element without the Method attribute, as request 2 uses it.
    const std::string open =
        method ? std::string("<Suite Method=\"") + method + "\">" : std::string("<Suite>");
    return etp("<TallySubscription-Request>" + open + text +
               "</Suite></TallySubscription-Request>");
}

std::array<std::string, ETallyTestRequests::kCount> build() {
    using ETallyTestRequests::kSampleSuiteName;
    std::array<std::string, ETallyTestRequests::kCount> r;
    r[0] = authentication(true);
    r[1] = authentication(false);
    r[2] = subscription(nullptr, "All");
    r[3] = subscription("Replace", "None");
    r[4] = subscription("Add", kSampleSuiteName);
    r[5] = subscription("Add", "Suite2");
    r[6] = subscription("Replace", kSampleSuiteName);
    r[7] = subscription("Replace", "Suite2");
    const char* const empty[] = {"Configuration-Request",    "EngineeringSourceMap-Request",
                                 "LogicalSourceMap-Request", "VPEOutputMap-Request",
                                 "VPEInputMap-Request",      "OutputTallyMap-Request",
                                 "Heartbeat-Request"};
    // Fills slots 8 to 14 with one empty element each; slot 14 becomes
    // "<ETP><Heartbeat-Request/></ETP>".
    for (int i = 0; i < 7; ++i)
        r[static_cast<std::size_t>(8 + i)] = etp(std::string("<") + empty[i] + "/>");
    // This and the next one have an ECP root, so they are written out whole instead of going
    // through etp. Some entries here lack a Name or an ID.
    r[15] =
        "<ECP><EngSrcMap-Set><EngSrc ID=\"2\" Name=\"ECPSrc2\"/><EngSrc ID=\"7\"/>"
        "<EngSrc ID=\"1\" Name=\"ECPSrc1\"/><EngSrc ID=\"10\" Name=\"ECPSrc10\"/>"
        "<EngSrc Name=\"ECP Src8\"/><EngSrc ID=\"5\" Name=\"ECP Src5\"/></EngSrcMap-Set></ECP>";
    r[16] =
        "<ECP><LogicalSrcMap-Set Suite=\"1\">"
        "<LogSrc ID=\"1\"><Name>ECP-LSrc1</Name><Panel>PECPSrc1</Panel><OLED>PSrc1</OLED>"
        "<Menu>ECP Menu Src 1</Menu></LogSrc>"
        "<LogSrc ID=\"5\"><Name>ECP-LSrc5</Name><Panel>PECPSrc5Five5Five</Panel>"
        "<OLED>PSrc5Five5Five</OLED>"
        "<Menu>ECP Menu Src 5Five5Five5Five5Five5Five5Five5Five5Five</Menu></LogSrc>"
        "</LogicalSrcMap-Set></ECP>";
    return r;
}

}  // namespace

namespace ETallyTestRequests {

const std::string& request(int n) {
    // Built once, on the first call, and kept until the program ends, so the returned references
    // stay valid. Numbers such as -1 and 17 fall back to slot 0.
    static const std::array<std::string, kCount> requests = build();
    return requests[n >= 0 && n < kCount ? static_cast<std::size_t>(n) : 0];
}

}  // namespace ETallyTestRequests
