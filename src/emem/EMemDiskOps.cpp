/*
 * Saves and loads E-MEM registers, levels and sublevels as sections of an XML tree through stream
 * operators. Each save opens a section tagged with the object's logical ID in hex, then lets the
 * object write its contents with doEMemSave; register and level loads look the section up by that
 * tag and hand it to doEMemLoad. Levels and sublevels need a valid device, and the eDPM wrappers
 * run the same steps under another file context.
 */
#include "emem/EMemDiskOps.h"

#include <cstdio>

#include "core/FeatureBase.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace {

// Gives lower-case hex without leading zeros, so 0x1A2B becomes 1a2b. The mask keeps 32 bits where
// long is wider, so at most 8 digits are written. Changing the format would keep saved sections
// from being found.
std::string hexTag(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%lx", value & 0xFFFFFFFFul);
    return text;
}

// A timeline copy to another M/E writes the target's identifier.
std::string saveTag(XMLNode& parent, const CEMemDiskOpsIF& obj) {
    // Only saves go through here; loads search with the object's own tag, which is the one a
    // retasked copy has written.
    CRegisterParamsSystemInfo& info = parent.getDoc().getRegisterParamInfo();
    if (info.retaskDID())
        return hexTag(info.retaskDID(obj.getLogID()));
    return obj.getLogicalIDTag();
}

bool defaultsAllowed(XMLNode& parent) {
    return gFileOpsSystemInfo.isUserFile() ||
           parent.getDoc().getRegisterParamInfo().isTimelineCopy();
}

void missingDevice(const char* what, const char* kind, const CEMemDiskOpsIF& obj) {
    std::printf("%s %s. Logical Device ID for '%s' does not exist.\n", what, kind,
                obj.getLogicalIDTag().c_str());
}

// The level and sublevel save: owner check, context check, section, contents.
void saveLevel(XMLNode& parent, CEMemFeatureDiskOpsIF& obj, const char* kind,
               eEMemFileContext context, const char* nodeType, const char* problem) {
    if (!obj.deviceIsValid()) {
        missingDevice("saving", kind, obj);
        return;
    }
    if (!obj.isInEMemFileContext(context))
        return;
    SectionHeaderXML section(parent, obj.getSection(), saveTag(parent, obj), nodeType);
    parent << section;
    // A section still empty after the write means it could not be created, so the contents are not
    // saved.
    if (section.mNode.isEmpty()) {
        std::printf("%s%s: DID %s\n", problem, obj.getSection().c_str(),
                    obj.getLogicalIDTag().c_str());
        return;
    }
    obj.doEMemSave(section.mNode);
}

void loadLevel(XMLNode& parent, CEMemFeatureLevelOps& level, const char* kind,
               eEMemFileContext context) {
    if (!level.deviceIsValid()) {
        missingDevice("loading", kind, level);
        return;
    }
    if (!level.isInEMemFileContext(context))
        return;
    // With no parent there is nothing to search, so the level is handed the empty node and decides
    // what to load.
    if (parent.isEmpty()) {
        level.doEMemLoad(parent);
        return;
    }
    SectionHeaderXML section(parent, level.getSection(), level.getLogicalIDTag(), "EL");
    parent >> section;
    level.doEMemLoad(section.mNode);
}

}  // namespace

const char* getEMemFileContextStr(eEMemFileContext context) {
    switch (context) {
        case kEMemRegisterFileContext:
            return "Register";
        case kEMemCopySwapFileContext:
            return "Copy/Swap";
        case kEMemEDPMFileContext:
            return "EDPM";
    }
    return "NotFound";
}

const char* CEMemRegOpsIF::getEMemRegStr(unsigned long reg, bool& found) {
    static const char* const kNames[] = {"kUndoReg", "kUserDefaultReg", "kClipBoardReg",
                                         "kCopySwapReg", "kLastEntry"};
    // The names cover 1000 to 1004, so 1002 gives index 2, kClipBoardReg. Other numbers give an
    // empty string and found set to false.
    found = reg >= 1000 && reg <= 1004;
    return found ? kNames[reg - 1000] : "";
}

const char* const CEMemFeatureLevelOps::SectionName = "EmemLevel";
const char* const CEMemFeatureSubLevelOps::SectionName = "EmemSublevel";

std::string CEMemDiskOpsIF::getLogicalIDTag() const {
    return hexTag(mLogicalID.getID());
}

bool CEMemFeatureDiskOpsIF::deviceIsValid() const {
    // An object without an owner counts as having no valid device, so saves and loads report it
    // and skip it.
    return mpOwner && mpOwner->getDevice().isValid();
}

void CEMemFeatureDiskOpsIF::getLogicalDeviceID(CDeviceID& did) const {
    // Without an owner the caller's ID is left as it was.
    if (mpOwner)
        did = mpOwner->getDevice();
}

XMLNode& operator<<(XMLNode& parent, CEMemRegDiskOpsIF& obj) {
    SectionHeaderXML section(parent, obj.getSection(), saveTag(parent, obj));
    parent << section;
    if (!section.mNode.isEmpty())
        obj.doEMemSave(section.mNode);
    return parent;
}

XMLNode& operator>>(XMLNode& parent, CEMemRegDiskOpsIF& obj) {
    const bool defaults = defaultsAllowed(parent);
    if (parent.isEmpty()) {
        if (defaults)
            obj.doEMemLoad(parent);
        return parent;
    }
    SectionHeaderXML section(parent, obj.getSection(), obj.getLogicalIDTag());
    parent >> section;
    // A missing section leaves the registers unchanged unless defaults are allowed; then the empty
    // node is passed on to the load.
    if (section.mNode.isEmpty() && !defaults)
        return parent;
    obj.doEMemLoad(section.mNode);
    return parent;
}

XMLNode& operator<<(XMLNode& parent, CEMemFeatureLevelOps& level) {
    saveLevel(parent, level, "CEMemFeatureLevelOps", kEMemRegisterFileContext, "EL",
              "Problem writing '");
    return parent;
}

XMLNode& operator>>(XMLNode& parent, CEMemFeatureLevelOps& level) {
    loadLevel(parent, level, "CEMemFeatureLevelOps", kEMemRegisterFileContext);
    return parent;
}

XMLNode& operator<<(XMLNode& parent, CEMemEdpmLevelWrapper& level) {
    // A wrapper around no object writes nothing, and the parent is still returned so that calls
    // can be chained.
    if (CEMemFeatureLevelOps* obj = level.getWrappedObj())
        saveLevel(parent, *obj, "CEMemEdpmLevelWrapper", kEMemEDPMFileContext, "EL",
                  "Problem writing eDPM level'");
    return parent;
}

XMLNode& operator>>(XMLNode& parent, CEMemEdpmLevelWrapper& level) {
    if (CEMemFeatureLevelOps* obj = level.getWrappedObj())
        loadLevel(parent, *obj, "CEMemEdpmLevelWrapper", kEMemEDPMFileContext);
    return parent;
}

XMLNode& operator<<(XMLNode& parent, CEMemFeatureSubLevelOps& sublevel) {
    saveLevel(parent, sublevel, "CEMemFeatureSubLevelOps", kEMemRegisterFileContext, "ESL",
              "Problem writing '");
    return parent;
}

XMLNode& operator>>(XMLNode& node, CEMemFeatureSubLevelOps& sublevel) {
    // The node is handed over as it is, without a section lookup, so the caller must pass the
    // sublevel's own node.
    if (sublevel.deviceIsValid())
        sublevel.doEMemLoad(node);
    else
        missingDevice("loading", "CEMemFeatureSubLevelOps", sublevel);
    return node;
}

XMLNode& operator<<(XMLNode& parent, CEMemEdpmSublevelWrapper& sublevel) {
    if (CEMemFeatureSubLevelOps* obj = sublevel.getWrappedObj())
        saveLevel(parent, *obj, "CEMemEdpmSublevelWrapper", kEMemEDPMFileContext, "ESL",
                  "Problem writing eDPM level'");
    return parent;
}

XMLNode& operator>>(XMLNode& node, CEMemEdpmSublevelWrapper& sublevel) {
    CEMemFeatureSubLevelOps* obj = sublevel.getWrappedObj();
    if (!obj)
        return node;
    if (!obj->deviceIsValid())
        missingDevice("loading", "CEMemEdpmSublevelWrapper", *obj);
    else if (obj->isInEMemFileContext(kEMemEDPMFileContext))
        obj->doEMemLoad(node);
    return node;
}
