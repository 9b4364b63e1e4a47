/*
 * Throws one die many times on a simulated table and tests whether its faces come up evenly.
 * measureFairness drives a Thrower, which owns the world and keeps the same die throughout: each
 * throw holds the table, releases it, waits, and then reads the upward face from the die's
 * rotation. The face counts feed a chi-square statistic, and the incomplete gamma functions turn
 * that into a p-value. runFairness prints the report to stdout and progress to stderr, so the
 * report can be redirected alone.
 */
#include "app/fairness.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <iostream>
#include <sstream>

#include "app/table_world.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/media/image_sdl.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "table/contract.h"
#include "table/dice_shapes.h"
#include "table/dice_templates.h"

namespace zr::app {

namespace {

using table::startsWith;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHoldFrames = 30;    // half a second of holding the table
// 600 frames of 1/60 s. The report's text says "ten seconds" in words, so it has to change along
// with this.
constexpr int kRestLimit = 600;    // ten seconds
constexpr int kRestFrames = 10;    // this long below the thresholds counts as at rest
constexpr int kAsleepFrames = 45;  // asleep this long counts as settled for good

// Power series for the regularised lower function P(a, x); needs a and x above 0. With a = 1 and x
// = 1 the terms 1 + 1/2 + 1/6 + ... add up to e - 1, and the factor 1/e makes that 0.632.
double lowerSeries(double a, double x) {
    double sum = 1.0 / a, term = sum;
    for (int n = 1; n < 500; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::abs(term) < std::abs(sum) * 1e-15) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

double upperFraction(double a, double x) {
    // Lentz's method for the continued fraction of Q(a, x).
    const double tiny = 1e-300;
    // Called with x of at least a + 1, so b starts at 2 or more and 1 / b is defined. For a = 1
    // and x = 3, h starts at 1/3, the first delta is 1, and the result is e^-3, about 0.0498.
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 500; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // Keeps a denominator that cancels to zero from making the division below infinite.
        if (std::abs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::abs(c) < tiny) c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::abs(delta - 1) < 1e-15) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

std::optional<table::DieShape> shapeFor(const std::string& kind) {
    table::DieShape shape = table::shapeOf(kind);
    // A kind that starts with "d_" is refused even if it has face values.
    if (shape.faceValues.empty() || startsWith(kind, "d_")) return std::nullopt;
    return shape;
}

// Degrees between the upward face's direction (a d4's top vertex) and straight up.
float tiltOf(const table::DieShape& shape, const std::string& value, const glm::quat& rotation) {
    // Adds up the normals of all labels with this value. With one such label that is the face's
    // own direction; with several, as around a d4's vertex, the sum points at the corner they
    // share.
    glm::vec3 sum(0);
    for (const auto& label : shape.labels)
        if (label.text == value) sum += label.normal;
    // No label carries the value, or the normals cancel out; 90 degrees is far above the limit, so
    // a resting die is then counted as tilted.
    if (glm::length(sum) == 0) return 90;
    const glm::vec3 dir = glm::normalize(rotation * glm::normalize(sum));
    // Rounding can push dir.y slightly past 1, where acos would return NaN.
    return glm::degrees(std::acos(std::clamp(dir.y, -1.0f, 1.0f)));
}

class Thrower {
public:
    Thrower(const std::string& kind, unsigned seed, const std::filesystem::path& resourceDir) : world_(resourceDir) {
        world_.load(images_.get(), {1280, 720, 96}, seed);
        die_ = world_.spawn(kind);
    }
    bool ok() const { return static_cast<bool>(die_); }
    ObjectRef die() const { return die_; }
    // Holds the table through the holder, as a press on the floor does, then lets go.
    void holdAndRelease() {
        world_.holdTable();
        world_.frames(kHoldFrames);
        world_.releaseTable();
        // This frame passes before waitForRest starts, so it is not part of the times reported.
        world_.frames(1);
    }

    struct Settling {
        int restFrames = -1;   // until the die has been still for a while; -1 if it never was
        int sleepFrames = -1;  // until the physics put it to sleep; -1 if it never did
    };
    // Needs a spawned die, so check ok() first.
    Settling waitForRest() {
        RigidBody* rb = die_->get<RigidBody>();
        Settling out;
        int still = 0;
        for (int f = 1; f <= kRestLimit; ++f) {
            world_.frames(1);
            const bool resting = rb->isSleeping() ||
                                 (glm::length(rb->velocity()) < 0.01f && glm::length(rb->angularVelocity()) < 0.05f);
            still = resting ? still + 1 : 0;
            // Set once and kept even if the die moves again later. The count includes the still
            // frames themselves: a die that is still from frame 91 on gets 100.
            if (still >= kRestFrames && out.restFrames < 0) out.restFrames = f;
            // Asleep, and still asleep a moment later: a die that rested cocked is nudged
            // (and wakes) within that moment.
            if (rb->isSleeping()) {
                if (out.sleepFrames < 0) out.sleepFrames = f;
                if (out.restFrames < 0) out.restFrames = f;
                // A die that falls asleep at frame 120 and stays so ends the wait at frame 165,
                // but 120 is what gets reported.
                if (f - out.sleepFrames >= kAsleepFrames) return out;
            } else {
                // Waking discards the earlier sleep, so sleepFrames marks the start of the last
                // one.
                out.sleepFrames = -1;
            }
        }
        return out;
    }

    bool insideView() {
        Camera* cam = world_.scene.mainCamera();
        const glm::vec3 v = cam->worldToViewport(die_->position());
        // The height test also rejects a die that dropped below the table but still shows on
        // screen.
        return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && die_->position().y > -0.5f;
    }

private:
    // Declared before world_, which is given the raw pointer, so that the codec is destroyed after
    // it.
    std::unique_ptr<ImageCodec> images_ = makeSdlImageCodec();
    TableWorld world_;
    ObjectRef die_;
};

}  // namespace

double upperIncompleteGammaQ(double a, double x) {
    if (x <= 0) return 1;
    if (a <= 0) return 0;
    // Each method converges fast on its own side of a + 1. A d6 has 5 degrees of freedom, so a =
    // 2.5: a chi-square of 5 gives x = 2.5 and takes the series, while 11 gives 5.5 and takes the
    // fraction.
    return x < a + 1 ? 1 - lowerSeries(a, x) : upperFraction(a, x);
}

FairnessReport measureFairness(const std::string& kind, int throws, unsigned seed,
                               const std::filesystem::path& resourceDir,
                               const std::function<void(int, int)>& progress) {
    FairnessReport report;
    report.kind = kind;
    const auto shape = shapeFor(kind);
    if (!shape) return report;
    Thrower thrower(kind, seed, resourceDir);
    if (!thrower.ok()) return report;
    // Faces that never come up must still be in the map, since its size sets the expected count
    // and the degrees of freedom.
    for (const auto& v : shape->faceValues) report.counts[v] = 0;
    double restFrames = 0, sleepFrames = 0;
    int rested = 0, slept = 0, longestSleep = 0;
    for (int t = 0; t < throws; ++t) {
        thrower.holdAndRelease();
        const auto settling = thrower.waitForRest();
        const int frames = settling.restFrames;
        ++report.throws;
        if (!thrower.insideView()) ++report.leftTable;
        if (frames < 0) {
            ++report.neverRested;
        } else {
            restFrames += frames;
            ++rested;
        }
        if (settling.sleepFrames < 0) {
            ++report.neverSlept;
        } else {
            sleepFrames += settling.sleepFrames;
            ++slept;
            longestSleep = std::max(longestSleep, settling.sleepFrames);
        }
        const std::string value = table::upwardValue(*shape, thrower.die()->rotation());
        // A die that left the view or never rested is counted too, by whatever face is uppermost
        // at that moment, so the counts add up to the throws.
        ++report.counts[value];
        if (frames >= 0 && tiltOf(*shape, value, thrower.die()->rotation()) > 5.0f) ++report.tilted;
        if (progress && ((t + 1) % 100 == 0 || t + 1 == throws)) progress(t + 1, throws);
    }
    // Needs at least one throw, because expected is a divisor below. For 600 throws of a d6 it is
    // 100, and a face seen 110 times adds 10 * 10 / 100 = 1 to the statistic.
    const double expected = static_cast<double>(report.throws) / static_cast<double>(report.counts.size());
    for (const auto& [value, n] : report.counts) report.chiSquare += (n - expected) * (n - expected) / expected;
    const double df = static_cast<double>(report.counts.size()) - 1;
    report.pValue = upperIncompleteGammaQ(df / 2, report.chiSquare / 2);
    report.meanSecondsToRest = rested ? restFrames / rested * kFrame : 0;
    report.meanSecondsToSleep = slept ? sleepFrames / slept * kFrame : 0;
    report.longestSecondsToSleep = longestSleep * kFrame;
    return report;
}

std::string formatFairness(const FairnessReport& r) {
    std::ostringstream out;
    out << "fairness of " << r.kind << " over " << r.throws << " throws\n";
    // The map is ordered by text, so "10" is printed before "2".
    for (const auto& [value, n] : r.counts) out << "  " << value << ": " << n << "\n";
    out.setf(std::ios::fixed);
    out.precision(2);
    out << "chi-square = " << r.chiSquare << " (" << r.counts.size() - 1 << " degrees of freedom)\n";
    out << "p = " << r.pValue << "\n";
    out << "left the table: " << r.leftTable << "\n";
    out << "never came to rest within ten seconds: " << r.neverRested << "\n";
    out << "rested tilted (no face within 5 degrees of level): " << r.tilted << "\n";
    out << "mean time to rest: " << r.meanSecondsToRest << " s\n";
    out << "time to fall asleep: mean " << r.meanSecondsToSleep << " s, longest " << r.longestSecondsToSleep
        << " s; never asleep within ten seconds: " << r.neverSlept << "\n";
    return out.str();
}

int runFairness(const std::string& kind, int throws, unsigned seed, const std::filesystem::path& resourceDir) {
    const FairnessReport report = measureFairness(kind, throws, seed, resourceDir, [](int done, int total) {
        std::cerr << "thrown " << done << " of " << total << "\n";
    });
    // Zero throws is the only sign of an unknown kind that measureFairness gives.
    if (report.throws == 0) {
        std::cerr << "unknown die kind '" << kind << "' (try d4, d6, d8, d10, d100, d12, d20, coin)\n";
        return 2;
    }
    std::cout << formatFairness(report);
    return 0;
}

}  // namespace zr::app
