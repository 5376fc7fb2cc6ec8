// The coordinate engine of the simulated GTS card: queued line segments run as straight lines
// on the bound axes.

#include "platform/gts/GtsSimModel.h"

#include <algorithm>
#include <cmath>

namespace orv::gtssim::model {

using orv::sim::TrapezoidAxis;
using orv::sim::TrapezoidProfile;

namespace {

int axisOfCoordinate(const CoordProfile& p, int n) {
    for (int k = 0; k < kMapEntries; ++k) {
        if (p.axisMap[k] == n + 1) return k;
    }
    return -1;
}

double originOf(const CoordProfile& p, int n) {
    return p.setOriginFlag != 0 ? p.origin[n] : 0.0;
}

void endRun(Coord& q) {
    q.running = false;
    q.fifo.clear();
    std::fill(std::begin(q.share), std::end(q.share), 0.0);
}

}  // namespace

bool validCoordProfile(const CoordProfile& p, size_t axisCount) {
    if (p.dimension < 1 || p.dimension > 4) return false;
    int seen[5] = {};
    for (int k = 0; k < kMapEntries; ++k) {
        int m = p.axisMap[k];
        if (m < 0 || m > p.dimension) return false;
        if (m == 0) continue;
        if (static_cast<size_t>(k) >= axisCount || seen[m]++ > 0) return false;
    }
    for (int n = 1; n <= p.dimension; ++n) {
        if (seen[n] == 0) return false;
    }
    return std::isfinite(p.maxPathVel) && p.maxPathVel > 0.0 && std::isfinite(p.maxPathAcc) &&
           p.maxPathAcc > 0.0 && p.evenTime >= 0;
}

// Starts the next queued segment at t: every bound axis runs a trapezoid scaled by its share of
// the path, so that all of them start and end together and the path stays a straight line.
void startSegment(Card& card, Coord& q, int64_t t) {
    Segment seg = q.fifo.front();
    q.fifo.pop_front();
    std::fill(std::begin(q.share), std::end(q.share), 0.0);
    int axisIdx[4];
    double from[4], to[4], len2 = 0.0;
    for (int n = 0; n < q.prm.dimension; ++n) {
        axisIdx[n] = axisOfCoordinate(q.prm, n);
        from[n] = card.axes[static_cast<size_t>(axisIdx[n])].motion.command(t).pos;
        to[n] = n < seg.given ? seg.coord[n] + originOf(q.prm, n) : from[n];
        len2 += (to[n] - from[n]) * (to[n] - from[n]);
    }
    double len = std::sqrt(len2);
    q.segEndUs = static_cast<double>(t);
    if (len == 0.0) return;
    TrapezoidProfile path{seg.vel * kVelToModel, seg.acc * kAccToModel, seg.acc * kAccToModel};
    for (int n = 0; n < q.prm.dimension; ++n) {
        double k = std::fabs(to[n] - from[n]) / len;
        if (k == 0.0) continue;
        q.share[axisIdx[n]] = k;
        card.axes[static_cast<size_t>(axisIdx[n])].motion.moveTo(t, to[n],
                                                                 {path.vel * k, path.acc * k, path.dec * k});
    }
    q.segAcc = path.acc;
    q.segEndUs += TrapezoidAxis::moveDurationUs(len, path);
}

void advanceCoord(Card& card, Coord& q, int64_t now) {
    while (q.running) {
        // A bound axis that ended early (stopped by a limit) breaks the line: the run ends there.
        double early = kInf;
        for (size_t k = 0; k < card.axes.size(); ++k) {
            if (q.share[k] > 0.0) early = std::min(early, card.axes[k].motion.motionEndUs());
        }
        if (early < q.segEndUs - 1.0) {
            if (early > static_cast<double>(now)) return;
            int64_t te = static_cast<int64_t>(std::ceil(early));
            for (size_t k = 0; k < card.axes.size(); ++k) {
                if (q.share[k] > 0.0) card.axes[k].motion.stopImmediately(te);
            }
            endRun(q);
            return;
        }
        if (q.segEndUs > static_cast<double>(now)) return;
        ++q.finished;
        if (q.fifo.empty()) {
            q.running = false;
            std::fill(std::begin(q.share), std::end(q.share), 0.0);
            return;
        }
        startSegment(card, q, static_cast<int64_t>(std::ceil(q.segEndUs)));
    }
}

// Stops a running coordinate system along its path (each axis decelerating by its share).
void stopCoord(Card& card, Coord& q, int64_t t, bool abrupt) {
    for (size_t k = 0; k < card.axes.size(); ++k) {
        if (q.share[k] <= 0.0) continue;
        if (abrupt) {
            card.axes[k].motion.stopImmediately(t);
        } else {
            card.axes[k].motion.stop(t, q.segAcc * q.share[k]);
        }
    }
    endRun(q);
}

Coord* runningCoordOf(Card& card, const Axis& a) {
    if (a.crd == 0) return nullptr;
    Coord& q = card.crd[a.crd - 1];
    return q.running ? &q : nullptr;
}

}  // namespace orv::gtssim::model
