// A document for the tests of the XML records: a fresh one with an "Emem"
// root, or one parsed from a text, and its root node.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/XmlNode.h"

namespace xmltest {

struct Doc {
    explicit Doc(const std::string& text = "") {
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Emem", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::ostringstream messages;
    CXmlDoc doc;
    XMLNode root{doc};
};

}  // namespace xmltest
