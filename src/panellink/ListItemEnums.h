// Value types the list records carry. The list records are the lowest
// units that name them, so they are numbered here; the features, boards and
// configuration that give them their meaning include this header.
#pragma once

enum eSourceKeyType : int {
    kSourceNone = 0,
    kSourceChroma = 1,
    kSourceLum = 2,
};

enum eSourceInput : int {
    kSrcInputRouter = 0,
    kSrcInputMachine = 1,
    kSrcInputMEOutput = 2,
    kSrcInputDirect = 3,
    kSrcInputDVE = 4,
    kSrcInputExtDevice = 5,
    kSrcInputEDPMOutput = 6,
    kSrcInputCamera = 9,
    kSrcInputLast = 9,
};

enum eMachineControl : int {
    kMachineControlNone = 0,
    kMachineControlVTR = 1,
    kMachineControlSolvex = 2,
    kMachineControlDDR = 3,
    kMachineControlImageStoreInput = 4,
    kMachineControlImageStoreOutput = 5,
    kMachineControlCharGen = 6,
    kMachineControlLast = 6,
};

enum eKeyChainID : int {
    kKeyChainNone = 0,
    kKeyChain1 = 1,
    kKeyChainLast = 15,
    kNumKeyChainIDs = 16,
};

enum eBkdChainID : int {
    kBkdChainNone = 0,
    kBkdChain1 = 1,
    kBkdChain2 = 2,
    kNumBkdChainIDs = 3,
};

// Line standard: 0 525, 1 625, 2 720, 3 1080; -1 not recognised.
enum eRefType : int {
    kRefTypeUnknown = -1,
    kRefType525 = 0,
    kRefType625 = 1,
    kRefType720 = 2,
    kRefType1080 = 3,
};

// Logical sources as the panels select them.
enum eAliasID : int {
    kAliasLastProfileSource = 700,
    kAliasFirstFixed = 701,
    kAliasLastFixed = 809,
};

enum eEfxSendInternalBusType : int {
    kEfxSendInternalBusNone = 0,
    kEfxSendInternalBus1 = 1,
    kEfxSendInternalBus16 = 16,
    kEfxSendInternalBusInvalid = 17,
};

// The state of a physical resource in the system state's lists.
enum ePhysicalResourceState : int {
    kBoardIsUnknown = 0,
    kBoardNotPresent = 1,
    kBoardIsController = 3,
    kBoardIsME = 4,
    kBoardIsIOX = 5,
    kBoardIsEDPM = 6,
    kBoardIsInput = 7,
    kBoardIsOutput = 8,
    kBoardIsModular = 9,
    kBoardIsMultiviewer = 10,
    kBoardIsImageStore = 11,
};
