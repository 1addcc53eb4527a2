// The main of the window suites: an offscreen QApplication with a pinned locale and 96 DPI, so
// that widget tests never need a display and number texts never follow the machine's settings.
// The windows get the same stand-in fonts as in the programs, so their texts measure alike.
#include "foundation/widgets/StandInFonts.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/TimeLimitWatch.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    tests::pinEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    tests::watchTimeLimit();
    QApplication app(argc, argv);
    tests::pinLocale();
    foundation::registerStandInFonts();
    return RUN_ALL_TESTS();
}
