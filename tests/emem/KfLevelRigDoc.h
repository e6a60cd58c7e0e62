// A register-file document addressing one register keyframe, for the
// tests of the register-file sections.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/KfCellID.h"

struct CRigDoc {
    // Shorthand for a whole register, addressed as its cell 0.
    explicit CRigDoc(uint16_t reg, const std::string& text = "", const char* rootName = "Regs")
        : CRigDoc(CKfCellID(reg, 0), text, rootName) {}
    explicit CRigDoc(const CKfCellID& cell, const std::string& text = "",
                     const char* rootName = "Regs") {
        // Empty text creates a new document with rootName as its root; other text is parsed and
        // rootName goes unused. The checks are EXPECT because gtest's ASSERT macros cannot return
        // from a constructor.
        std::ostringstream messages;
        if (text.empty())
            EXPECT_TRUE(doc.createDocument(rootName, messages));
        else
            EXPECT_TRUE(doc.parseDocument(text, messages)) << text;
        EXPECT_TRUE(doc.getRootNode(root));
        doc.getRegisterParamInfo().setRegisterNumber(cell);
    }
    std::string printed() const {
        std::ostringstream out;
        root.print(out);
        return out.str();
    }
    // Must stay declared before root, which is constructed from it and destroyed first.
    CXmlDoc doc;
    XMLNode root{doc};
};
