/*
 * Shows the warning's texts, a check box and a Close button, and keeps the state that tells a
 * waiting caller when it is over. The constructor lays everything out in twips and then corrects
 * for fonts that run wider than planned. activate() starts the optional time limit, and the caller
 * has to keep calling closeWhenDue() for it to take effect, as no timer runs here. The button and
 * the time limit both end in pressClose(), after which isOpen() is false and warnAgain() can still
 * be read.
 */
#include "polling/session_window/widgets/FrequencyWarningWindow.h"

#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "polling/session_window/widgets/FitText.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/OnScreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace polling {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kLightYellow(255, 255, 128);
// What the heading and the check box keep free at the window's right edge.
constexpr int kMarginTwips = 150;
// In pixels, unlike the margin above.
constexpr int kStepGap = 2;

QFont trebuchet(double points)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

FrequencyWarningWindow::FrequencyWarningWindow(const FrequencyWarning::Texts& texts, std::optional<int> autoCloseMs,
                                               platform::Clock& clock, const platform::Screen& screen, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), clock_(clock),
      autoCloseMs_(autoCloseMs)
{
    const int dpi = screen.logicalDpi();
    setObjectName(QStringLiteral("frmWarnBaseCode"));
    setWindowTitle(texts.caption);
    setFont(trebuchet(15.75));
    setFixedSize(platform::twipsToPixels(kWidthTwips, dpi), platform::twipsToPixels(kHeightTwips, dpi));
    // Centring uses size(), so the fixed size has to be set before this.
    foundation::moveWholeOnScreen(*this, centredOn(screen, size()), screen);

    // A width of 0 makes a one-line label as large as its text; a positive width makes a wrapping
    // label of the given size. Positions and sizes are in twips.
    auto label = [this, dpi](const char* name, const QString& text, int left, int top, int width, int height) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TranslucentBackground);
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(palette);
        l->move(twipsPoint(left, top, dpi));
        if (width > 0) {
            l->setWordWrap(true);
            l->resize(platform::twipsToPixels(width, dpi), platform::twipsToPixels(height, dpi));
        } else {
            l->adjustSize();
        }
        return l;
    };

    const int margin = platform::twipsToPixels(kMarginTwips, dpi);
    QLabel* heading = label("Label1", texts.heading, 330, 705, 0, 0);
    heading->setFont(trebuchet(24));
    // At 96 dpi the heading may take 620 - 22 - 10 = 588 pixels.
    shrinkFontToWidth(*heading, texts.heading, width() - heading->x() - margin);
    QPalette teal = heading->palette();
    teal.setColor(QPalette::WindowText, kTeal);
    heading->setPalette(teal);
    // The label was first sized for the window's 15.75 point font, so it is measured again with
    // its final one.
    heading->adjustSize();
    // Listed from top to bottom, which the loop below relies on when it pushes each step under the
    // one before.
    QList<QWidget*> steps{label("Label3", texts.step1, 1320, 2160, 6375, 855),
                          label("lblNewFreq", texts.step2, 1320, 3120, 0, 0),
                          label("Label5", texts.step3, 1320, 3720, 6135, 1455),
                          label("Label4", texts.step4, 1320, 5310, 0, 0)};

    warnAgain_ = new QCheckBox(texts.warnAgain, this);
    warnAgain_->setObjectName(QStringLiteral("Check1"));
    warnAgain_->setFont(trebuchet(14.25));
    warnAgain_->setAutoFillBackground(true);
    QPalette box = warnAgain_->palette();
    box.setColor(QPalette::Window, kLightYellow);
    box.setColor(QPalette::WindowText, kTeal);
    warnAgain_->setPalette(box);
    warnAgain_->setChecked(true);
    warnAgain_->setGeometry(twipsRect({1320, 6120, 4200, 405}, dpi));
    // What the size hint adds to the bare text is the room for the box and its spacing. It is
    // taken before the font shrinks, while hint and text width belong to the same font.
    const int indicator = warnAgain_->sizeHint().width() - QFontMetrics(warnAgain_->font()).horizontalAdvance(texts.warnAgain);
    shrinkFontToWidth(*warnAgain_, texts.warnAgain, width() - warnAgain_->x() - margin, indicator);
    // Only ever widens, so the yellow background keeps at least its planned width.
    warnAgain_->resize(qMax(warnAgain_->width(), warnAgain_->sizeHint().width()), warnAgain_->height());
    steps << warnAgain_;

    // A wider stand-in font makes the wrapped steps taller: each step then moves down just
    // enough not to cover the one above it.
    int bottom = 0;
    // At 96 dpi the first step stands at 144 and is 57 high, ending at 201, so the second stays at
    // its planned 208. If the first needed 80, it would end at 224 and the second would move to
    // 226. Steps never move up or lose height.
    for (QWidget* step : steps) {
        if (auto* text = qobject_cast<QLabel*>(step); text && text->wordWrap())
            text->resize(text->width(), qMax(text->height(), text->heightForWidth(text->width())));
        step->move(step->x(), qMax(step->y(), bottom + kStepGap));
        bottom = step->y() + step->height();
    }

    closeButton_ = new QPushButton(texts.close, this);
    closeButton_->setObjectName(QStringLiteral("cmdOK"));
    closeButton_->setFont(trebuchet(12));
    closeButton_->setGeometry(twipsRect({8280, 7140, 840, 435}, dpi));
    connect(closeButton_, &QPushButton::clicked, this, &FrequencyWarningWindow::pressClose);
    // Close is the warning's only answer: Enter and Escape both give it.
    foundation::installDialogKeys(*this, {.accept = closeButton_, .cancel = closeButton_});
}

void FrequencyWarningWindow::activate()
{
    // The time counts from here, not from construction, and a further call starts it afresh.
    // Without a limit armedAt_ stays empty and closeWhenDue() does nothing.
    if (autoCloseMs_)
        armedAt_ = clock_.tickCount();
    foundation::setTopMost(*this);
    clock_.processEvents();
}

// Hides the window without destroying it and disarms the time limit. Calling it again changes
// nothing.
void FrequencyWarningWindow::pressClose()
{
    hide();
    armedAt_.reset();
    open_ = false;
}

// In unsigned 32-bit arithmetic, a start at 4294967000 and a count of 704 after the wrap differ by
// 296 + 704 = 1000, so a limit of 1000 ms is met.
void FrequencyWarningWindow::closeWhenDue()
{
    // The tick count wraps around; the difference does not.
    if (open_ && armedAt_ && autoCloseMs_ && clock_.tickCount() - *armedAt_ >= static_cast<quint32>(*autoCloseMs_))
        pressClose();
}

bool FrequencyWarningWindow::warnAgain() const
{
    return warnAgain_->isChecked();
}

void FrequencyWarningWindow::paintEvent(QPaintEvent* event)
{
    // The background picture: a pale wash from white into light blue.
    QPainter painter(this);
    // Runs over the current height, so the blue is reached exactly at the bottom edge.
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, Qt::white);
    wash.setColorAt(1, QColor(214, 234, 248));
    painter.fillRect(rect(), wash);
    QWidget::paintEvent(event);
}

void FrequencyWarningWindow::closeEvent(QCloseEvent* event)
{
    // No close box: the warning closes only by its button, the remote or its time.
    event->ignore();
}

} // namespace polling
