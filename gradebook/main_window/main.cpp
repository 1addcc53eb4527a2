// markolin, the gradebook program: builds the program on the real platform and runs the event
// loop. Everything else lies in GradebookProgram.
#include "foundation/DataRoot.h"
#include "foundation/widgets/MinimiseTakenBack.h"
#include "foundation/widgets/ModalAboveTopMost.h"
#include "foundation/widgets/StandInFonts.h"
#include "gradebook/main_window/widgets/CourseWindow.h"
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "platform/widgets/QtDesktop.h"
#include "platform/widgets/QtMessageBoxes.h"
#include "platform/widgets/QtScreen.h"

#include <QApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    platform::drawInDesktopPixels();
    foundation::FontConfigurationReading fontConfiguration;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("markolin"));
    // The program ends only where it ends itself. A question asked while its other windows are
    // hidden (the course being opened, the bar not yet shown) is the only window on the screen for
    // a while, and closing it must not end the program as the last window's close would.
    QApplication::setQuitOnLastWindowClosed(false);
    fontConfiguration.wait();
    foundation::registerStandInFonts();
    // Set Scores and the progress window keep themselves on top; a question the program asks
    // while one is up must still open where it can be answered.
    const foundation::ModalAboveTopMost modalsAboveTopMost;
    // A window without a minimise box that the window manager minimises anyway comes back.
    const foundation::MinimiseTakenBack minimisesTakenBack;

    platform::QtMessageBoxes boxes;
    platform::QtDesktop desktop;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto environmentValue = [environment](const QString& name) { return environment.value(name); };

    const std::unique_ptr<gradebook::GradebookProgram> program = gradebook::GradebookProgram::launch(
        boxes, desktop,
        {.environment = {.arguments = QApplication::arguments(),
                         .programFolder = QApplication::applicationDirPath(),
                         .userDataFolder = foundation::userDataHome(environmentValue),
                         .environmentValue = environmentValue},
         .makeMainWindow = gradebook::CourseWindow::openCourseWindow},
        // Ends at once: nothing is asked and nothing is saved.
        [](int code) {
            std::fflush(nullptr);
            ::_exit(code);
        });
    return QApplication::exec();
}
