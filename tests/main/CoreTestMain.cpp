// The main of the logic suites: a QCoreApplication (timers, sockets and event loops, no
// widgets) with the same pinned locale as the window suites.
#include "tests/main/TestEnvironment.h"
#include "tests/main/TimeLimitWatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    tests::pinEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    tests::watchTimeLimit();
    QCoreApplication app(argc, argv);
    tests::pinLocale();
    return RUN_ALL_TESTS();
}
