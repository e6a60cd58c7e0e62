// What the generator-block tests share: a document to write and read, a
// copy/swap request, and a block bound to cells of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "emem/KfStorage.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/XmlNode.h"

namespace generator_test_doc {

struct Doc {
    Doc() {
        std::ostringstream messages;
        EXPECT_TRUE(doc.createDocument("Root", messages));
        EXPECT_TRUE(doc.getRootNode(root));
    }
    // Saves write the working values; loads fill the copy/swap register.
    void forSave() { doc.getRegisterParamInfo().setUseCWB(true); }
    void forLoad(const CKfCellID& cell = CKfCellID::mCopySwapReg) {
        doc.getRegisterParamInfo().setUseCWB(false);
        doc.getRegisterParamInfo().setRegisterNumber(cell);
    }
    CXmlDoc doc;
    XMLNode root{doc};
};

// A request of a type, side, options and wipe information word.
inline CopySwapInfo request(short type, eCopySwapEntity entity, uint16_t options = 0,
                            uint16_t info = 0) {
    CopySwapInfo r(entity);
    r.setOpAction(static_cast<uint16_t>(type));
    r.setKind(options);
    r.setSide(info);
    return r;
}

// A block outside a sublevel takes cells of its own.
template <class B>
struct Bound {
    template <class... A>
    explicit Bound(A&&... args)
        : storage(std::make_unique<CEMemSublevelStorage>()), b(std::forward<A>(args)...) {
        bindOwnStorage(*storage, [this](CKfLearnSubOp& op) { b.learnRegister(op); });
    }
    std::unique_ptr<CEMemSublevelStorage> storage;
    B b;
};

}  // namespace generator_test_doc
