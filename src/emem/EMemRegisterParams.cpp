#include "emem/EMemRegisterParams.h"

CEMemLevelRegParams::CEMemLevelRegParams()
    : mSeqNextRegister(0, kNoRegister, 0, kNoRegister),
      mSeqDelay(0, kCPLWritable, 0.0f, kSeqDelayMin, kSeqDelayMax),
      mEffDisOn(0, false, "Efx_Disolve_On"),
      mDissolveRate(kPidDissolveRate, kCPLWritable, kDissolveRateDefault, kDissolveRateMin,
                    kDissolveRateMax),
      mForcedDurScaler(0, kCPLReadOnly, 1.0f, kForcedDurScalerMin, kForcedDurScalerMax,
                       "Forced_Dur_Scaler") {
    mSeqNextRegister.getTag() = "Seq_Next_Register";
    mSeqDelay.getTag() = "Seq_Delay";
    mDissolveRate.getTag() = "Disolve_Rate";
}
