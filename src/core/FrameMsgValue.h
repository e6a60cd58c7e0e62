// Reading a message value whose integer kind depends on the sender.
#pragma once

class CFrameMsg;

// Value 2 as an unsigned short, an unsigned long or a long, whichever it
// came as; `none` for any other kind or none at all.
long unsignedOrLongParamVal2(const CFrameMsg& msg, long none);
// The same, a short taken too.
long integerParamVal2(const CFrameMsg& msg, long none);
