/*
 * Checks how repeated log lines are thinned out, by writing lines and counting those in a capture
 * that contain a given text. Repeat counting is switched by a free function, not per capture, so
 * each test turns it off again at its end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace zr {
namespace {

// A flood of one warning costs a handful of lines; other lines pass as they come.
TEST(Log, ARepeatedWarningIsWrittenOnceAndThenCounted) {
    log::Capture log;
    log::countRepeats(true);
    for (int i = 0; i < 1234; ++i) {
        log::warn("audio: all 32 channels are busy; a clip is not played");
        // Runs at i = 0, 500 and 1000, giving three different texts.
        if (i % 500 == 0) log::warn("another warning " + std::to_string(i));
        log::info("an info line");
    }
    EXPECT_EQ(log.count("channels are busy"), 4);  // the first, then at 10, 100 and 1000
    EXPECT_EQ(log.count("(10 times so far)"), 1);
    EXPECT_EQ(log.count("(1000 times so far)"), 1);
    EXPECT_EQ(log.count("another warning"), 3) << "texts that differ are each written";
    EXPECT_EQ(log.count("an info line"), 1234) << "only warnings and errors are counted";
    log::countRepeats(false);
    log::warn("another warning 0");
    EXPECT_EQ(log.count("another warning 0"), 2) << "not counted: every line is written";
}

TEST(Log, EachCaptureStartsAfresh) {
    log::countRepeats(true);
    {
        log::Capture first;
        log::error("the store is gone");
        EXPECT_EQ(first.count("the store is gone"), 1);
    }
    // If the repeat tally outlived the first capture, this error would be a second occurrence and
    // go unwritten.
    log::Capture second;
    log::error("the store is gone");
    EXPECT_EQ(second.count("the store is gone"), 1);
    log::countRepeats(false);
}

}  // namespace
}  // namespace zr
