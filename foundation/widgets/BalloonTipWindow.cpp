/*
 * Sizes, places and paints one tip from its look. setLook stores the look and fits the window to
 * it; placeAt sizes it again, keeps it on the screen and notes where the stem must point, and
 * paintEvent reads both the look and that point. contentSize and paintEvent lay out the same title
 * row and text by the same constants, so a change to one needs the same change in the other.
 */
#include "foundation/widgets/BalloonTipWindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace foundation {

namespace {

constexpr int kPadding = 8;
constexpr int kRadius = 8;
constexpr int kStemHeight = 12;
constexpr int kStemWidth = 14;
// The stem stands this far in from the tip's left edge unless the screen's edge moves it.
constexpr int kStemInset = 22;
constexpr int kIconSize = 16;
constexpr int kIconGap = 6;
constexpr int kTitleGap = 4;
// Long tips wrap at this width, as the system's tips do.
constexpr int kMaxTextWidth = 300;

QStyle::StandardPixmap iconPixmap(int icon)
{
    switch (icon) {
    case kTipIconWarning:
        return QStyle::SP_MessageBoxWarning;
    case kTipIconError:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// iconPixmap answers every other number with the information icon, so this is asked first whether
// there is an icon at all.
bool hasTitleIcon(int icon)
{
    return icon == kTipIconInformation || icon == kTipIconWarning || icon == kTipIconError;
}

} // namespace

BalloonTipWindow::BalloonTipWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("balloonTip"));
    // paintEvent fills only the outline, so the pixels beside the stem and outside the round
    // corners stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Red sits in the lowest byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue
// 255.
QColor BalloonTipWindow::colorFromTipValue(quint32 value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void BalloonTipWindow::setLook(const TipLook& look)
{
    look_ = look;
    resize(sizeHint());
    update();
}

QFont BalloonTipWindow::titleFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int BalloonTipWindow::stemHeight() const
{
    return look_.balloon ? kStemHeight : 0;
}

QSize BalloonTipWindow::contentSize() const
{
    const QRect textBounds = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 10000),
                                                        Qt::TextWordWrap | Qt::AlignLeft, look_.text);
    int width = look_.text.isEmpty() ? 0 : textBounds.width();
    int height = look_.text.isEmpty() ? 0 : textBounds.height();
    const bool icon = hasTitleIcon(look_.icon);
    if (!look_.title.isEmpty() || icon) {
        const QFontMetrics bold(titleFont());
        const int titleWidth = (icon ? kIconSize + kIconGap : 0) + bold.horizontalAdvance(look_.title);
        width = qMax(width, titleWidth);
        height += qMax(bold.height(), icon ? kIconSize : 0) + (look_.text.isEmpty() ? 0 : kTitleGap);
    }
    return {width, height};
}

QSize BalloonTipWindow::sizeHint() const
{
    const QSize content = contentSize();
    // One pixel more each way keeps the outline inside the window.
    const int minimumWidth = look_.balloon ? kStemInset + kStemWidth + kRadius : 0;
    // A balloon with content 100 by 30 becomes 117 by 59, the stem's 12 included; content narrower
    // than 27 gets the minimum width of 44.
    return {qMax(minimumWidth, content.width() + 2 * kPadding + 1), content.height() + 2 * kPadding + stemHeight() + 1};
}

QRect BalloonTipWindow::bodyRect() const
{
    return {0, stemHeight(), width() - 1, height() - stemHeight() - 1};
}

QColor BalloonTipWindow::background() const
{
    return look_.backColor ? colorFromTipValue(*look_.backColor) : palette().color(QPalette::ToolTipBase);
}

QColor BalloonTipWindow::foreground() const
{
    return look_.foreColor ? colorFromTipValue(*look_.foreColor) : palette().color(QPalette::ToolTipText);
}

void BalloonTipWindow::placeAt(QPoint anchor)
{
    resize(sizeHint());
    int x = anchor.x() - (look_.balloon ? kStemInset : 0);
    int y = anchor.y();
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919, a balloon 117 wide anchored at 1900 starts at 1878 and is
        // moved back to 1803. The inner qMax keeps the bounds in order when the tip is larger than
        // the area, whose left or top edge then wins.
        x = qBound(area.left(), x, qMax(area.left(), area.right() + 1 - width()));
        y = qBound(area.top(), y, qMax(area.top(), area.bottom() + 1 - height()));
    }
    // The stem's base, 7 to either side of its point, must stay clear of the round corners, so the
    // point keeps at least 15 from each end. In the case above it lands at 1900 - 1803 = 97,
    // within 15 to 101.
    const int lowest = kRadius + kStemWidth / 2;
    const int highest = qMax(lowest, width() - 1 - lowest);
    stemPoint_ = QPoint(qBound(lowest, anchor.x() - x, highest), 0);
    move(x, y);
    update();
}

void BalloonTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen centred on half coordinates covers whole pixels, so antialiasing does not
    // blur the straight edges.
    const QRectF body = QRectF(bodyRect()).translated(0.5, 0.5);

    QPainterPath outline;
    if (look_.balloon) {
        outline.addRoundedRect(body, kRadius, kRadius);
        const double stemX = stemPoint_.x() + 0.5;
        QPainterPath stem;
        // The base reaches one pixel into the body so that united merges the two shapes and no
        // line crosses the stem's foot.
        stem.moveTo(stemX - kStemWidth / 2.0, body.top() + 1);
        stem.lineTo(stemX, 0.5);
        stem.lineTo(stemX + kStemWidth / 2.0, body.top() + 1);
        stem.closeSubpath();
        outline = outline.united(stem);
    } else {
        outline.addRect(body);
    }
    painter.setPen(QPen(QColor(118, 118, 118), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(background());
    painter.drawPath(outline);

    QRect content = bodyRect().adjusted(kPadding, kPadding, -kPadding, -kPadding);
    painter.setPen(foreground());
    const bool icon = hasTitleIcon(look_.icon);
    if (!look_.title.isEmpty() || icon) {
        const QFontMetrics bold(titleFont());
        const int lineHeight = qMax(bold.height(), icon ? kIconSize : 0);
        int left = content.left();
        if (icon) {
            const QIcon standard = style()->standardIcon(iconPixmap(look_.icon), nullptr, this);
            standard.paint(&painter, QRect(left, content.top() + (lineHeight - kIconSize) / 2, kIconSize, kIconSize));
            left += kIconSize + kIconGap;
        }
        painter.setFont(titleFont());
        painter.drawText(QRect(left, content.top(), content.right() - left + 1, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look_.title);
        // The text starts below the title row, as contentSize counted it.
        content.setTop(content.top() + lineHeight + kTitleGap);
    }
    painter.setFont(font());
    painter.drawText(content, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, look_.text);
}

} // namespace foundation
