// zantavox, the polling program: builds the program's state on the real platform and runs the
// event loop. Everything else lies in ZantavoxProgram.
#include "platform/Clock.h"
#include "foundation/EndedRunFolders.h"
#include "foundation/WebVotingConfig.h"
#include "foundation/widgets/MinimiseTakenBack.h"
#include "foundation/widgets/ModalAboveTopMost.h"
#include "foundation/widgets/StandInFonts.h"
#include "platform/Http.h"
#include "platform/OpenSslDataProtection.h"
#include "platform/Processes.h"
#include "platform/SlideShow.h"
#include "platform/TempFolder.h"
#include "platform/hid/HidBackend.h"
#include "platform/images/FreeImageFiles.h"
#include "platform/widgets/KeyboardReturn.h"
#include "platform/widgets/QtDesktop.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/QtScreen.h"
#include "platform/widgets/XTestKeys.h"
#include "polling/program/ZantavoxProgram.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdio>
#include <unistd.h>

#ifndef ZV_VERSION_MAJOR
#define ZV_VERSION_MAJOR 0
#define ZV_VERSION_MINOR 0
#define ZV_VERSION_PATCH 0
#endif

int main(int argc, char** argv)
{
    platform::drawInDesktopPixels();
    foundation::FontConfigurationReading fontConfiguration;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zantavox"));
    // The program ends only where it ends itself. A question asked while its other windows are
    // hidden (the course being opened, the bar not yet shown) is the only window on the screen for
    // a while, and closing it must not end the program as the last window's close would.
    QApplication::setQuitOnLastWindowClosed(false);
    fontConfiguration.wait();
    foundation::registerStandInFonts();
    // The bar, the results windows and the question windows keep themselves on top; a question
    // the program asks while one is up must still open where it can be answered.
    const foundation::ModalAboveTopMost modalsAboveTopMost;
    // A window without a minimise box that the window manager minimises anyway comes back.
    const foundation::MinimiseTakenBack minimisesTakenBack;
    // A window that took the keyboard gives it back, however it goes: the instructor remote's
    // slide keys step the slides again.
    const platform::KeyboardReturn keyboardReturn;

    platform::SystemClock clock;
    platform::QtMessageBoxes boxes;
    platform::QtScreen screen;
    platform::QtDesktop desktop;
    platform::CurlHttp http;
    const std::unique_ptr<platform::HidEnumerator> hid = platform::makeHidEnumerator();
    platform::XTestKeys keys;
    platform::UnreachableSlideShow slides;
    platform::FreeImageFiles images;
    platform::TempFolder tempFolder;
    // A run that was killed could not remove its temporary folder (the screen and chart
    // pictures, megabytes of them): this start does, for every run of this program that has
    // ended, never for a copy that still runs.
    foundation::clearEndedRunFolders(QDir::tempPath(), platform::TempFolder::kNamePrefix,
                                     platform::TempFolder::kLockName, tempFolder.path());
    // The web link's runs belong to this run: none outlives the program.
    platform::CompanionProcesses processes(tempFolder.isValid() ? tempFolder.path() : QString());
    platform::OpenSslDataProtection protection(
        platform::OpenSslDataProtection::keyFolderIn(foundation::userConfigHome()));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    polling::ZantavoxProgram program(
        {.clock = clock,
         .boxes = boxes,
         .screen = screen,
         .desktop = desktop,
         .http = http,
         .hid = *hid,
         .keys = keys,
         .slides = slides,
         .images = images,
         .processes = processes,
         .protection = protection,
         .tempFolder = tempFolder.isValid() ? tempFolder.path() : QString(),
         // The exit has written the session log and unloaded every window; what is left open
         // is flushed, and nothing a window started may run after this: no companion, and
         // none of the temporary files.
         .exitProcess =
             [&tempFolder, &processes](int code) {
                 processes.endRunning();
                 if (tempFolder.isValid())
                     QDir(tempFolder.path()).removeRecursively();
                 std::fflush(nullptr);
                 ::_exit(code);
             }},
        {.arguments = QApplication::arguments(),
         .programFolder = QApplication::applicationDirPath(),
         .environmentValue = [environment](const QString& name) { return environment.value(name); },
         .version = {ZV_VERSION_MAJOR, ZV_VERSION_MINOR, ZV_VERSION_PATCH}});
    program.start();
    return QApplication::exec();
}
