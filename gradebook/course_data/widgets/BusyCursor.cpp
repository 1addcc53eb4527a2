/*
 * Pushes a wait cursor onto Qt's override stack on construction and pops it on destruction.
 */
#include "gradebook/course_data/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace gradebook {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace gradebook
