// A small XML document for the keyer unit tests: a root to save into, and
// the printed text of what was saved.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/XmlNode.h"

struct CKeyerTestDoc {
    explicit CKeyerTestDoc(const std::string& text = "") {
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument("Root", messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
    }
    std::string text() const { return doc.toString(); }
    CXmlDoc doc;
    XMLNode root{doc};
};
