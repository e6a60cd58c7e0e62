// The pinned wire body and XML text of each filled list record, taken from
// the code before its records were declared by field lists. With
// VFRAME_DUMP_PINNED set, a test prints its table rows instead of checking.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct Pinned {
    const char* name;
    const char* body;
    const char* xml;
};

inline bool dumpPinned() {
    return std::getenv("VFRAME_DUMP_PINNED") != nullptr;
}

// Checks (or, when dumping, prints) one record against its row.
template <size_t N>
void checkPinned(const Pinned (&table)[N], const char* name, const std::string& body,
                 const std::string& xml) {
    if (dumpPinned()) {
        std::string esc;
        for (char c : xml) {
            if (c == '"' || c == '\\')
                esc += '\\';
            if (c == '\n')
                esc += "\\n";
            else
                esc += c;
        }
        std::fprintf(stderr, "PINNED {\"%s\", \"%s\", \"%s\"},\n", name, body.c_str(), esc.c_str());
        return;
    }
    const Pinned* pinned = nullptr;
    for (const Pinned& p : table)
        if (std::string(p.name) == name)
            pinned = &p;
    ASSERT_NE(pinned, nullptr) << name;
    EXPECT_EQ(body, pinned->body);
    EXPECT_EQ(xml, pinned->xml);
}
