/*
 * Runs the feature's save or load operator on the message's node; without a node the success flag
 * stays as it was.
 */
#include "fileops/MsgFileStream.h"

#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/XmlNode.h"

bool streamThroughMsg(CFrameMsg& msg, CFileOpsSaveLoadXmlIF& feature, bool save) {
    XMLNode* node = msg.getXmlNode();
    if (node == nullptr)
        return false;
    if (save)
        *node << feature;
    else
        *node >> feature;
    msg.setOperationSuccess(true);
    return true;
}
