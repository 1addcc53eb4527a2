#include "polling/results/widgets/VoteGridWidget.h"

#include "foundation/Text.h"
#include "foundation/widgets/FramePlacement.h"
#include "foundation/widgets/MinimiseTakenBack.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/widgets/AboveSlides.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/session_records/CourseConfig.h"
#include "foundation/widgets/OnScreen.h"
#include "foundation/WindowPlacement.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace polling {

namespace {

const QString kWindowName = QStringLiteral("frmGrid");
const QString kCaption = QStringLiteral("Remote Votes Recorded");
const QString kHeading = QStringLiteral("Your Results");
const QString kPrevious = QStringLiteral("< Previous");
const QString kNext = QStringLiteral("Next >");
const QString kFirstPageLabel = QStringLiteral("1 / 1");

// The designed client area and the outer size it has with its thin title bar, twips.
constexpr int kClientWidth = 10200;
constexpr int kClientHeight = 6045;
constexpr int kOuterWidth = 10320;
constexpr int kOuterHeight = 6435;

// Fixed places in the client area, twips.
constexpr int kHeadingLeft = 240;
constexpr int kHeadingTop = 120;
constexpr int kKeyLeft = 240;
constexpr int kKeyTop = 600;
constexpr int kKeyWidth = 9975;
constexpr int kPanelLeft = 150;
constexpr int kPanelTop = 200;
constexpr int kButtonGap = 70;      // from the bottom row's cells to the page buttons
constexpr int kPreviousLeft = 600;
constexpr int kNextRightMargin = 400;
constexpr int kPageLabelWidth = 1215;
constexpr int kPageLabelHeight = 495;
constexpr int kBorderPixels = 5;
constexpr int kCellTextIndent = 1; // pixels between a cell's edge and its text
constexpr qreal kCellPoints = 15.75;
constexpr qreal kSmallestCellPoints = 6;

// The fit waits this long after the last resize.
constexpr qint64 kFitDelayMs = 500;
constexpr int kFitPollMs = 10;

const QColor kHeadingColor(0, 192, 0);
const QColor kLinkColor(51, 85, 221);
const QColor kOuterBorderColor(192, 192, 192);
const QColor kPanelColor(224, 224, 224);

QFont windowFont(const QString& family, qreal points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor toColor(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPushButton* makePageButton(QWidget* parent, const QString& name, const QString& text)
{
    // A label used as a button: transparent, sized to its text.
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(windowFont(QStringLiteral("Arial"), 15.75, true));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px;"
                                         " color: %1; }")
                              .arg(kLinkColor.name()));
    button->adjustSize();
    return button;
}

} // namespace

VoteGridWidget::VoteGridWidget(Services services, ClosedHook closed)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      s_(services), closed_(std::move(closed))
{
    setObjectName(kWindowName);
    setWindowTitle(kCaption);
    // Minimised through its frame, the bar's DISPLAY shows it again.
    foundation::letMinimise(*this);
    // Shown over the slides, it stays above them while they keep the keyboard.
    new platform::AboveSlides(*this);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    heading_ = new QLabel(kHeading, this);
    heading_->setObjectName(QStringLiteral("lblResults"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(windowFont(QStringLiteral("Arial"), 18, true));
    heading_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kHeadingColor.name()));
    heading_->adjustSize();

    key_ = new QLabel(this);
    key_->setObjectName(QStringLiteral("lblKey"));
    key_->setTextFormat(Qt::PlainText);
    key_->setFont(windowFont(QStringLiteral("Arial"), 12, true));
    key_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kLinkColor.name()));

    previousButton_ = makePageButton(this, QStringLiteral("cmdPrev"), kPrevious);
    nextButton_ = makePageButton(this, QStringLiteral("cmdNext"), kNext);
    connect(previousButton_, &QPushButton::clicked, this, [this] { showPreviousPage(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { showNextPage(); });

    pageLabel_ = new QLabel(kFirstPageLabel, this);
    pageLabel_->setObjectName(QStringLiteral("lblScreenNumber"));
    pageLabel_->setTextFormat(Qt::PlainText);
    pageLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pageLabel_->setFont(windowFont(QStringLiteral("Verdana"), 14.25, false));
    pageLabel_->setStyleSheet(QStringLiteral("background: transparent;"));

    frame_ = new foundation::FramePlacement(*this);
    fitTimer_ = new QTimer(this);
    fitTimer_->setObjectName(QStringLiteral("tmrChangeForm"));
    fitTimer_->setInterval(kFitPollMs);
    connect(fitTimer_, &QTimer::timeout, this, [this] { onFitTimerTick(); });

    // Placed at its designed size: where it was closed last in this run, else centred. Its outer
    // size is the one the manager gave the last load's frame, which the new one gets too.
    resize(px(kClientWidth), px(kClientHeight));
    frame_->expectFrame(s_.frame);
    const QSize screen = s_.screen.size();
    const int screenWidth = platform::pixelsToTwips(screen.width(), s_.screen.logicalDpi());
    const int screenHeight = platform::pixelsToTwips(screen.height(), s_.screen.logicalDpi());
    const int left = s_.state.gridLocationLeft == -1 ? (screenWidth - kOuterWidth) / 2 : s_.state.gridLocationLeft;
    const int top = s_.state.gridLocationTop == -1 ? (screenHeight - kOuterHeight) / 2 : s_.state.gridLocationTop;
    const QPoint corner(px(left), px(top));
    // Where it stood when it closed, with the frame and the page it had then: its first fit gives
    // it that size again.
    teachersPlace_ = s_.state.gridLocationLeft != -1 || s_.state.gridLocationTop != -1;
    loadPlace_ = s_.closedAt.topLeft() == corner && !s_.closedAt.isEmpty()
                     ? s_.closedAt
                     : QRect(corner, size().grownBy(frame_->frame()));
    placeWhole(loadPlace_);

    placeControls();
    updateValues();
    fireLoadAgain();
}

VoteGridWidget::~VoteGridWidget() = default;

int VoteGridWidget::px(int twips) const
{
    return platform::twipsToPixels(twips, s_.screen.logicalDpi());
}

int VoteGridWidget::twips(int pixels) const
{
    return platform::pixelsToTwips(pixels, s_.screen.logicalDpi());
}

bool VoteGridWidget::setCellCaption(int cell, const QString& caption)
{
    const bool changed = cells_.caption(cell) != caption;
    if (!cells_.setCaption(cell, caption))
        return false;
    if (changed)
        repaintCell(cell);
    refreshPageLabel();
    return true;
}

bool VoteGridWidget::setCellBackColor(int cell, Rgb color)
{
    const bool changed = cells_.color(cell) != color;
    if (!cells_.setColor(cell, color))
        return false;
    if (changed)
        repaintCell(cell);
    return true;
}

void VoteGridWidget::clearGrid()
{
    cells_.clearColors();
    update();
}

void VoteGridWidget::updateValues()
{
    for (const int cell : s_.captions.updateValues(cells_, captionSync_))
        repaintCell(cell);
    refreshPageLabel();
}

void VoteGridWidget::fireLoadAgain()
{
    const bool votesOnly = foundation::compareKey(s_.course.settings().pollingSession.showGridVotesText)
        == QStringLiteral("FALSE");
    key_->setText(votesOnly ? GridKeyText::VotesOnly : GridKeyText::ByAnswer);
}

void VoteGridWidget::keepPosition()
{
    const QPoint place = outerRect().topLeft();
    s_.state.gridLocationLeft = twips(place.x());
    s_.state.gridLocationTop = twips(place.y());
}

void VoteGridWidget::placeWhole(const QRect& outer)
{
    // A display that frames its windows by itself tells the frame once the window exists.
    if (windowHandle() == nullptr)
        createWinId();
    // The bar stands above every window: a place the teacher gave the grid may lie over its band,
    // and only the run's first place, worked out here, keeps clear of it.
    const QPoint corner = (teachersPlace_ ? foundation::keepWholeAndClear(outer, s_.screen.availableArea())
                                          : foundation::wholeOnScreen(outer, s_.screen, this))
                              .topLeft();
    frame_->place(QRect(corner, size().grownBy(frame_->frame())));
}

void VoteGridWidget::comeOnScreen()
{
    if (isVisible())
        return;
    // Loaded as a poll starts, before the bar has grown by its clock: at the place its load worked
    // out (where it closed, by the size it had then), or the first time in the run kept clear of
    // the bar as it stands now.
    if (!shownOnce_) {
        placeWhole(loadPlace_);
        return;
    }
    // Shown again by a plain show, some managers put the frame's corner where the inside stood,
    // one title bar higher at every poll. So it is placed again where it stood, kept whole on the
    // screen; where it stood is the teacher's place, or the one the first showing kept clear of
    // the bar.
    frame_->place(foundation::keepWholeAndClear(outerRect(), s_.screen.availableArea()));
}

QMargins VoteGridWidget::frameMargins() const
{
    return frame_->frame();
}

QRect VoteGridWidget::outerRect() const
{
    return QRect(frame_->outer().topLeft(), size().grownBy(frame_->frame()));
}

void VoteGridWidget::showNextPage()
{
    if (cells_.nextPage(s_.session.voterCount))
        update();
    refreshPageLabel();
}

void VoteGridWidget::showPreviousPage()
{
    if (cells_.previousPage())
        update();
    refreshPageLabel();
}

void VoteGridWidget::refreshPageLabel()
{
    pageLabel_->setText(cells_.pageLabel(s_.session.voterCount));
}

QSize VoteGridWidget::outerSizeTwips() const
{
    const QSize outer = frameGeometry().size();
    return {twips(outer.width()), twips(outer.height())};
}

QRect VoteGridWidget::cellRect(int cell) const
{
    const GridCellPlace place = cells_.place(cell);
    const int left = px(place.left);
    const int top = px(place.top);
    return QRect(left, top, px(place.left + VoteGridModel::kCellWidth) - left,
                 px(place.top + VoteGridModel::kCellHeight) - top);
}

void VoteGridWidget::repaintCell(int cell)
{
    if (cells_.isShown(cell) && isVisible())
        update(cellRect(cell));
}

void VoteGridWidget::placeControls()
{
    const int clientWidth = twips(width());
    const int bottomRowTop = VoteGridModel::kFirstTop + VoteGridModel::kRowPitch * (cells_.rows() - 1);
    const int buttonsTop = bottomRowTop + VoteGridModel::kCellHeight + kButtonGap;

    heading_->move(px(kHeadingLeft), px(kHeadingTop));
    key_->setGeometry(px(kKeyLeft), px(kKeyTop), px(kKeyWidth), key_->sizeHint().height());
    previousButton_->move(px(kPreviousLeft), px(buttonsTop));
    nextButton_->move(px(clientWidth - kNextRightMargin) - nextButton_->width(), px(buttonsTop));
    pageLabel_->setGeometry(px(clientWidth / 2), px(buttonsTop), px(kPageLabelWidth), px(kPageLabelHeight));
}

void VoteGridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    lastResizeTime_ = s_.clock.now();
    if (!skipRelayout_) {
        const QSize outer = outerSizeTwips();
        const int rows = VoteGridModel::rowsForHeight(outer.height());
        const int columns = VoteGridModel::columnsForWidth(outer.width());
        if (rows != cells_.rows() || columns != cells_.columns()) {
            cells_.setPageSize(rows, columns);
            layOutAgain();
        }
    }
    placeControls();
    skipRelayout_ = false;
}

void VoteGridWidget::layOutAgain()
{
    fitWidth_ = cells_.fitWidth();
    fitHeight_ = cells_.fitHeight(twips(previousButton_->height()));
    fitTimer_->start();
    skipRelayout_ = true;
    update();
}

void VoteGridWidget::onFitTimerTick()
{
    if (lastResizeTime_.msecsTo(s_.clock.now()) <= kFitDelayMs)
        return;
    // On its way back from a maximise the window is the frame placement's: its frame may still
    // be the maximised window's thinner one, and the manager has yet to give it its own size.
    if (frame_->returning())
        return;
    fitTimer_->stop();
    if (windowState() == Qt::WindowNoState) {
        if (const std::optional<std::pair<int, int>> page = std::exchange(pageBeforeMaximise_, std::nullopt);
            page && (page->first != cells_.rows() || page->second != cells_.columns())) {
            cells_.setPageSize(page->first, page->second);
            fitWidth_ = cells_.fitWidth();
            fitHeight_ = cells_.fitHeight(twips(previousButton_->height()));
            placeControls();
            update();
        }
        fittedPage_ = std::pair{cells_.rows(), cells_.columns()};
        // The fit keeps the rows and columns: its own resize must not lay the page out again.
        skipRelayout_ = true;
        // By the outer size, with the frame the manager gives the window at its own place.
        const QSize fitted(px(fitWidth_), px(fitHeight_));
        if (fitted.shrunkBy(frame_->frame()) == size())
            skipRelayout_ = false; // no resize will come to clear it
        else
            frame_->resizeOuter(fitted);
    }
    refreshPageLabel();
}

void VoteGridWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());

    // The grey panel behind the cells, then the frame over the whole client area.
    const QRect panel(px(kPanelLeft), px(kPanelTop), width() - 2 * px(kPanelLeft), height() - 2 * px(kPanelTop));
    painter.fillRect(panel, kPanelColor);
    painter.setPen(QPen(kOuterBorderColor, kBorderPixels, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const int half = kBorderPixels / 2;
    painter.drawRect(rect().adjusted(half, half, -half - 1, -half - 1));

    // Only the page on show; each cell a box of its colour with its caption as plain text.
    // Where the cell font is wider than the designed one (Arial is not on every system), a
    // caption that would not fit is drawn smaller rather than cut off.
    const QFont cellFont = windowFont(QStringLiteral("Arial"), kCellPoints, false);
    const QFontMetrics metrics(cellFont);
    painter.setFont(cellFont);
    painter.setPen(Qt::black);
    const int last = cells_.lastCellShown();
    for (int cell = cells_.firstCellShown(); cell <= last; ++cell) {
        const QRect box = cellRect(cell);
        if (!event->region().intersects(box))
            continue;
        painter.fillRect(box, toColor(cells_.color(cell)));
        const QString caption = cells_.caption(cell);
        if (caption.isEmpty())
            continue;
        const QRect textBox = box.adjusted(kCellTextIndent, 0, -kCellTextIndent, 0);
        if (const int wanted = metrics.horizontalAdvance(caption); wanted > textBox.width()) {
            QFont smaller = cellFont;
            smaller.setPointSizeF(std::max(kCellPoints * textBox.width() / wanted, kSmallestCellPoints));
            painter.setFont(smaller);
        } else if (painter.font() != cellFont) {
            painter.setFont(cellFont);
        }
        // A text rectangle clips what does not fit.
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
}

void VoteGridWidget::closeEvent(QCloseEvent* event)
{
    // A close is never refused; the position stays for the next load in this run.
    keepPosition();
    event->accept();
    if (closed_)
        closed_();
}

void VoteGridWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    shownOnce_ = true;
}

void VoteGridWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Maximised, the grid would cover the command bar and its STOP during a poll.
    if (event->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (!pageBeforeMaximise_)
            pageBeforeMaximise_ = fittedPage_;
        QMetaObject::invokeMethod(frame_, [this] { frame_->undoMaximise(); }, Qt::QueuedConnection);
        // Half a second after the way back the window is fitted to that page again.
        lastResizeTime_ = s_.clock.now();
        fitTimer_->start();
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        foundation::setTopMost(*this);
}

void VoteGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        foundation::dragFormTopMost(*this);
    QWidget::mousePressEvent(event);
}

} // namespace polling
