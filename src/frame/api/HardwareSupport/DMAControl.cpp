#include "frame/api/HardwareSupport/DMAControl.h"

CDMAControl::CDMAControl() : mpImpl(std::make_unique<CDMAControlImpl>()) {}

CDMAControl::~CDMAControl() = default;
