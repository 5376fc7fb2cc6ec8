#pragma once

#include <cstddef>
#include <cstdint>

// The GTS motion card library as the GTS back-end calls it: card number first, then the axis
// number (1-based), axis mask (bit n = axis n+1) or coordinate-system number, then the values.
// Positions are 32-bit pulse counts, velocities pulses/ms and accelerations pulses/ms², as
// doubles. Every function returns a 16-bit signed status, 0 for success.
//
// On this machine the functions are served by the simulator in platform/gts (GtsSimControl.h
// for tests); a Windows build links the card library in its place.

// Status codes of the simulator. The back-end passes statuses up unchanged, so tests see these.
constexpr int16_t GTS_OK = 0;
// The command cannot be carried out in the axis's or card's present state: drive off, profile
// running, wrong profile mode, no velocity programmed, configuration file missing, queue full.
constexpr int16_t GTS_ERR_COMMAND = 1;
// An argument out of range: axis, mask, channel, IO type, option, a negative or non-finite value.
constexpr int16_t GTS_ERR_PARAM = 7;
// The card is not open (also every call on a card number that is not installed).
constexpr int16_t GTS_ERR_NOT_OPEN = -1;
// GT_Open: no card answers at this number.
constexpr int16_t GTS_ERR_OPEN = -2;

// Bits of the axis status word of GT_GetSts. Latched bits stay set until GT_ClrSts or GT_Reset.
constexpr uint32_t GTS_STS_MOVING = 0x00000400;            // profile running
constexpr uint32_t GTS_STS_SERVO_ON = 0x00000800;          // drive enabled
constexpr uint32_t GTS_STS_POS_SOFT_LIMIT = 0x00001000;    // latched: stopped at the positive soft limit
constexpr uint32_t GTS_STS_NEG_SOFT_LIMIT = 0x00002000;    // latched: stopped at the negative soft limit
constexpr uint32_t GTS_STS_POS_LIMIT_SWITCH = 0x00004000;  // latched: stopped by the positive limit input
constexpr uint32_t GTS_STS_NEG_LIMIT_SWITCH = 0x00008000;  // latched: stopped by the negative limit input
constexpr uint32_t GTS_STS_LATCHED = 0x0000F000;

// IO types of GT_GetDi, GT_GetDo, GT_SetDo, GT_SetDoBit.
constexpr int16_t GTS_DI_GENERAL = 4;
constexpr int16_t GTS_DO_GENERAL = 12;

// Trapezoid profile of GT_GetTrapPrm / GT_SetTrapPrm.
struct TrapProfile {
    double acc;          // pulses/ms², >= 0
    double dec;          // pulses/ms², >= 0
    double velStart;     // pulses/ms, >= 0
    int16_t smoothTime;  // 0..50
};
static_assert(sizeof(TrapProfile) == 32, "TrapProfile layout");
static_assert(offsetof(TrapProfile, acc) == 0 && offsetof(TrapProfile, dec) == 8 &&
                  offsetof(TrapProfile, velStart) == 16 && offsetof(TrapProfile, smoothTime) == 24,
              "TrapProfile layout");

// Coordinate-system profile of GT_GetCrdPrm / GT_SetCrdPrm.
struct CoordProfile {
    int16_t dimension;      // bound axes, 1..4
    int16_t axisMap[8];     // entry k: card axis k+1 is the n-th coordinate (1 = X .. 4 = A), 0 = not bound
    double maxPathVel;      // pulses/ms
    double maxPathAcc;      // pulses/ms²
    int16_t evenTime;       // ms, >= 0
    int16_t setOriginFlag;  // non-zero: `origin` is the coordinate origin in card pulses
    int32_t origin[8];
};
static_assert(sizeof(CoordProfile) == 80, "CoordProfile layout");
static_assert(offsetof(CoordProfile, dimension) == 0 && offsetof(CoordProfile, axisMap) == 2 &&
                  offsetof(CoordProfile, maxPathVel) == 24 && offsetof(CoordProfile, maxPathAcc) == 32 &&
                  offsetof(CoordProfile, evenTime) == 40 && offsetof(CoordProfile, setOriginFlag) == 42 &&
                  offsetof(CoordProfile, origin) == 44,
              "CoordProfile layout");

extern "C" {

// Card.
int16_t GT_Open(int16_t card, int16_t channel, int16_t param);
int16_t GT_Close(int16_t card);
int16_t GT_Reset(int16_t card);
int16_t GT_LoadConfig(int16_t card, const char* file);

// Drive, status, control mode, limits.
int16_t GT_AxisOn(int16_t card, int16_t axis);
int16_t GT_AxisOff(int16_t card, int16_t axis);
int16_t GT_ClrSts(int16_t card, int16_t axis, int16_t count);
int16_t GT_CtrlMode(int16_t card, int16_t axis, int16_t mode);
int16_t GT_LmtsOn(int16_t card, int16_t axis, int16_t limitType);   // 0 positive, 1 negative
int16_t GT_LmtsOff(int16_t card, int16_t axis, int16_t limitType);  // 0 positive, 1 negative
int16_t GT_SetSoftLimit(int16_t card, int16_t axis, int32_t positive, int32_t negative);
int16_t GT_GetSoftLimit(int16_t card, int16_t axis, int32_t* positive, int32_t* negative);

// Trapezoid profile and motion.
int16_t GT_PrfTrap(int16_t card, int16_t axis);
int16_t GT_GetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm);
int16_t GT_SetTrapPrm(int16_t card, int16_t axis, TrapProfile* prm);
int16_t GT_SetVel(int16_t card, int16_t axis, double vel);
int16_t GT_SetPos(int16_t card, int16_t axis, int32_t pos);
int16_t GT_Update(int16_t card, int32_t mask);
int16_t GT_Stop(int16_t card, int32_t mask, int32_t option);  // option 0 smooth, 1 immediate
int16_t GT_SetStopDec(int16_t card, int16_t axis, double smoothDec, double abruptDec);

// Positions.
int16_t GT_SetPrfPos(int16_t card, int16_t axis, int32_t pos);
int16_t GT_SetEncPos(int16_t card, int16_t axis, int32_t pos);
int16_t GT_SynchAxisPos(int16_t card, int32_t mask);
int16_t GT_ZeroPos(int16_t card, int16_t axis, int16_t count);

// Reads of `count` consecutive axes from `axis`; `clock` (may be null) receives the card time in ms.
int16_t GT_GetSts(int16_t card, int16_t axis, uint32_t* sts, int16_t count, uint32_t* clock);
int16_t GT_GetPrfPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
int16_t GT_GetPrfVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
int16_t GT_GetPrfAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
int16_t GT_GetEncPos(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
int16_t GT_GetAxisEncVel(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);
int16_t GT_GetAxisEncAcc(int16_t card, int16_t axis, double* value, int16_t count, uint32_t* clock);

// Coordinate systems (crd 1 or 2); segments are queued in FIFO 0.
int16_t GT_GetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm);
int16_t GT_SetCrdPrm(int16_t card, int16_t crd, CoordProfile* prm);
int16_t GT_LnXY(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, double velEnd,
                int16_t fifo);
int16_t GT_LnXYG0(int16_t card, int16_t crd, int32_t x, int32_t y, double vel, double acc, int16_t fifo);
int16_t GT_LnXYZ(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                 double velEnd, int16_t fifo);
int16_t GT_LnXYZG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, double vel, double acc,
                   int16_t fifo);
int16_t GT_LnXYZA(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                  double acc, double velEnd, int16_t fifo);
int16_t GT_LnXYZAG0(int16_t card, int16_t crd, int32_t x, int32_t y, int32_t z, int32_t a, double vel,
                    double acc, int16_t fifo);
int16_t GT_CrdStart(int16_t card, int16_t crd, int16_t option);
int16_t GT_CrdClear(int16_t card, int16_t crd, int16_t fifo);
int16_t GT_CrdStatus(int16_t card, int16_t crd, int16_t* run, int32_t* segment, int16_t fifo);

// Digital IO words: bit n = point n (0-based); GT_SetDoBit sets output point n = bit n.
int16_t GT_GetDi(int16_t card, int16_t type, int32_t* value);
int16_t GT_GetDo(int16_t card, int16_t type, int32_t* value);
int16_t GT_SetDo(int16_t card, int16_t type, int32_t value);
int16_t GT_SetDoBit(int16_t card, int16_t type, int16_t index, int16_t value);

// Analog channels 0..15 (`count` consecutive channels from `channel`).
int16_t GT_GetDac(int16_t card, int16_t channel, int16_t* value, int16_t count, uint32_t* clock);
int16_t GT_SetDac(int16_t card, int16_t channel, int16_t* value, int16_t count);

}  // extern "C"
