// A feature with registered parameters embedded in a sublevel, bound as at
// start-up, for the registered parameter tests.
#pragma once

#include <gtest/gtest.h>

#include "emem/EMemParams.h"
#include "emem/EMemSublevel.h"

// Registers 5 and 6 hold keyframes 0 to 3 after setUp.
class RegParamFixture : public ::testing::Test {
protected:
    RegParamFixture() : mSublevel(mFeature) {}

    void bind(std::initializer_list<CEMemRegOpsIF*> params) {
        for (CEMemRegOpsIF* p : params)
            mFeature.add(*p);
        mSublevel.registerParams();
        for (uint16_t reg : {5, 6})
            for (uint8_t kf = 0; kf < 4; ++kf)
                ASSERT_EQ(mSublevel.addPage(CKfCellID(reg, kf)), 0);
    }
    static CKfLearnSubOp subOp(CKfLearnSubOp::eSubOp code, const CKfCellID& cell,
                               bool undo = false) {
        return CKfLearnSubOp(code, cell, undo, false, CKfCellID::mUnspecified);
    }
    void learn(CKfLearnSubOp::eSubOp code, const CKfCellID& cell, bool undo = false) {
        CKfLearnSubOp op = subOp(code, cell, undo);
        mSublevel.learnRegister(op);
    }

    CEMemRegParamList mFeature;
    CEMemSublevel mSublevel;
};

#include <sstream>
#include <string>

#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

// Writes parameters into a register file document and reads them back from
// its text, addressing one register keyframe (or the working values).
class RegFile {
public:
    explicit RegFile(const CKfCellID& cell, bool useCWB = false) : mCell(cell), mUseCWB(useCWB) {}

    template <class P>
    std::string write(P& p) {
        CXmlDoc doc;
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Regs", messages));
        XMLNode root(doc);
        EXPECT_TRUE(doc.getRootNode(root));
        address(doc);
        root << p;
        return doc.toString();
    }
    // text is what write gave, or the elements of a hand-made file.
    template <class P>
    void read(P& p, const std::string& text) {
        CXmlDoc doc;
        std::ostringstream messages;
        const std::string whole =
            text.find("<Regs") == std::string::npos ? "<Regs>" + text + "</Regs>" : text;
        ASSERT_TRUE(doc.parseDocument(whole, messages)) << whole;
        XMLNode root(doc);
        ASSERT_TRUE(doc.getRootNode(root));
        address(doc);
        root >> p;
    }

private:
    void address(CXmlDoc& doc) {
        doc.getRegisterParamInfo().setRegisterNumber(mCell);
        doc.getRegisterParamInfo().setUseCWB(mUseCWB);
    }
    CKfCellID mCell;
    bool mUseCWB;
};
