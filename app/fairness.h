// The fairness check: throws one die headless many times through the real
// hold-and-release path and counts its faces, with a chi-square test and the
// throws that went wrong (left the table, never rested, rested tilted).
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace zr::app {

struct FairnessReport {
    std::string kind;
    int throws = 0;
    std::map<std::string, int> counts;  // every face value, zero counts included
    double chiSquare = 0;
    double pValue = 1;
    int leftTable = 0;
    int neverRested = 0;  // not at rest within ten seconds
    int tilted = 0;       // at rest with no face within 5 degrees of level
    double meanSecondsToRest = 0;
    double meanSecondsToSleep = 0;     // from the release until the physics put the die to sleep
    double longestSecondsToSleep = 0;
    int neverSlept = 0;                // not asleep within ten seconds
};

// Upper regularised incomplete gamma Q(a, x): the chi-square p-value is Q(df / 2, chi2 / 2).
double upperIncompleteGammaQ(double a, double x);

// Throws the die template `kind` ("d6", "d20", ...) on a table over the
// packaged resources in resourceDir; progress gets (done, total) now and then.
// An unknown kind gives a report with zero throws.
FairnessReport measureFairness(const std::string& kind, int throws, unsigned seed,
                               const std::filesystem::path& resourceDir,
                               const std::function<void(int, int)>& progress = {});

// The report as printed by `zarmasa --fairness`.
std::string formatFairness(const FairnessReport& report);

// `zarmasa --fairness`: measures and prints; returns the process's exit code
// (2 for an unknown kind).
int runFairness(const std::string& kind, int throws, unsigned seed, const std::filesystem::path& resourceDir);

}  // namespace zr::app
