// The XML text a message saves under a root element of its own.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/XmlNode.h"

template <class Msg>
std::string savedXml(Msg& msg, const char* rootName) {
    CXmlDoc doc;
    std::ostringstream messages;
    EXPECT_TRUE(doc.createDocument(rootName, messages));
    XMLNode root(doc);
    EXPECT_TRUE(doc.getRootNode(root));
    msg.doSave(root);
    return doc.toString();
}
