// The in-memory conversions of old register and system configuration
// files, each checked as a whole document: the input as an old system
// wrote it, the output as today's owners read it.
#include "fileops/RegisterFileConversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"

namespace register_file_conversion_test {

namespace {

// Gives the ID in lower-case hex with no prefix and no leading zeros, the same form as the literal
// 200000a used further down. snprintf bounds the text to the buffer, so up to 15 digits fit.
std::string hexOf(const CDeviceID& did) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", did.getID());
    return text;
}

// This cast and the two after it let the tests write plain numbers while CDeviceID still receives
// distinct enum types. Its constructors are told apart by those types, so swapping a cast can
// silently build a different kind of ID.
eEMemLevel lvl(int l) {
    return static_cast<eEMemLevel>(l);
}
eLogicalMEId me(int m) {
    return static_cast<eLogicalMEId>(m);
}
eMEPartitionType part(int p) {
    return static_cast<eMEPartitionType>(p);
}
// In the sections below, the level is 1 for the ID of a sublevel and 0 for the ID of the element
// inside its keyframes.
std::string meID(int m, int l) {
    return hexOf(CDeviceID(me(m), lvl(l), static_cast<eFieldPresent>(0), part(0)));
}
std::string partitionID(int m, int p, int l) {
    return hexOf(CDeviceID(me(m), part(p), lvl(l)));
}
// The extra 0ul is what separates this from partitionID: it selects another CDeviceID constructor
// for the same M/E, partition and level.
std::string transitionID(int m, int p, int l) {
    return hexOf(CDeviceID(me(m), part(p), 0ul, lvl(l)));
}
// The M/E is fixed at 10, so an enables element has the same ID whichever M/E section holds it.
// That is why the tests can expect it to move between sections unchanged.
std::string pgmOutID(int p, int out) {
    return hexOf(CDeviceID(me(10), part(p), static_cast<eMEPGMOutputType>(out)));
}
// Serves the old SSOutput and the new ISOutput elements alike, so a still store conversion shows
// up as changed channel and output numbers within one ID layout.
std::string stillID(int channel, int output, int l) {
    return hexOf(CDeviceID(static_cast<eImageStoreChannelType>(channel),
                           static_cast<eImageStoreOutputType>(output), lvl(l)));
}
std::string keyerID(int m, int k, int l) {
    return hexOf(CDeviceID(me(m), static_cast<KeyerIDType>(k), lvl(l)));
}
// Differs from dualWipeID in nothing but the enum type of the third argument. Both pass 0 there,
// and the type alone picks the constructor.
std::string keyerWipeID(int m, int k, int l) {
    return hexOf(
        CDeviceID(me(m), static_cast<KeyerIDType>(k), static_cast<eKeyerWipeGen>(0), lvl(l)));
}
std::string dualWipeID(int m, int k, int l) {
    return hexOf(
        CDeviceID(me(m), static_cast<KeyerIDType>(k), static_cast<eDualKeyWipeID>(0), lvl(l)));
}

// Element builders in the register file layout.
// An empty element is written closed in itself, as the document writes it.
std::string el(const std::string& name, const std::string& id, const std::string& body) {
    // Names, IDs and bodies are pasted in without escaping, so callers must pass text that is
    // already valid XML. Attribute order, quotes and the self-closed form have to equal what
    // toString writes, because the tests compare whole strings.
    const std::string open = "<" + name + " ID=\"" + id + "\" nType=\"obj\"";
    return body.empty() ? open + "/>" : open + ">" + body + "</" + name + ">";
}
std::string sub(const std::string& id, const std::string& body) {
    return el("EmemSublevel", id, body);
}
std::string kf(int n, const std::string& body) {
    return el("Keyframe", std::to_string(n), body);
}
std::string param(const std::string& element, const std::string& name, const std::string& type,
                  const std::string& value) {
    return "<" + element + " name=\"" + name + "\" datatype=\"" + type + "\">" + value + "</" +
           element + ">";
}
std::string regParam(const std::string& name, const std::string& value,
                     const std::string& type = "UInt16") {
    return param("RegParam", name, type, value);
}
// No white space is put between elements, so a conversion that added or dropped any would fail the
// comparison. Both document kinds share this frame and differ in the root name.
std::string file(const std::string& root, const std::string& body) {
    return "<" + root + "><MasterEmemLevel ID=\"35000001\" nType=\"MEL\">" + body +
           "</MasterEmemLevel></" + root + ">";
}
std::string emem(const std::string& body) {
    return file("EMem", body);
}
std::string edpm(const std::string& body) {
    return file("Edpm", body);
}
// The duration is written as a whole number, 10 and not 10.000000, although its datatype is Float.
// A conversion that copies it must therefore keep the text as it stands.
std::string timing(int duration, int pause) {
    return param("param", "KeyframeDuration", "Float", std::to_string(duration)) +
           param("param", "KeyframePause", "Bool", pause ? "true" : "false");
}
std::string enables(int p, int out, const std::string& value) {
    return el("MePgmOutKeyEnables", pgmOutID(p, out), regParam("MEPgmOutKeyEnables", value));
}

// Runs the conversion over the text and gives the document back as text.
template <class Run>
std::string converted(const std::string& text, eFileTypes type, Run run) {
    // The conversion works on this document in place and the result is read from it afterwards, so
    // it is declared first and outlives the conversion object.
    CXmlDoc doc;
    std::ostringstream messages;
    // EXPECT is needed here because the ASSERT macros of GoogleTest return without a value and
    // cannot be used in a function that returns a string. After a parse failure the run therefore
    // continues, with the parser's messages in the report.
    EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
    CRegisterFileConversion conversion(doc, type);
    run(conversion);
    return doc.toString();
}

TEST(RegisterFileConversion, Version2EMemLayeredFlagsMoveIntoTheMESectionsAndKeyPriorityIsRenamed) {
    const std::string mix = el("MixEffects", meID(0, 0), "");
    const auto layered = [](const char* name) { return param("RegHdr", name, "Bool", "true"); };
    // The Other parameter checks that the rename goes by parameter name and leaves its neighbours
    // in the same list alone.
    const std::string priority =
        el("KeyPriority", "1", regParam("KeyPriority", "3") + regParam("Other", "1"));
    // The same parameter under list ID 2 keeps its old name in the expected text, so the rename is
    // bound to list 1.
    const std::string secondList = el("KeyPriority", "2", regParam("KeyPriority", "5"));
    const std::string in =
        emem(sub(meID(0, 1), kf(1, mix + priority + secondList) + kf(2, mix)) +
             sub(partitionID(0, 0, 1), kf(1, el("Partition", partitionID(0, 0, 0),
                                                layered("MEIsLayered") + enables(0, 0, "7"))) +
                                           kf(2, el("Partition", partitionID(0, 0, 0), ""))) +
             sub(partitionID(0, 1, 1),
                 kf(1, el("Partition", partitionID(0, 1, 0), layered("MEIsLayered")))));
    // Both steps act on one document and receive the same file version.
    const std::string out = converted(in, kFileTypeEmem, [](CRegisterFileConversion& c) {
        c.fixKeyPriority(2);
        c.doEmemFileConversion(2);
    });
    // Partition 0 turns MEIsLayered into MEIsLayered_Pri and partition 1 into MEIsLayered_Sec.
    // Each partition keeps its renamed flag, and the M/E section gets a copy in the keyframe of
    // the same number. Partition 0 is merged first, which gives the order Pri, enables 7, Sec.
    // Keyframe 2 stays empty, as partition 0 has nothing in it and partition 1 has no such
    // keyframe.
    const std::string expected = emem(
        sub(meID(0, 1),
            kf(1, el("MixEffects", meID(0, 0),
                     layered("MEIsLayered_Pri") + enables(0, 0, "7") + layered("MEIsLayered_Sec")) +
                      el("KeyPriority", "1",
                         regParam("CurrentKeyPriority", "3") + regParam("Other", "1")) +
                      secondList) +
                kf(2, mix)) +
        sub(partitionID(0, 0, 1), kf(1, el("Partition", partitionID(0, 0, 0),
                                           layered("MEIsLayered_Pri") + enables(0, 0, "7"))) +
                                      kf(2, el("Partition", partitionID(0, 0, 0), ""))) +
        sub(partitionID(0, 1, 1),
            kf(1, el("Partition", partitionID(0, 1, 0), layered("MEIsLayered_Sec")))));
    EXPECT_EQ(out, expected);

    // Version 3 files are today's: nothing changes.
    EXPECT_EQ(converted(in, kFileTypeEmem,
                        [](CRegisterFileConversion& c) {
                            // The input still carries the old names, so an unchanged result shows
                            // that the version argument decides, not the content found.
                            c.fixKeyPriority(3);
                            c.doEmemFileConversion(3);
                        }),
              in);
}

TEST(RegisterFileConversion, Version1EMemTransitionKeyEnablesJoinTheMESection) {
    // The Transition sublevel has a second, empty keyframe with no partner in the M/E section.
    const std::string in =
        emem(sub(meID(1, 1), kf(1, el("MixEffects", meID(1, 0), ""))) +
             sub(transitionID(1, 1, 1),
                 kf(1, el("Transition", transitionID(1, 1, 0), enables(1, 2, "3"))) + kf(2, "")));
    // The enables are copied, not moved: the Transition keeps its own. Keyframe 1 is matched by
    // number, and no keyframe 2 is created in an M/E section that already has keyframes.
    const std::string expected =
        emem(sub(meID(1, 1), kf(1, el("MixEffects", meID(1, 0), enables(1, 2, "3")))) +
             sub(transitionID(1, 1, 1),
                 kf(1, el("Transition", transitionID(1, 1, 0), enables(1, 2, "3"))) + kf(2, "")));
    EXPECT_EQ(
        converted(in, kFileTypeEmem, [](CRegisterFileConversion& c) { c.doEmemFileConversion(1); }),
        expected);
}

TEST(RegisterFileConversion, Version1EDPMKeyframesAreMadeFromOneAndBothPartitionsFillThem) {
    const std::string counts = param("param", "RegEmpty", "Bool", "false") +
                               param("param", "KeyframeCount", "UInt16", "3");
    // Both partitions get the same counts and timing and differ in their enables. The value is the
    // prefix followed by the keyframe number, so partition 0 holds 11, 12, 13 and partition 1
    // holds 21, 22, 23, which makes a mix-up visible.
    const auto transitions = [&](int p, const std::string& value) {
        std::string kfs;
        for (int k = 1; k <= 3; ++k)
            kfs += kf(k, timing(10 * k, k == 2) +
                             el("Transition", transitionID(10, p, 0),
                                enables(p, p == 0 ? 0 : 2, value + std::to_string(k))));
        return sub(transitionID(10, p, 1), counts + kfs);
    };
    const std::string in = edpm(sub(meID(10, 1), "") + transitions(0, "1") + transitions(1, "2"));
    std::string made;
    // For k = 2 the made keyframe has duration 20, pause true and the enables 12 and 22. The
    // MixEffects ID is spelled out, so this part of the check does not go through meID.
    for (int k = 1; k <= 3; ++k)
        made += kf(k, timing(10 * k, k == 2) + el("MixEffects", "200000a",
                                                  enables(0, 0, "1" + std::to_string(k)) +
                                                      enables(1, 2, "2" + std::to_string(k))));
    // The M/E sublevel was empty, so it receives the counts once, although both partitions carry
    // them, followed by the three made keyframes. The Transition sublevels stay as they were.
    const std::string expected =
        edpm(sub(meID(10, 1), counts + made) + transitions(0, "1") + transitions(1, "2"));
    EXPECT_EQ(
        converted(in, kFileTypeEdpm, [](CRegisterFileConversion& c) { c.doEdpmFileConversion(1); }),
        expected);

    // With keyframes of its own, the M/E sublevel takes the enables into them.
    const std::string own = sub(meID(10, 1), kf(1, el("MixEffects", "200000a", "")));
    // Just keyframe 1 exists here, so it takes 11 and 21. Keyframes 2 and 3 of the partitions are
    // not added, and neither counts nor timing are copied over.
    const std::string ownOut = sub(
        meID(10, 1), kf(1, el("MixEffects", "200000a", enables(0, 0, "11") + enables(1, 2, "21"))));
    EXPECT_EQ(converted(edpm(own + transitions(0, "1") + transitions(1, "2")), kFileTypeEdpm,
                        [](CRegisterFileConversion& c) { c.doEdpmFileConversion(1); }),
              edpm(ownOut + transitions(0, "1") + transitions(1, "2")));
}

TEST(RegisterFileConversion, EDPMProgramOutputKeyEnablesAreMaskedOrAdded) {
    // Keyframe 1 has two of the three expected enables and keyframe 2 has no MixEffects at all, so
    // masking, adding an entry and adding the whole element are covered together.
    const std::string in = edpm(sub(
        meID(10, 1), kf(1, el("MixEffects", "200000a", enables(0, 0, "255") + enables(1, 2, "7"))) +
                         kf(2, timing(5, 0))));
    // Values are cut to their low four bits: 255 becomes 15 and 7 stays 7. A missing entry is
    // added as 15, and a created MixEffects goes behind the timing parameters.
    const std::string expected = edpm(
        sub(meID(10, 1), kf(1, el("MixEffects", "200000a",
                                  enables(0, 0, "15") + enables(1, 2, "7") + enables(1, 3, "15"))) +
                             kf(2, timing(5, 0) + el("MixEffects", "200000a",
                                                     enables(0, 0, "15") + enables(1, 2, "15") +
                                                         enables(1, 3, "15")))));
    EXPECT_EQ(converted(in, kFileTypeEdpm,
                        [](CRegisterFileConversion& c) { c.doEdpmPgmOutConversion(); }),
              expected);
}

TEST(RegisterFileConversion, StillStoreOutputsBecomeImageStoreChannelsWithoutTheirKeyFrames) {
    const auto still = [](int channel, int output, const char* keyMode) {
        return el("SSOutput", stillID(channel, output, 0),
                  regParam("StillStoreDisplayImageID", "12") +
                      regParam("StillStoreVideoKeyMode", keyMode, "Bool"));
    };
    // Both parameters are renamed with their values kept, and ExtDevLoad is appended after them.
    // The output number in the ID is 1 whatever the old output was.
    const auto image = [](int channel, const char* keyMode) {
        return el("ISOutput", stillID(channel, 1, 0),
                  regParam("ImageStoreEMemImageID", "12") +
                      regParam("ImageStoreVideoKeyMode", keyMode, "Bool") +
                      regParam("ExtDevLoad", "true", "Bool"));
    };
    const std::string count = param("param", "KeyframeCount", "UInt16", "4");
    // Channel 2: output 2 has its second keyframe keyed, output 1 too.
    const std::string in = emem(
        sub(stillID(2, 2, 1), count + kf(1, still(2, 2, "false")) + kf(2, still(2, 2, "true")) +
                                  kf(3, still(2, 2, "false")) + kf(4, still(2, 2, "false"))) +
        sub(stillID(2, 1, 1), kf(1, still(2, 1, "true"))));
    // Old channel 2 splits in two: its output 2 becomes channel 4 and its output 1 becomes channel
    // 3. The keyed keyframe 2 is set aside as KeyRemovedFrame with its old content unconverted,
    // keyframes 3 and 4 move up to 2 and 3, and the count drops from 4 to 3. The sole keyframe of
    // output 1 is keyed as well, yet it is kept and converted.
    const std::string expected =
        emem(sub(stillID(4, 1, 1), param("param", "KeyframeCount", "UInt16", "3") +
                                       kf(1, image(4, "false")) +
                                       el("KeyRemovedFrame", "2", still(2, 2, "true")) +
                                       kf(2, image(4, "false")) + kf(3, image(4, "false"))) +
             sub(stillID(3, 1, 1), kf(1, image(3, "true"))));
    EXPECT_EQ(converted(in, kFileTypeEmem,
                        [](CRegisterFileConversion& c) { c.doEmemImageStoreConversion(); }),
              expected);
}

TEST(RegisterFileConversion, KeyerBusSources245To250MoveAndOthersStay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Each step of one in the old source is a step of two in the new: 247 gives 747 + 2 * 2 = 751.
    // The values 244 and 251 test both edges of the range, and x stands for text that is no number
    // and must pass through.
    const Case cases[] = {{"244", "244"}, {"245", "747"}, {"246", "749"},
                          {"247", "751"}, {"248", "753"}, {"249", "755"},
                          {"250", "757"}, {"251", "251"}, {"x", "x"}};
    // The same value goes into a fill and a cut parameter, so both kinds of bus source have to be
    // converted.
    const auto keyer = [](int m, const std::string& value) {
        const std::string id = keyerID(m, 3, 0);
        return sub(keyerID(m, 3, 1), kf(1, el("Keyer", id,
                                              el("KeyerBusGrp", id,
                                                 regParam("BusSourceFillFront", value) +
                                                     regParam("BusSourceCutBack", value)))));
    };
    for (const Case& c : cases) {
        // An E-MEM file's M/E 2 is converted, its external DPM keyer is not.
        const std::string in = emem(keyer(2, c.in) + keyer(10, c.in));
        EXPECT_EQ(converted(in, kFileTypeEmem,
                            [](CRegisterFileConversion& v) { v.doEmemImageStoreConversion(); }),
                  emem(keyer(2, c.out) + keyer(10, c.in)))
            << c.in;
    }
    // In an EDPM file the choice is reversed: the keyer of M/E 10 is converted and that of M/E 2
    // stays. The file type given to the constructor makes the difference, since the method called
    // is the same.
    const std::string in = edpm(keyer(2, "247") + keyer(10, "247"));
    EXPECT_EQ(converted(in, kFileTypeEdpm,
                        [](CRegisterFileConversion& v) { v.doEmemImageStoreConversion(); }),
              edpm(keyer(2, "247") + keyer(10, "751")));
}

TEST(RegisterFileConversion, KeyerWipesBecomeDualKeyerWipesAndKeyStoreSaveCutIsCleared) {
    const auto wipe = [](int m, int k) {
        return sub(keyerWipeID(m, k, 1),
                   kf(1, el("KeyerWipe", keyerWipeID(m, k, 0), regParam("Size", "4"))));
    };
    // Element name and both IDs change together, while the wipe parameters inside are carried over
    // as they are.
    const auto dual = [](int m, int k) {
        return sub(dualWipeID(m, k, 1),
                   kf(1, el("DualKeyerWipe", dualWipeID(m, k, 0), regParam("Size", "4"))));
    };
    const auto store = [](int m, int k, const char* cut) {
        const std::string id = keyerID(m, k, 0);
        return sub(keyerID(m, k, 1),
                   kf(1, el("Keyer", id, el("KeyStore", id, regParam("KeyStoreSaveCut", cut)))));
    };
    // The four store entries vary M/E and keyer separately, which shows that both count: on M/E 10
    // the setting is cleared for keyers 4 and 5 but not for 3, and keyer 5 on M/E 0 keeps its 1.
    const std::string in = edpm(wipe(10, 5) + wipe(0, 1) + store(10, 3, "1") + store(10, 4, "1") +
                                store(10, 5, "1") + store(0, 5, "1"));
    EXPECT_EQ(converted(in, kFileTypeEdpm,
                        [](CRegisterFileConversion& c) {
                            c.doEmemDualWipeConversion();
                            c.doEmemRemoveErrantKeyStoreSetting();
                        }),
              edpm(dual(10, 5) + wipe(0, 1) + store(10, 3, "1") + store(10, 4, "0") +
                   store(10, 5, "0") + store(0, 5, "1")));
}

TEST(RegisterFileConversion, ThisSystemsOldImageStoreIDsGetTheirNewName) {
    const auto output = [](int channel, const std::string& body) {
        return sub(stillID(channel, 1, 1), kf(1, el("ISOutput", stillID(channel, 1, 0), body)));
    };
    // The second output has no image ID parameter, so it must come back unchanged and without an
    // added ExtDevLoad.
    const std::string in = emem(output(10, regParam("ImageStoreDisplayImageID", "4")) +
                                output(1, regParam("ImageStoreVideoKeyMode", "true", "Bool")));
    EXPECT_EQ(
        converted(in, kFileTypeEmem,
                  [](CRegisterFileConversion& c) { c.doEmemImageStoreVorquillaConversion(); }),
        emem(output(10, regParam("ImageStoreEMemImageID", "4") +
                            regParam("ExtDevLoad", "true", "Bool")) +
             output(1, regParam("ImageStoreVideoKeyMode", "true", "Bool"))));
}

TEST(RegisterFileConversion, AcquisitionListItem163ChildrenBecomePhysicalMEs) {
    // Input and expected text come from one builder, so they can differ in nothing but the element
    // name. Item 162 and the Count beside the renamed element check that the change stays within
    // its target, and the nested Value checks that attributes and content survive the rename.
    const auto state = [](const char* name) {
        const std::string item = std::string("<") + name +
                                 " ID=\"0\" nType=\"obj\"><Value>1</Value></" + name +
                                 "><Count>2</Count>";
        return "<SysConfig><SystemCfg><SuiteAcquisitionState><Item ID=\"162\"><ME ID=\"0\" "
               "nType=\"obj\"/></Item><Item ID=\"163\">" +
               item + "</Item></SuiteAcquisitionState></SystemCfg></SysConfig>";
    };
    EXPECT_EQ(
        converted(state("AcquiredME"), kFileTypeSystemConfig,
                  [](CRegisterFileConversion& c) { c.doVorquilla5_0MEAcquitionConversion(); }),
        state("PhysicalME"));
}

}  // namespace

}  // namespace register_file_conversion_test
