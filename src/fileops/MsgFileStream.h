// A feature's file section carried by a frame message: written into or read
// from the message's document node.
#pragma once

class CFrameMsg;
class CFileOpsSaveLoadXmlIF;

// Saves (or loads) feature through msg's document node and marks the
// operation done; false, with nothing done, when the message has no node.
bool streamThroughMsg(CFrameMsg& msg, CFileOpsSaveLoadXmlIF& feature, bool save);
