/*
 * Draws a long operation's progress in a small top-most window. ProgressWindowHost makes the
 * window on first need and passes calls on to it; ProgressWindow asks the shared ProgressBarState
 * for a plan, and ProgressBarBox paints that plan into an image which its paint event copies to
 * the screen. The window is first sized with a frame borrowed from another window, then sized
 * again when its own frame is known. The state belongs to the caller, must outlive the host and is
 * kept across unload.
 */
#include "gradebook/course_data/widgets/ProgressWindow.h"

#include "gradebook/course_data/widgets/BusyCursor.h"
#include "gradebook/course_data/widgets/WindowHelpers.h"

#include "platform/Clock.h"
#include "platform/Screen.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace gradebook {

namespace {

const QColor kBackground(0xE0, 0xE0, 0xE0);

QColor toColor(quint32 bgr)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    splitColor(bgr, red, green, blue);
    return QColor(red, green, blue);
}

// The frame the window manager gives the program's windows, as another shown window of the
// program has it: the progress window's own is not known before it is on the screen.
QMargins framesOfTheProgram(const QWidget& except)
{
    // Hidden windows, those without a native handle and those reporting empty margins can't tell a
    // frame, so the search passes over them. With none found the guess is no frame at all, which
    // ProgressWindow::event corrects later.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &except || !other->isVisible() || other->windowHandle() == nullptr)
            continue;
        if (const QMargins frame = other->windowHandle()->frameMargins(); !frame.isNull())
            return frame;
    }
    return {};
}

} // namespace

ProgressBarBox::ProgressBarBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pb"));
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(8.25);
    setFont(font);
}

void ProgressBarBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The old drawing is kept at the top left over a fresh ground: a wider box gains only ground
    // colour, a smaller one cuts the drawing off.
    QImage next(size(), QImage::Format_RGB32);
    next.fill(toColor(kBarBackColor));
    if (!image_.isNull()) {
        QPainter painter(&next);
        painter.drawImage(0, 0, image_);
    }
    image_ = next;
}

void ProgressBarBox::apply(const ProgressBarPlan& plan)
{
    // Qt holds back resize events from a hidden widget until it is shown, and the host may draw
    // before show(), so the image is brought to size here as well.
    if (image_.size() != size()) {
        image_ = QImage(size(), QImage::Format_RGB32);
        image_.fill(toColor(kBarBackColor));
    }
    const QRgb ground = toColor(kBarBackColor).rgb();
    const QRgb ink = toColor(kBarTextColor).rgb();
    const int width = image_.width();
    const int height = image_.height();
    if (plan.clearFirst)
        image_.fill(ground);

    for (int i = 0; i < plan.columns.size() && i < width; ++i) {
        const RgbColor& c = plan.columns.at(i);
        const QRgb colour = qRgb(c.red, c.green, c.blue);
        for (int j = 0; j < height; ++j)
            image_.setPixel(i, j, colour);
    }
    // Beyond the fill the box shows its ground, so the texts of earlier calls never pile up
    // there, one over the other.
    for (int i = static_cast<int>(plan.columns.size()); i < width; ++i) {
        for (int j = 0; j < height; ++j)
            image_.setPixel(i, j, ground);
    }

    {
        // The inner block ends the painter before the loop below reads and changes single pixels
        // of the same image.
        QPainter painter(&image_);
        QFont bold = font();
        bold.setBold(true);
        bold.setStyleStrategy(QFont::NoAntialias); // whole pixels in the text colour, for the recolouring below
        painter.setFont(bold);
        painter.setPen(plan.whiteText ? QColor(Qt::white) : toColor(kBarTextColor));
        const QFontMetrics metrics(bold);
        // drawText takes the baseline, so the ascent is added to make textY the top of the text: 2
        // with an ascent of 9 draws at 11.
        painter.drawText(QPoint(plan.textX, plan.textY + metrics.ascent()), plan.text);
    }

    for (int i = plan.recolourFirst; i <= plan.recolourLast && i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            if (image_.pixel(i, j) == ink)
                image_.setPixel(i, j, ground);
        }
    }
    update();
}

void ProgressBarBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

ProgressWindow::ProgressWindow(ProgressBarState& state, const platform::Screen& screen, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      state_(state), screen_(screen)
{
    setObjectName(QStringLiteral("frmProgressBar"));
    setWindowTitle(QStringLiteral("This might take several minutes, depending on the size of your session data "
                                  "folder.... Please Stand By....."));
    if (mainWindow)
        setWindowIcon(mainWindow->windowIcon());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    messageLine_ = new QLabel(this);
    messageLine_->setObjectName(QStringLiteral("lblMsg"));
    QFont messageFont(QStringLiteral("Trebuchet MS"));
    messageFont.setPointSizeF(15.75);
    messageFont.setBold(true);
    messageLine_->setFont(messageFont);
    QPalette ink = messageLine_->palette();
    ink.setColor(QPalette::WindowText, Qt::black);
    messageLine_->setPalette(ink);
    messageLine_->setAutoFillBackground(false);
    messageLine_->setTextFormat(Qt::PlainText);

    bar_ = new ProgressBarBox(this);
    // Moves messageLine_ and bar_, so both must have been made by now.
    holdToScreen(framesOfTheProgram(*this));
}

void ProgressWindow::holdToScreen(const QMargins& frame)
{
    // Noted before the resize and move below, because on a visible window these come back through
    // event(), which would otherwise see a differing frame and call in here again.
    heldWith_ = frame;
    const int dpi = screen_.logicalDpi();
    const auto px = [dpi](int twips) { return platform::twipsToPixels(twips, dpi); };
    const QRect area = screen_.availableArea();
    // At 96 DPI, 15 twips to the pixel, the designed width is 819; an area of 800 with 4-pixel
    // side frames leaves 792, and the bar then gets 776 instead of 802.
    const int width = std::min(px(12285), area.width() - frame.left() - frame.right());
    setFixedSize(width, px(930));
    messageLine_->move(px(120), px(120));
    // Its margin on the right as on the left, in a window held to a narrow screen.
    bar_->setGeometry(px(120), px(615), std::min(px(12030), width - 2 * px(120)), px(240));
    // Centred on the screen's available area, frame and all.
    const QSize outer = size().grownBy(frame);
    move(area.topLeft() + QPoint(std::max((area.width() - outer.width()) / 2, 0),
                                 std::max((area.height() - outer.height()) / 2, 0)));
}

bool ProgressWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The manager's frame is known once the window is on the screen: where it is not the one the
    // window was held with, the window is held again with it.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        isVisible() && windowHandle() != nullptr) {
        const QMargins frame = windowHandle()->frameMargins();
        if (frame != heldWith_)
            holdToScreen(frame);
    }
    return handled;
}

void ProgressWindow::setMessage(const QString& text)
{
    messageLine_->setText(text);
    messageLine_->adjustSize();
}

QString ProgressWindow::message() const
{
    return messageLine_->text();
}

bool ProgressWindow::drawBar(qint32 value, qint32 maximum)
{
    // No plan means nothing is drawn: the former picture stays and the caller gets false.
    const std::optional<ProgressBarPlan> plan = state_.plan(value, maximum, bar_->width(), bar_->height());
    if (!plan)
        return false;
    bar_->apply(*plan);
    return true;
}

ProgressWindowHost::ProgressWindowHost(platform::Clock& clock, ProgressBarState& state,
                                       const platform::Screen& screen, QWidget* mainWindow)
    : clock_(clock), state_(state), screen_(screen), mainWindow_(mainWindow)
{
}

// Defined here, where BusyCursor is a complete type; the header only declares it, and the vector
// of unique_ptr must be able to delete it.
ProgressWindowHost::~ProgressWindowHost() = default;

ProgressWindow& ProgressWindowHost::load()
{
    if (!window_)
        window_ = std::make_unique<ProgressWindow>(state_, screen_, mainWindow_.data());
    return *window_;
}

void ProgressWindowHost::show()
{
    ProgressWindow& window = load();
    window.show();
    window.raise();
}

void ProgressWindowHost::unload()
{
    // Message, caption and drawing go with the window; the next call that needs one loads it
    // afresh, hidden and with the default title.
    window_.reset();
}

void ProgressWindowHost::showProgressMessage(const QString& text)
{
    // load() is called only after this pass, since an event handled in it may unload the window.
    clock_.processEvents();
    load().setMessage(text);
    clock_.processEvents();
}

void ProgressWindowHost::setCaption(const QString& text)
{
    load().setWindowTitle(text);
}

bool ProgressWindowHost::drawProgressBar(qint32 value, qint32 maximum)
{
    return load().drawBar(value, maximum);
}

void ProgressWindowHost::beginWaitCursor()
{
    cursors_.push_back(std::make_unique<BusyCursor>());
}

void ProgressWindowHost::endWaitCursor()
{
    // The newest guard goes first, matching the cursor stack; a call without a matching begin does
    // nothing.
    if (!cursors_.empty())
        cursors_.pop_back();
}

} // namespace gradebook
