/*
 * Puts a chosen pointer shape on Qt's override cursor stack and takes it off again on destruction,
 * remembered_ telling whether there is an entry to take off.
 */
#include "gradebook/course_data/widgets/CMouseCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace gradebook {

namespace {

Qt::CursorShape shapeFor(int pointer)
{
    switch (pointer) {
    case CMouseCursor::kCross:
        return Qt::CrossCursor;
    case CMouseCursor::kIBeam:
        return Qt::IBeamCursor;
    case CMouseCursor::kHourglass:
        return Qt::WaitCursor;
    case CMouseCursor::kArrowHourglass:
        return Qt::BusyCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

CMouseCursor::~CMouseCursor()
{
    if (remembered_)
        QGuiApplication::restoreOverrideCursor();
}

void CMouseCursor::SetCursor(int pointer)
{
    const QCursor cursor(shapeFor(pointer));
    // Only the first call pushes; later ones replace the top entry, so the destructor's single pop
    // suffices.
    if (!remembered_) {
        QGuiApplication::setOverrideCursor(cursor);
        remembered_ = true;
    } else {
        QGuiApplication::changeOverrideCursor(cursor);
    }
}

} // namespace gradebook
