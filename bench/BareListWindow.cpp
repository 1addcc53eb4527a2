// The second yardstick of the start-up benchmark: a Qt Widgets program that shows what the
// polling program's first window holds (a heading, a list of three courses, a button) and does
// nothing else. It pays for the fonts and the text that an empty window never draws.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Choose your course:")));
    auto* courses = new QListWidget;
    courses->addItems({QStringLiteral("Biology 101"), QStringLiteral("Chemistry 210"), QStringLiteral("Physics 101-2-B")});
    layout->addWidget(courses);
    layout->addWidget(new QPushButton(QStringLiteral("&Choose")));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
