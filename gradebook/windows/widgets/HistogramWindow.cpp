#include "gradebook/windows/widgets/HistogramWindow.h"

#include "foundation/Paths.h"
#include "foundation/widgets/WindowHelpers.h"

#include "platform/Screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHideEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

#include <utility>

namespace gradebook {

HistogramWindow::HistogramWindow(const platform::Screen& screen, const QIcon& icon, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      screen_(screen), picture_(new QLabel(this))
{
    setObjectName(QStringLiteral("frmViewHistogram"));
    setWindowTitle(QStringLiteral("View histogram screen shot"));
    setWindowIcon(icon);
    picture_->setObjectName(QStringLiteral("Image1"));
}

bool HistogramWindow::showPicture(const QString& path)
{
    QImageReader reader(foundation::resolvePath(path));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    picture_->setPixmap(QPixmap::fromImage(image));
    picture_->setGeometry(0, 0, image.width(), image.height());
    const int margin = platform::twipsToPixels(500, screen_.logicalDpi());
    setFixedSize(image.width() + margin, image.height() + margin);
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active != this)
        askedBy_ = active;
    foundation::setTopMost(*this);
    show();
    raise();
    // The picture asked for is the window worked next, and its Escape must close it rather than
    // cancel the dialog that asked: it asks for the keyboard. Some managers (mutter, metacity)
    // give a window that merely maps none while the asking dialog has it, and stack it beneath
    // that dialog; and a second request finds the window shown, perhaps behind the dialog.
    activateWindow();
    return true;
}

void HistogramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HistogramWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    handBack_ = event->isAccepted() && isActiveWindow();
}

void HistogramWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Asked once the window is gone, so that the manager's own choice on its going comes first.
    if (std::exchange(handBack_, false) && askedBy_ != nullptr && askedBy_->isVisible())
        askedBy_->activateWindow();
}

} // namespace gradebook
