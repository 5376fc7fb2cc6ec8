#include "platform/sim/TrapezoidAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::sim {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double sign(double x) {
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

bool validProfile(const TrapezoidProfile& p) {
    return std::isfinite(p.vel) && std::isfinite(p.acc) && std::isfinite(p.dec) && p.vel > 0.0 &&
           p.acc > 0.0 && p.dec > 0.0;
}

// Small slack for comparisons of positions computed along different routes.
double slack(double x) {
    return 1e-9 * std::max(1.0, std::fabs(x));
}

}  // namespace

// Appends constant-acceleration phases from a start state; the velocity never changes sign
// within one phase, which the fence test relies on.
class TrapezoidAxis::Builder {
public:
    Builder(double p, double v) : rest(p), m_p(p), m_v(v) {}

    std::vector<Phase> phases;
    double rest;  // where the plan ends

    void add(double dur, double a, double vEnd) {
        if (!(dur > 0.0)) {
            m_v = vEnd;
            return;
        }
        phases.push_back({m_t, dur, m_p, m_v, a});
        if (std::isinf(dur)) return;
        m_p += m_v * dur + 0.5 * a * dur * dur;
        m_v = vEnd;
        m_t += dur;
    }

    // Point-to-point to `target`, ending at rest.
    void move(double target, double V, double A, double D) {
        double d = target - m_p;
        if (m_v != 0.0) {
            double sd = m_v * m_v / (2.0 * D);
            bool ahead = d * m_v > 0.0;
            if (!ahead || std::fabs(d) < sd - slack(sd)) {
                // The target is behind, or too close to stop at: stop first, then come back.
                add(std::fabs(m_v) / D, -sign(m_v) * D, 0.0);
                m_v = 0.0;
                d = target - m_p;
            }
        }
        rest = target;
        if (m_v == 0.0 && d == 0.0) return;
        double s = m_v != 0.0 ? sign(m_v) : sign(d);
        double L = std::fabs(d);
        double u = std::fabs(m_v);
        if (u > V) {
            double l1 = (u * u - V * V) / (2.0 * D);
            double l3 = V * V / (2.0 * D);
            add((u - V) / D, -s * D, s * V);
            add(std::max(0.0, L - l1 - l3) / V, 0.0, s * V);
            add(V / D, -s * D, 0.0);
            return;
        }
        double la = (V * V - u * u) / (2.0 * A);
        double ld = V * V / (2.0 * D);
        if (la + ld <= L) {
            add((V - u) / A, s * A, s * V);
            add((L - la - ld) / V, 0.0, s * V);
            add(V / D, -s * D, 0.0);
        } else {
            // Triangular: the peak where the acceleration and deceleration ramps meet.
            double vp = std::max(u, std::sqrt((2.0 * A * D * L + D * u * u) / (A + D)));
            add((vp - u) / A, s * A, s * vp);
            add(vp / D, -s * D, 0.0);
        }
    }

    void jog(double vj, double A, double D) {
        if (m_v != 0.0 && (vj == 0.0 || (vj > 0.0) != (m_v > 0.0))) {
            add(std::fabs(m_v) / D, -sign(m_v) * D, 0.0);
            m_v = 0.0;
        }
        if (std::fabs(vj) > std::fabs(m_v)) {
            add(std::fabs(vj - m_v) / A, vj > m_v ? A : -A, vj);
        } else if (std::fabs(vj) < std::fabs(m_v)) {
            add(std::fabs(m_v - vj) / D, vj > m_v ? D : -D, vj);
        }
        if (vj != 0.0) add(kInf, 0.0, vj);
        rest = m_p;
    }

    void stop(double D) {
        if (m_v != 0.0) add(std::fabs(m_v) / D, -sign(m_v) * D, 0.0);
        rest = m_p;
    }

    double duration() const { return m_t; }

private:
    double m_t = 0.0;
    double m_p;
    double m_v;
};

TrapezoidAxis::TrapezoidAxis() : m_tripSec(kInf) {
    for (int f = 0; f < kFenceCount; ++f) {
        m_fenceNeg[f] = -kInf;
        m_fencePos[f] = kInf;
        m_fenceDec[f] = 0.0;
    }
}

MotionState TrapezoidAxis::evaluate(int64_t tUs) const {
    double s = std::max(0.0, static_cast<double>(tUs - m_startUs) / 1e6);
    if (s >= m_tripSec) return {m_tripPos, 0.0, 0.0, false};
    for (const Phase& ph : m_run) {
        if (s < ph.t0 + ph.dur) {
            double dt = s - ph.t0;
            return {ph.p0 + ph.v0 * dt + 0.5 * ph.a * dt * dt, ph.v0 + ph.a * dt, ph.a, true};
        }
    }
    return {m_runRest, 0.0, 0.0, false};
}

// First-order lag y' = (u - y) / tau over the piecewise-quadratic command u. On a piece
// u = p0 + v0 x + a x²/2 the solution is y = yp + (y(0) - yp(0)) e^(-x/tau), with the particular
// solution yp = u - tau u' + tau² u''; the pieces are chained from the state at the plan start.
MotionState TrapezoidAxis::lagged(int64_t tUs) const {
    MotionState cmd = evaluate(tUs);
    if (!(m_lagUs > 0.0)) return cmd;
    const double tau = m_lagUs / 1e6;
    const double s = std::max(0.0, static_cast<double>(tUs - m_startUs) / 1e6);
    double y = m_lagPos;
    auto follow = [&](double p0, double v0, double a, double dur) {
        if (!(dur > 0.0)) return;
        double yp0 = p0 - tau * v0 + tau * tau * a;
        double pe = p0 + v0 * dur + 0.5 * a * dur * dur;
        double ype = pe - tau * (v0 + a * dur) + tau * tau * a;
        y = ype + (y - yp0) * std::exp(-dur / tau);
    };
    const double moveEnd = std::min(s, m_tripSec);
    double covered = 0.0;
    for (const Phase& ph : m_run) {
        if (ph.t0 >= moveEnd) break;
        double dur = std::min(ph.dur, moveEnd - ph.t0);
        follow(ph.p0, ph.v0, ph.a, dur);
        covered = ph.t0 + dur;
    }
    if (s > covered) follow(s >= m_tripSec ? m_tripPos : m_runRest, 0.0, 0.0, s - covered);
    MotionState out;
    out.pos = y;
    out.vel = (cmd.pos - y) / tau;
    out.acc = (cmd.vel - out.vel) / tau;
    out.moving = cmd.moving;
    return out;
}

MotionState TrapezoidAxis::command(int64_t tUs) const {
    return evaluate(tUs);
}

MotionState TrapezoidAxis::feedback(int64_t tUs) const {
    MotionState st = lagged(tUs);
    st.pos += m_offset;
    return st;
}

void TrapezoidAxis::setFeedbackLag(int64_t tUs, double timeConstantUs) {
    tUs = rebase(tUs);
    m_lagUs = std::isfinite(timeConstantUs) && timeConstantUs > 0.0 ? timeConstantUs : 0.0;
    if (m_lagUs > 0.0) return;  // the trail goes on settling with the new time constant
    // Lag off: what the feedback still trails goes into the offset, so the reading does not jump.
    double cmd = evaluate(tUs).pos;
    m_offset += m_lagPos - cmd;
    m_lagPos = cmd;
}

int64_t TrapezoidAxis::rebase(int64_t tUs) {
    tUs = std::max(tUs, m_startUs);
    double s = static_cast<double>(tUs - m_startUs) / 1e6;
    m_lagPos = lagged(tUs).pos;
    bool braked = false;
    for (const Trip& b : m_brakes) {
        if (b.sec > s) continue;
        m_latched |= b.bits;
        m_braking |= b.bits;
        braked = true;
    }
    if (s >= m_tripSec) {
        m_latched |= m_tripBits;
        standAt(tUs, m_tripPos);
        return tUs;
    }
    // Once a braking crossing has happened it is history: the plan as it runs becomes the plan.
    const std::vector<Phase>& from = braked ? m_run : m_phases;
    std::vector<Phase> remaining;
    for (const Phase& ph : from) {
        double end = ph.t0 + ph.dur;
        if (end <= s) continue;
        if (ph.t0 >= s) {
            Phase q = ph;
            q.t0 -= s;
            remaining.push_back(q);
        } else {
            double dt = s - ph.t0;
            remaining.push_back(
                {0.0, ph.dur - dt, ph.p0 + ph.v0 * dt + 0.5 * ph.a * dt * dt, ph.v0 + ph.a * dt, ph.a});
        }
    }
    if (braked) m_restPos = m_runRest;
    m_phases.swap(remaining);
    m_startUs = tUs;
    computeTrip();
    return tUs;
}

void TrapezoidAxis::standAt(int64_t tUs, double pos) {
    m_startUs = std::max(tUs, m_startUs);
    m_phases.clear();
    m_restPos = pos;
    m_run.clear();
    m_runRest = pos;
    m_brakes.clear();
    m_braking = 0;
    m_tripSec = kInf;
    m_tripBits = 0;
}

void TrapezoidAxis::install(int64_t tUs, Builder& b, bool keepBraking) {
    m_startUs = tUs;
    m_phases = std::move(b.phases);
    m_restPos = b.rest;
    if (!keepBraking) m_braking = 0;
    computeTrip();
}

// Runs the commanded plan against the fences: the first crossing of a fence that stops at once
// ends the motion there; a crossing of a decelerating fence cuts the plan and brakes from the
// crossing, and the braking is tested against the other fences in turn.
void TrapezoidAxis::computeTrip() {
    m_tripSec = kInf;
    m_tripBits = 0;
    m_brakes.clear();
    m_run = m_phases;
    m_runRest = m_restPos;
    unsigned passed = m_braking;
    for (size_t i = 0; i < m_run.size(); ++i) {
        const Phase ph = m_run[i];
        double dir = ph.v0 != 0.0 ? sign(ph.v0) : sign(ph.a);
        if (dir == 0.0) continue;
        // Mirror a motion to the negative side so that one test serves both sides.
        double p0 = dir * ph.p0, v0 = dir * ph.v0, a = dir * ph.a;
        bool last = i + 1 == m_run.size();
        double pe = std::isinf(ph.dur) ? kInf
                    : last             ? dir * m_runRest
                                       : p0 + v0 * ph.dur + 0.5 * a * ph.dur * ph.dur;
        FenceSide side = dir > 0.0 ? FenceSide::Positive : FenceSide::Negative;
        double at = kInf, atPos = 0.0, brakeDec = 0.0;
        unsigned bits = 0;
        bool atOnce = false;
        for (int f = 0; f < kFenceCount; ++f) {
            unsigned bit = fenceBit(f, side);
            if (passed & bit) continue;
            double bound = dir > 0.0 ? m_fencePos[f] : -m_fenceNeg[f];
            if (!std::isfinite(bound)) continue;
            double tau;
            double pos = dir * bound;
            if (p0 >= bound) {
                tau = 0.0;  // already beyond and heading out: stops from where it stands
                pos = ph.p0;
            } else if (pe > bound + slack(bound)) {
                double d = bound - p0;
                tau = 2.0 * d / (v0 + std::sqrt(std::max(0.0, v0 * v0 + 2.0 * a * d)));
                tau = std::min(std::max(tau, 0.0), ph.dur);
            } else {
                continue;
            }
            double when = ph.t0 + tau;
            bool fenceAtOnce = !(std::isfinite(m_fenceDec[f]) && m_fenceDec[f] > 0.0);
            if (when < at) {
                at = when;
                atPos = pos;
                bits = bit;
                atOnce = fenceAtOnce;
                brakeDec = fenceAtOnce ? 0.0 : m_fenceDec[f];
            } else if (when == at) {
                bits |= bit;
                atOnce = atOnce || fenceAtOnce;
                if (!fenceAtOnce) brakeDec = std::max(brakeDec, m_fenceDec[f]);
            }
        }
        if (bits == 0) continue;  // phases run in order: the first phase that trips decides
        if (atOnce) {
            m_tripSec = at;
            m_tripBits = bits;
            m_tripPos = atPos;
            return;
        }
        double dt = at - ph.t0;
        double v = ph.v0 + ph.a * dt;
        if (ph.a * v < 0.0) brakeDec = std::max(brakeDec, std::fabs(ph.a));  // already braking harder
        m_brakes.push_back({at, bits});
        passed |= bits;
        m_run.resize(i);
        if (dt > 0.0) m_run.push_back({ph.t0, dt, ph.p0, ph.v0, ph.a});
        m_runRest = atPos;
        if (v == 0.0) return;
        m_run.push_back({at, std::fabs(v) / brakeDec, atPos, v, -sign(v) * brakeDec});
        m_runRest = atPos + sign(v) * v * v / (2.0 * brakeDec);
        i = m_run.size() - 2;  // go on with the braking phase
    }
}

MotionResult TrapezoidAxis::moveTo(int64_t tUs, double target, const TrapezoidProfile& profile) {
    if (!m_enabled) return MotionResult::Disabled;
    if (!std::isfinite(target)) return MotionResult::BadProfile;
    tUs = rebase(tUs);
    MotionState st = evaluate(tUs);
    if (!st.moving && st.pos == target) return MotionResult::Ok;
    if (!validProfile(profile)) return MotionResult::BadProfile;
    Builder b(st.pos, st.vel);
    b.move(target, profile.vel, profile.acc, profile.dec);
    install(tUs, b);
    return MotionResult::Ok;
}

MotionResult TrapezoidAxis::moveBy(int64_t tUs, double distance, const TrapezoidProfile& profile) {
    if (!std::isfinite(distance)) return MotionResult::BadProfile;
    return moveTo(tUs, evaluate(std::max(tUs, m_startUs)).pos + distance, profile);
}

MotionResult TrapezoidAxis::jog(int64_t tUs, double velocity, double acc, double dec) {
    if (!m_enabled) return MotionResult::Disabled;
    if (!std::isfinite(velocity) || !std::isfinite(acc) || !std::isfinite(dec) || !(acc > 0.0) ||
        !(dec > 0.0)) {
        return MotionResult::BadProfile;
    }
    tUs = rebase(tUs);
    MotionState st = evaluate(tUs);
    Builder b(st.pos, st.vel);
    b.jog(velocity, acc, dec);
    install(tUs, b);
    return MotionResult::Ok;
}

void TrapezoidAxis::stop(int64_t tUs, double dec) {
    tUs = rebase(tUs);
    MotionState st = evaluate(tUs);
    if (!st.moving) return;
    if (!std::isfinite(dec) || !(dec > 0.0)) {
        standAt(tUs, st.pos);
        return;
    }
    Builder b(st.pos, st.vel);
    b.stop(dec);
    install(tUs, b, true);  // a stop while braking beyond a fence brakes on, not at once
}

void TrapezoidAxis::stopImmediately(int64_t tUs) {
    stop(tUs, 0.0);
}

void TrapezoidAxis::setEnabled(int64_t tUs, bool on) {
    if (!on) stopImmediately(tUs);
    m_enabled = on;
}

MotionResult TrapezoidAxis::setCommandPosition(int64_t tUs, double pos) {
    if (!std::isfinite(pos)) return MotionResult::BadProfile;
    tUs = rebase(tUs);
    MotionState st = evaluate(tUs);
    if (st.moving) return MotionResult::Moving;
    double trail = m_lagPos - st.pos;
    double fb = m_lagPos + m_offset;
    standAt(tUs, pos);
    m_lagPos = pos + trail;
    m_offset = fb - m_lagPos;
    return MotionResult::Ok;
}

void TrapezoidAxis::setFeedbackPosition(int64_t tUs, double pos) {
    if (!std::isfinite(pos)) return;
    m_offset = pos - lagged(std::max(tUs, m_startUs)).pos;
}

// Both counters read `pos`. The drive closes its following error against the command, so once
// both read one value there is none left: what a lagging feedback still trailed is dropped, not
// kept as an offset (which would hold the feedback that far from every later target).
MotionResult TrapezoidAxis::setPositions(int64_t tUs, double pos) {
    if (!std::isfinite(pos)) return MotionResult::BadProfile;
    tUs = rebase(tUs);
    if (evaluate(tUs).moving) return MotionResult::Moving;
    standAt(tUs, pos);
    m_lagPos = pos;
    m_offset = 0.0;
    return MotionResult::Ok;
}

void TrapezoidAxis::setFence(int64_t tUs, int fence, double neg, double pos) {
    if (fence < 0 || fence >= kFenceCount) return;
    rebase(tUs);
    m_fenceNeg[fence] = std::isnan(neg) ? -kInf : neg;
    // NOLINTNEXTLINE(bugprone-narrowing-conversions) // clang-tidy 14 misreads the double constant
    m_fencePos[fence] = std::isnan(pos) ? kInf : pos;
    computeTrip();
}

void TrapezoidAxis::setFenceDeceleration(int64_t tUs, int fence, double dec) {
    if (fence < 0 || fence >= kFenceCount) return;
    rebase(tUs);
    m_fenceDec[fence] = std::isfinite(dec) && dec > 0.0 ? dec : 0.0;
    computeTrip();
}

unsigned TrapezoidAxis::latched(int64_t tUs) const {
    double s = static_cast<double>(tUs - m_startUs) / 1e6;
    unsigned bits = m_latched | (s >= m_tripSec ? m_tripBits : 0u);
    for (const Trip& b : m_brakes) {
        if (b.sec <= s) bits |= b.bits;
    }
    return bits;
}

void TrapezoidAxis::clearLatched(int64_t tUs) {
    rebase(tUs);
    m_latched = 0;
}

double TrapezoidAxis::motionEndUs() const {
    double start = static_cast<double>(m_startUs);
    if (std::isfinite(m_tripSec)) return start + m_tripSec * 1e6;
    if (m_run.empty()) return start;
    const Phase& last = m_run.back();
    return start + (last.t0 + last.dur) * 1e6;
}

double TrapezoidAxis::moveDurationUs(double distance, const TrapezoidProfile& profile) {
    if (distance == 0.0) return 0.0;
    if (!validProfile(profile) || !std::isfinite(distance)) return kInf;
    Builder b(0.0, 0.0);
    b.move(distance, profile.vel, profile.acc, profile.dec);
    return b.duration() * 1e6;
}

}  // namespace orv::sim
