// How many of each thing the frame has. Every unit that sizes a table or
// bounds an index by one of these counts uses the name here.
#pragma once

#include "ids/PhysicalMEId.h"

// Suites 0 and 1.
constexpr int kNumSuites = 2;
// A suite's logical M/Es ME1, ME2, ME3, PGM and ME4 (logical M/Es 0 to 4).
constexpr int kNumSuiteMEs = 5;
// Those five and the external DPM (logical M/E 10), by M/E position.
constexpr int kNumSuiteMEsAndEDPM = kNumSuiteMEs + 1;
// Every M/E feature of the frame has a mutex of its own: the field task
// takes them all, suite 0's then suite 1's.
constexpr int kNumMEMutexes = kNumSuites * kNumSuiteMEsAndEDPM;
// The M/E slots of the frame.
constexpr int kNumPhysicalMEs = kNumPhysicalMEIds;
// Keyers and backgrounds of one M/E.
constexpr int kNumKeyersPerME = 6;
constexpr int kNumBkgdsPerME = 6;
// An M/E's partitions, primary and secondary.
constexpr int kNumPartitionsPerME = 2;
// An M/E's complex wipe generators.
constexpr int kNumComplexWipesPerME = 4;
// A suite's background generators.
constexpr int kNumBkgdGens = 2;
// A suite's control surfaces.
constexpr int kNumSurfaces = 2;
// The image store's outputs.
constexpr int kNumImageStoreOutputs = 20;
// Aux buses, without the image store's two.
constexpr int kNumAuxBuses = 96;
// The mapped outputs 1 to 100.
constexpr int kNumMappedOutputs = 100;
// The crosspoints, one per output BNC.
constexpr int kNumXpts = 288;
// The chassis' logical board slots 0 to 24.
constexpr int kNumBoardSlots = 25;
// Input and output boards.
constexpr int kNumInputBoards = 5;
constexpr int kNumOutputBoards = 4;
