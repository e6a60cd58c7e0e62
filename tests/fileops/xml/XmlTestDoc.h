// A document for the tests of the XML records: a fresh one with an "Emem"
// root, or one parsed from a text, and its root node; and a file's section
// written as text and read back.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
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

// A file's text parsed; its root, the file's namespace taken off, handed to use.
template <class Use>
void withFileRoot(const std::string& text, Use use) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument(text, messages)) << messages.str();
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    root.extractFileNamespace();
    use(root);
}

// A part's section written into a fresh file of the type, as text.
inline std::string sectionText(CFileOpsSaveLoadXmlIF& part, eFileTypes type) {
    CXmlDoc doc;
    FileHeaderInfoXML header(type, doc, true);
    header.getRootNode() << part;
    return doc.toString();
}

// A part's section read back from such a text.
inline void loadSection(CFileOpsSaveLoadXmlIF& part, const std::string& text) {
    withFileRoot(text, [&](XMLNode& root) { root >> part; });
}

}  // namespace xmltest
