#pragma once

#include <cstdint>
#include <vector>

// Motion of one simulated axis as a function of clock time, shared by the vendor simulators.
//
// Units: positions in whatever counts the vendor simulator uses, velocities in counts per
// second, accelerations in counts per second². Time: clock microseconds. Every operation takes
// the time explicitly so that a simulator reads orv::clock() once per library call and the whole
// call sees one instant.
//
// The profile is planned from the state at the moment of the command: a new target or velocity
// while moving continues from the current position and velocity (no jumps). A drive that is
// disabled does not move. Fences (software limits, limit switches) stop a motion at the fence
// position and latch which fence and side stopped it.
namespace orv::sim {

struct MotionState {
    double pos = 0.0;
    double vel = 0.0;
    double acc = 0.0;
    bool moving = false;
};

struct TrapezoidProfile {
    double vel = 0.0;  // cruise velocity, > 0
    double acc = 0.0;  // > 0
    double dec = 0.0;  // > 0; may differ from acc
};

enum class MotionResult {
    Ok,
    Disabled,    // the drive is off
    BadProfile,  // a value not finite, or a velocity, acceleration or deceleration not above 0
    Moving,      // refused while the profile runs
};

enum class FenceSide { Positive = 0, Negative = 1 };

class TrapezoidAxis {
public:
    TrapezoidAxis();

    // Fence 0 and 1 are for the vendor simulator to assign (e.g. software limits, limit switches).
    static constexpr int kFenceCount = 2;
    // Bit of latched() for a fence and side.
    static constexpr unsigned fenceBit(int fence, FenceSide side) {
        return 1u << (2 * fence + static_cast<int>(side));
    }

    // Command (profile) state.
    MotionState command(int64_t tUs) const;
    // Feedback (encoder) state: the command shifted by the offset that setFeedbackPosition sets.
    MotionState feedback(int64_t tUs) const;
    bool isMoving(int64_t tUs) const { return command(tUs).moving; }

    // Point-to-point move to `target` from the current state. A target equal to the position of a
    // standing axis is accepted whatever the profile (there is nothing to do).
    MotionResult moveTo(int64_t tUs, double target, const TrapezoidProfile& profile);
    // Move by `distance` from the command position at tUs.
    MotionResult moveBy(int64_t tUs, double distance, const TrapezoidProfile& profile);
    // Runs at the signed `velocity` until stopped: speeds up with `acc`, slows down with `dec`.
    MotionResult jog(int64_t tUs, double velocity, double acc, double dec);
    // Smooth stop with `dec`; a deceleration that is not finite or not above 0 stops at once.
    void stop(int64_t tUs, double dec);
    void stopImmediately(int64_t tUs);

    // Switching the drive off stops the profile at once.
    void setEnabled(int64_t tUs, bool on);
    bool isEnabled() const { return m_enabled; }

    // The command position; refused while moving. The feedback keeps its reading.
    MotionResult setCommandPosition(int64_t tUs, double pos);
    // The feedback position; allowed at any time (shifts the offset).
    void setFeedbackPosition(int64_t tUs, double pos);
    // Both positions at `pos`; refused while moving.
    MotionResult setPositions(int64_t tUs, double pos);
    double feedbackOffset() const { return m_offset; }

    // A fence stops a motion that runs beyond `neg` or `pos` (command positions) outwards; the
    // axis stands at the fence position and the fence's bit is latched. Infinite bounds open a
    // side. A motion towards the inside is never stopped, even from beyond the fence.
    void setFence(int64_t tUs, int fence, double neg, double pos);
    unsigned latched(int64_t tUs) const;
    void clearLatched(int64_t tUs);

    // Time at which the current motion ends (+infinity for a jog), in clock microseconds.
    double motionEndUs() const;
    // Rest-to-rest duration of a move over `distance` with `profile`, in microseconds.
    static double moveDurationUs(double distance, const TrapezoidProfile& profile);

private:
    struct Phase {
        double t0;   // seconds from the plan start
        double dur;  // seconds; +infinity for the cruise of a jog
        double p0;
        double v0;
        double a;
    };
    class Builder;

    // Cuts the plan at tUs: the state at tUs becomes the start of the remaining plan, and a fence
    // stop that has happened by then is latched and made the standing position.
    int64_t rebase(int64_t tUs);
    void standAt(int64_t tUs, double pos);
    void install(int64_t tUs, Builder& b);
    void computeTrip();
    MotionState evaluate(int64_t tUs) const;

    int64_t m_startUs = 0;
    std::vector<Phase> m_phases;
    double m_restPos = 0.0;  // where the plan ends (the standing position when it has no phases)
    double m_tripSec;        // seconds from the plan start at which a fence stops it
    double m_tripPos = 0.0;
    unsigned m_tripBits = 0;
    unsigned m_latched = 0;
    double m_offset = 0.0;
    bool m_enabled = false;
    double m_fenceNeg[kFenceCount];
    double m_fencePos[kFenceCount];
};

}  // namespace orv::sim
