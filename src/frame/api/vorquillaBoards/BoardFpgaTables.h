// The FPGA information of every board kind: which FPGAs a board holds and
// the configuration file each one loads.
#pragma once

struct FPGAInfoType;

// Controller, by board version: 0 X1, 1 X2.
extern const FPGAInfoType CP_FPGAInfo[2];
// Dual M/E board, by board version 0 and 1.
extern const FPGAInfoType DualMEBoard_FPGAInfo[2];
extern const FPGAInfoType ME90Board_FPGAInfo;
extern const FPGAInfoType VideoInputBoard_FPGAInfo;
extern const FPGAInfoType VideoOutputBoard_FPGAInfo;
extern const FPGAInfoType ModularIOBoard_FPGAInfo;
extern const FPGAInfoType MultiViewerBoard_FPGAInfo;
// The image store board's FPGAs belong to the image store; none here.
extern const FPGAInfoType ImageStoreBoard_FPGAInfo;

// The file names of each kind, in file-index order.
extern const char* const kControllerFilesX1[2];
extern const char* const kControllerFilesX2[2];
extern const char* const kDualMEFiles[9];
extern const char* const kME90Files[3];
extern const char* const kVideoOutputFiles[3];
extern const char* const kModularIOFiles[3];
extern const char* const kHADOnlyFiles[1];
