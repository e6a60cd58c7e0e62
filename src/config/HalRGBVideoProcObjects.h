// The correction a bus or an output carries, as the HAL reads it.
#pragma once

class IHalRGBColorCorrectorParams;
class IHalVideoProcParams;

class IHalRGBVideoProcObjects {
public:
    virtual ~IHalRGBVideoProcObjects() = default;
    virtual const IHalVideoProcParams* hcVideoProc() const = 0;
    virtual const IHalRGBColorCorrectorParams* hcRGBColorCorrector() const = 0;
};
