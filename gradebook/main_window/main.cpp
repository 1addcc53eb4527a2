// markolin, the gradebook program: builds the program on the real platform and runs the event
// loop. Everything else lies in GradebookProgram.
#include "gradebook/main_window/widgets/GradebookProgram.h"
#include "platform/widgets/QtDesktop.h"
#include "platform/widgets/QtMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// Until the main window is wired in, a plain window under the main window's caption stands in
// for it, so that a course can be chosen and "opened" end to end.
std::unique_ptr<QWidget> standInMainWindow(gradebook::GradebookProgram& program, gradebook::MainLayout)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmSubject"));
    window->setWindowTitle(QStringLiteral("Markolin-") + QDir(program.state().context.courseFolder).dirName());
    window->resize(640, 480);
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("markolin"));

    platform::QtMessageBoxes boxes;
    platform::QtDesktop desktop;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    const std::unique_ptr<gradebook::GradebookProgram> program = gradebook::GradebookProgram::launch(
        boxes, desktop,
        {.environment = {.arguments = QApplication::arguments(),
                         .programFolder = QApplication::applicationDirPath(),
                         .userDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                         .environmentValue = [environment](const QString& name) { return environment.value(name); }},
         .makeMainWindow = standInMainWindow},
        // Ends at once: nothing is asked and nothing is saved.
        [](int code) {
            std::fflush(nullptr);
            ::_exit(code);
        });
    return QApplication::exec();
}
