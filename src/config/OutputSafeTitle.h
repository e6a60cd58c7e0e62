// The safe title overlay a mapped output draws: the overlay values of the
// preview set of what it carries, in its suite's profile.
#pragma once

#include <cstdint>

#include "frame/api/vorquillaHAL/BusServices.h"

class CMappedOutput;
class CSuiteProfile;

// False: the output draws no overlay (it carries nothing with a preview
// set of its own).
bool readOutputSafeTitle(const CMappedOutput& output, const CSuiteProfile& profile,
                         CBusServices::SafeTitleParams& t);

// Moves with every change such a reading reads: the output map
// (`CMappedOutput::settingsCount`) and the preview sets' overlays
// (`CSuitePreviewPrefs::overlayCount`); both loaded before the reading.
uint64_t outputSafeTitleMoves();
