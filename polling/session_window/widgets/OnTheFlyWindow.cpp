/*
 * Builds the window in which a question is typed during a session and hands its title, text and
 * answer to callers as plain strings. The constructor places the controls once, turning the
 * layout's twips into pixels. Each time the window becomes active, event() calls activate(), which
 * reads the shared satellite state again and locks the answer box for an anonymous question. Key
 * presses for that box pass through eventFilter() first. Closing only hides the window, so the
 * getters still return what was typed.
 */
#include "polling/session_window/widgets/OnTheFlyWindow.h"

#include "foundation/ScreenHelpers.h"
#include "foundation/WebServiceClient.h"
#include "foundation/widgets/DialogKeys.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "polling/session_window/QuestionText.h"
#include "polling/session_window/widgets/FitText.h"
#include "polling/session_window/widgets/TwipsPlacement.h"
#include "foundation/widgets/TypedKey.h"
#include "foundation/widgets/OnScreen.h"
#include "platform/widgets/AboveSlides.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace polling {

namespace {

const QColor kTeal(0, 128, 128);
constexpr int kTitleLimit = 30;
constexpr int kLabelGapTwips = 60;

QFont namedFont(const char* family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    // The sizes used here, such as 15.75 and 14.25, are fractions of a point, which setPointSize
    // would not take.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// The satellite state is kept by reference and read at each activation, so it has to outlive the
// window. The screen is used only while the window is built.
OnTheFlyWindow::OnTheFlyWindow(const platform::Screen& screen, const foundation::SatelliteState& satellite,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), satellite_(satellite),
      layout_(foundation::isLargeFontScreen(screen) ? OnTheFlyLayout::largeFont() : OnTheFlyLayout::normal())
{
    const int dpi = screen.logicalDpi();
    setObjectName(QStringLiteral("frmNewOnTheFlyQuestion"));
    setWindowTitle(QStringLiteral("Question on the Fly"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setFixedSize(platform::twipsToPixels(layout_.windowWidth, dpi), platform::twipsToPixels(layout_.windowHeight, dpi));
    // centredOn() is given the window's size, so this has to follow setFixedSize.
    foundation::moveWholeOnScreen(*this, centredOn(screen, size()), screen);
    // Opened over the slides, it stands above them as the chart does, and takes the keyboard.
    new platform::AboveSlides(*this);

    // Each label ends before the box beside it.
    const int labelRoom = platform::twipsToPixels(layout_.title.left - kLabelGapTwips, dpi);
    // The room is counted from the label's own left edge to the gap before the title box, for all
    // three labels. With a title box at 3000 twips and a label at 240, at 96 dpi that is 196 - 16
    // = 180 pixels. The font is shrunk before adjustSize(), which takes the label's size from it.
    auto label = [this, dpi, labelRoom](const QString& text, const TwipsFrame& at) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(namedFont("Tahoma", 15.75, true));
        shrinkFontToWidth(*l, text, labelRoom - platform::twipsToPixels(at.left, dpi));
        QPalette teal = l->palette();
        teal.setColor(QPalette::WindowText, kTeal);
        l->setPalette(teal);
        l->move(twipsPoint(at.left, at.top, dpi));
        l->adjustSize();
    };
    label(QStringLiteral("Question Title :"), layout_.titleLabel);
    label(QStringLiteral("Question :"), layout_.questionLabel);
    label(QStringLiteral("Answer :"), layout_.answerLabel);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("TxtTitle"));
    title_->setFont(namedFont("Trebuchet MS", 14.25, false));
    title_->setMaxLength(kTitleLimit);
    title_->setGeometry(twipsRect(layout_.title, dpi));

    question_ = new QPlainTextEdit(this);
    question_->setObjectName(QStringLiteral("TxtQuestion"));
    question_->setFont(namedFont("Trebuchet MS", 32.25, false));
    question_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    question_->setGeometry(twipsRect(layout_.question, dpi));
    // The question is prose: Tab goes on to the answer rather than into the text.
    foundation::tabLeavesBox(*question_);

    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("txtPassword"));
    answer_->setMaxLength(1);
    answer_->setEchoMode(QLineEdit::Password);
    answer_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    answer_->setGeometry(twipsRect(layout_.answer, dpi));
    // The filter sees each key before the line edit does, so an unwanted one never reaches the
    // text.
    answer_->installEventFilter(this);

    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("CmdNewCancel"));
    closeButton_->setFont(namedFont("Trebuchet MS", 11.25, true));
    closeButton_->setGeometry(twipsRect(layout_.close, dpi));

    quitButton_ = new QToolButton(this);
    quitButton_->setObjectName(QStringLiteral("cmdQuit"));
    quitButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    quitButton_->setAutoRaise(true);
    quitButton_->setGeometry(twipsRect(layout_.quit, dpi));
    // Outside the window (every layout but the large-font one) it cannot be reached: Tab does
    // not go to a control that cannot be seen.
    if (!rect().contains(quitButton_->geometry()))
        quitButton_->setFocusPolicy(Qt::NoFocus);

    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);
    connect(quitButton_, &QToolButton::clicked, this, &QWidget::hide);
    // There is no OK, so no button is given for accepting; Close is handed over as the cancel
    // button.
    foundation::installDialogKeys(*this, {.accept = nullptr, .cancel = closeButton_});
    foundation::setFirstFocus(*title_);
}

void OnTheFlyWindow::activate()
{
    foundation::setTopMost(*this);
    // The letter is removed, not just locked, so answer() returns an empty text while the question
    // is anonymous. When the state changes back, the next activation enables the box again, but
    // the letter has to be typed anew.
    if (satellite_.anonymousQuestion)
        answer_->clear();
    answer_->setEnabled(!satellite_.anonymousQuestion);
}

void OnTheFlyWindow::clearFields()
{
    answer_->clear();
    question_->clear();
    title_->clear();
}

QString OnTheFlyWindow::title() const
{
    return title_->text();
}

// The line edit cuts a text set from code at its limit too, so a title of 35 characters keeps its
// first 30.
void OnTheFlyWindow::setTitle(const QString& title)
{
    title_->setText(title);
}

QString OnTheFlyWindow::answer() const
{
    return answer_->text();
}

QString OnTheFlyWindow::questionText() const
{
    return question_->toPlainText();
}

bool OnTheFlyWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QWidget::event(event);
}

bool OnTheFlyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != answer_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Returning true swallows the key. A code of 0 is let through to the box, as is an answer key;
    // any other code stops here.
    const int code = foundation::typedKey(*static_cast<QKeyEvent*>(event));
    return code != 0 && !isAnswerKey(code);
}

void OnTheFlyWindow::closeEvent(QCloseEvent* event)
{
    // No close box: Close and the small picture button hide the window.
    event->ignore();
}

} // namespace polling
