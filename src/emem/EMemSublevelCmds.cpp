/*
 * Turns each command's virtual execute or doTick into a call on the sublevel it is given and
 * passes the command itself along, so that the handler reads its parameters from the fields. The
 * add, modify and clipboard commands also store the handler's return value for getResult; the
 * others report the base's 0.
 */
#include "emem/EMemSublevelCmds.h"

#include "emem/EMemSublevel.h"

void CEMemSublevelInterpolateCmd::execute(CEMemSublevel& s) {
    s.interpolate(*this);
}
void CEMemSublevelInterpolateCmd::doTick(CEMemSublevel& s) {
    s.interpolateTick(*this);
}
void CEMemSublevelLearnRegCmd::execute(CEMemSublevel& s) {
    s.learnRegister(*this);
}
void CEMemSublevelRecallRegCmd::execute(CEMemSublevel& s) {
    s.recallRegister(*this);
}
void CEMemSublevelRecallRegCmd::doTick(CEMemSublevel& s) {
    s.recallRegisterTick(*this);
}
void CEMemSublevelUndoRegCmd::execute(CEMemSublevel& s) {
    s.undoRegister(*this);
}
void CEMemSublevelUndoCWBCmd::execute(CEMemSublevel& s) {
    s.undoCWB(*this);
}
void CEMemSublevelClrWBCmd::execute(CEMemSublevel& s) {
    s.clearWorkBuffer(*this);
}
void CEMemSublevelClrWBCmd::doTick(CEMemSublevel& s) {
    s.clearWBTick(*this);
}
void CEMemSublevelAddKfCmd::execute(CEMemSublevel& s) {
    // Each run overwrites the last outcome, so getResult must be read before the command is used
    // again.
    mResult = s.addKf(*this);
}
void CEMemSublevelModKfCmd::execute(CEMemSublevel& s) {
    mResult = s.modifyKf(*this);
}
void CEMemSublevelDelKfCmd::execute(CEMemSublevel& s) {
    s.deleteKf(*this);
}
void CEMemSublevelDelAllKfsCmd::execute(CEMemSublevel& s) {
    s.deleteAllKfs(*this);
}
void CEMemSublevelClipboardCmd::execute(CEMemSublevel& s) {
    mResult = s.doClipboardOp(*this);
}
