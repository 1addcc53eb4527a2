#include "polling/results/widgets/ResultsChartWindow.h"

#include "polling/results/widgets/AnswerStripWindow.h"
#include "polling/results/widgets/ChartPainter.h"
#include "polling/results/widgets/ChartPicture.h"
#include "polling/results/widgets/LinkLabel.h"

#include "foundation/IniFiles.h"
#include "foundation/OpenCourse.h"
#include "foundation/widgets/FramePlacement.h"
#include "foundation/widgets/MinimiseTakenBack.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "platform/widgets/AboveAllWindows.h"
#include "platform/widgets/AboveSlides.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/receiver/PollViews.h"
#include "polling/session_window/LoadedWindows.h"
#include "polling/session_window/QuestionAnswerTable.h"
#include "foundation/widgets/OnScreen.h"
#include "foundation/WindowPlacement.h"
#include "platform/widgets/Workspaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QSaveFile>

namespace polling {

namespace {

const QColor kTeal(0, 128, 128);
// A manager that tells workspaces answers a move at once; this bounds the wait on one that
// never does.
constexpr int kBringingBoundMs = 3000;
// The links' and the Compare button's designed sizes, in the smallest window.
constexpr double kLinkPoints = 14.25;
constexpr double kComparePoints = 9.75;
constexpr int kCompareWidth = 1080; // twips
constexpr int kCompareHeight = 375;
constexpr int kBorderWidth = 5; // pixels, shpBorder's
constexpr int kFrameGap = 2;    // pixels between the Compare button and the frame

QFont trebuchet(double points, bool bold)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget& widget, Rgb rgb)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(rgb.red, rgb.green, rgb.blue));
    widget.setPalette(palette);
}

// The chart's picture and the places in it grow with the desktop's DPI through the window's
// size (the text scale), so the texts under its bars are given in the points they have at 96
// DPI: a font in points would grow with the DPI a second time, and the letters would run into
// the percentages below them.
double pointsAt96Dpi(double points)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? points * 96.0 / dpi : points;
}

QFont labelFont(double textScale)
{
    return trebuchet(pointsAt96Dpi(BarChartLayout::kLabelPoints * textScale), true);
}

// t(s): the width of a text in the application's default font at 8 points (as at 96 DPI).
int defaultFontWidth(const QString& text)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointsAt96Dpi(8));
    return QFontMetrics(font).horizontalAdvance(text);
}

const QString kDisplayText = QStringLiteral("DISPLAY");
const QString kHideText = QStringLiteral("HIDE");

} // namespace

// The calls of poll control: every one that needs the window loads it first.
class ResultsChartWindow::Calls final : public ResultsChart {
public:
    explicit Calls(ResultsChartWindow& window) : w_(window) {}

    [[nodiscard]] bool isLoaded() const override { return w_.loaded_; }
    // Minimised through its frame, the chart is not on show: DISPLAY and the remote's key show it.
    // Left on a workspace the teacher has left, it is not on show either.
    [[nodiscard]] bool isVisible() const override { return w_.seenByTeacher(); }
    void setVisible(bool visible) override
    {
        w_.ensureLoaded();
        if (!visible) {
            w_.hide();
            return;
        }
        w_.showActivated();
    }
    void showTopMost() override
    {
        w_.ensureLoaded();
        foundation::setTopMost(w_);
        setVisible(true);
    }
    void unload() override { w_.unload(); }
    void setDataIsSet(bool value) override
    {
        w_.ensureLoaded();
        w_.controller_.setDataIsSet(value);
    }
    void setGraphDisplayed(bool value) override
    {
        w_.ensureLoaded();
        w_.controller_.setGraphDisplayed(value);
    }
    void setBarColors(const std::array<Rgb, 5>& colors) override
    {
        w_.ensureLoaded();
        w_.controller_.setBarColors(colors);
    }
    void setBorderColors(const std::array<Rgb, 5>& colors) override
    {
        w_.ensureLoaded();
        w_.controller_.setBorderColors(colors);
    }
    [[nodiscard]] qint16 myQuestion() const override { return w_.controller_.myQuestion(); }
    void setMyQuestion(qint16 question) override
    {
        w_.ensureLoaded();
        w_.controller_.setMyQuestion(question);
    }
    void testData() override
    {
        w_.ensureLoaded();
        w_.controller_.testData();
    }
    void setGraphHeader(const QString& text) override
    {
        w_.ensureLoaded();
        w_.controller_.setGraphHeader(text);
    }
    void searchCorrectAnswer() override
    {
        w_.ensureLoaded();
        w_.controller_.searchCorrectAnswer();
    }
    void highlightCorrectAnswer(int bar) override
    {
        w_.ensureLoaded();
        w_.controller_.highlightCorrectAnswer(bar);
    }
    void setHighlight(int bar) override
    {
        w_.ensureLoaded();
        w_.controller_.setHighlight(bar);
    }
    void restoreColor() override
    {
        w_.ensureLoaded();
        w_.controller_.restoreColor();
    }
    void setButtonEnabled(ChartButton button, bool enabled) override
    {
        w_.ensureLoaded();
        w_.controller_.setButtonEnabled(button, enabled);
    }
    [[nodiscard]] bool saveChartBitmap(const QString& bitmapPath) override { return w_.saveChartBitmap(bitmapPath); }

private:
    ResultsChartWindow& w_;
};

ResultsChartWindow::ResultsChartWindow(ChartVariant variant, const ResultsChartServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(services),
      controller_(variant, services.session, services.correctAnswers, services.course, defaultFontWidth,
                  ChartController::Hooks{
                      .isVisible = [this] { return QWidget::isVisible(); },
                      .drawn = [this] { picture_->invalidate(); },
                      .changed = [this] { refresh(); },
                      .closeAnswerStrip = [this] { closeStrip(); },
                      .makeTopMost = [this] { foundation::setTopMost(*this); },
                      .runLayout = [this] { layoutWindow(); },
                      .setQuestionAnswerLetter =
                          [this](const QString& header, const QString& letter) {
                              services_.questionAnswers.setQuestionAnswerLetter(header, letter);
                          },
                  }),
      picker_(controller_, services.correctAnswers), calls_(std::make_unique<Calls>(*this))
{
    setObjectName(windowName());
    setWindowTitle(QStringLiteral("Zantavox Results"));
    frame_ = new foundation::FramePlacement(*this);
    if (isResults())
        workspaces_ = std::make_unique<platform::Workspaces>(*this, [this] {
            followSight();
            takeKeyboardOnceBrought(false);
        });
    // How long a manager that tells workspaces may take to move the chart to the teacher's before
    // the chart takes the keyboard all the same.
    bringing_ = new QTimer(this);
    bringing_->setSingleShot(true);
    bringing_->setInterval(kBringingBoundMs);
    connect(bringing_, &QTimer::timeout, this, [this] { takeKeyboardOnceBrought(true); });
    // Minimised through its frame, the bar's DISPLAY shows it again.
    foundation::letMinimise(*this);
    // Above the slides, whether they came up before it or after it, or were clicked since; a
    // window that belongs to another of the program's stays with that one.
    if (parent == nullptr)
        new platform::AboveSlides(*this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setMouseTracking(true);

    // shpBorder first, so that every other control lies above it.
    border_ = new QWidget(this);
    border_->setObjectName(QStringLiteral("shpBorder"));
    border_->setAttribute(Qt::WA_TransparentForMouseEvents);
    border_->setStyleSheet(QStringLiteral("#shpBorder { border: %1px solid rgb(192, 192, 192); }").arg(kBorderWidth));
    border_->setAttribute(Qt::WA_StyledBackground);

    picture_ = new ChartPicture(this);
    picture_->setGeometry(15, ChartPlacement::kFixedPictureTop, ChartPlacement::kFixedPictureWidth,
                          ChartPlacement::kFixedPictureHeight);
    picture_->setDrawing([this] { return drawPicture(); });
    if (isResults())
        connect(picture_, &ChartPicture::mouseMoved, this, [this] { showStrip(); });

    header_ = new QLabel(QStringLiteral("Graph Header"), this);
    header_->setObjectName(QStringLiteral("lblGraphHeader"));
    header_->setTextFormat(Qt::PlainText);
    header_->setAlignment(Qt::AlignCenter);
    header_->setFont(trebuchet(15.75, true));
    header_->setAttribute(Qt::WA_NoMousePropagation);
    header_->setMouseTracking(true);
    setTextColor(*header_, Rgb{0, 128, 128});
    header_->resize(toPixels(4995), toPixels(555));

    previous_ = new LinkLabel(QStringLiteral("< Previous"), kTeal, this);
    previous_->setObjectName(QStringLiteral("cmdPrev"));
    next_ = new LinkLabel(QStringLiteral("Next >"), kTeal, this);
    next_->setObjectName(QStringLiteral("cmdNext"));
    for (LinkLabel* link : {previous_, next_}) {
        link->setFont(trebuchet(kLinkPoints, false));
        link->adjustSize();
    }
    connect(previous_, &LinkLabel::clicked, this, [this] { controller_.previous(); });
    connect(next_, &LinkLabel::clicked, this, [this] { controller_.next(); });

    if (isResults()) {
        compareButton_ = new QPushButton(QStringLiteral("Compare"), this);
        compareButton_->setObjectName(QStringLiteral("cmdType"));
        compareButton_->setFont(trebuchet(kComparePoints, true));
        compareButton_->resize(toPixels(kCompareWidth), toPixels(kCompareHeight));
        compareButton_->setAttribute(Qt::WA_NoMousePropagation);
        compareButton_->setMouseTracking(true);
        compareButton_->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: palette(button); color: black; border: 1px solid rgb(160, 160, 160);"
            " border-radius: 3px; }"
            "QPushButton:hover { background-color: rgb(0, 128, 128); color: black; }"
            "QPushButton:disabled { color: rgb(160, 160, 160); }"
            // The button that has the keyboard shows it: Space presses it.
            "QPushButton:focus { outline: 1px dotted black; }"));
        connect(compareButton_, &QPushButton::clicked, this, [this] { openCompare(); });
        strip_ = std::make_unique<AnswerStripWindow>(picker_, services_.boxes, services_.screen,
                                                     services_.loadedWindows);
    }

    const QFont font = labelFont(1);
    for (std::size_t i = 0; i < 5; ++i) {
        for (auto [labels, name] : {std::pair{&letterLabels_, "lblXLabel(%1)"}, {&percentLabels_, "lblPercentage(%1)"}}) {
            auto* label = new QLabel(picture_);
            label->setObjectName(QString::fromLatin1(name).arg(i + 1));
            label->setTextFormat(Qt::PlainText);
            label->setFont(font);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->hide();
            (*labels)[i] = label;
        }
    }
}

ResultsChartWindow::~ResultsChartWindow() = default;

ResultsChart& ResultsChartWindow::chart()
{
    return *calls_;
}

AnswerStrip& ResultsChartWindow::answerStrip()
{
    return *strip_;
}

QString ResultsChartWindow::windowName() const
{
    return isResults() ? QStringLiteral("frmHistogram") : QStringLiteral("frmHistogram_second");
}

int ResultsChartWindow::toPixels(int twips) const
{
    return platform::twipsToPixels(twips, services_.screen.logicalDpi());
}

int ResultsChartWindow::toTwips(int pixels) const
{
    return platform::pixelsToTwips(pixels, services_.screen.logicalDpi());
}

QSize ResultsChartWindow::frameExtra() const
{
    const QMargins frame = frame_->frame();
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

TwipsRect ResultsChartWindow::placement() const
{
    const QRect outer = frame_->outer();
    return {toTwips(outer.x()), toTwips(outer.y()), toTwips(outer.width()), toTwips(outer.height())};
}

void ResultsChartWindow::setPlacement(const TwipsRect& rect)
{
    frame_->place(QRect(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)));
}

void ResultsChartWindow::ensureLoaded()
{
    if (!loaded_)
        load();
}

void ResultsChartWindow::load()
{
    loaded_ = true;
    const QString& folder = services_.openCourse.folder;
    const QString name = windowName();
    const StoredPlacement stored{foundation::getScreenSetting(folder, name, QStringLiteral("Width")),
                                 foundation::getScreenSetting(folder, name, QStringLiteral("Height")),
                                 foundation::getScreenSetting(folder, name, QStringLiteral("Left")),
                                 foundation::getScreenSetting(folder, name, QStringLiteral("Top"))};
    const QRect area = services_.screen.availableArea();
    // A place stored on a larger screen opens whole on this one.
    const TwipsRect rect = ChartPlacement::wholeOn(
        ChartPlacement::load(controller_.variant(), stored, services_.poll.histogramTop,
                             toTwips(services_.screen.size().width()), placement()),
        {toTwips(area.left()), toTwips(area.top()), toTwips(area.width()), toTwips(area.height())});
    shownSinceLoad_ = false;
    controller_.resetForLoad();
    tellSizeLimits();
    setPlacement(rect);
    if (isResults())
        layoutWindow();
    else
        arrangeControls(ChartPlacement::clamp(controller_.variant(), rect.width, rect.height));
    controller_.testData();
    foundation::setTopMost(*this);
    if (services_.loadedWindows)
        services_.loadedWindows->windowLoaded(name, [this] { unload(); });
}

void ResultsChartWindow::unload()
{
    if (!loaded_ || unloading_)
        return;
    unloading_ = true;
    const TwipsRect rect = placement();
    // Loaded hidden and never shown, it stands where no one put it: the stored place stays.
    if (shownSinceLoad_)
        foundation::saveFormPosition(services_.openCourse.folder, windowName(), static_cast<float>(rect.height),
                                     static_cast<float>(rect.width), static_cast<float>(rect.top),
                                     static_cast<float>(rect.left));
    if (isResults()) {
        services_.bar.setDisplayText(kDisplayText);
        services_.poll.histogramLeft = rect.left;
        services_.poll.histogramTop = rect.top;
        closeStrip();
    }
    loaded_ = false;
    hide();
    if (services_.loadedWindows)
        services_.loadedWindows->windowUnloaded(windowName());
    unloading_ = false;
}

void ResultsChartWindow::layoutWindow()
{
    if (resizing_)
        return;
    if (!isResults() && !QWidget::isVisible())
        return;
    closeStrip();
    resizing_ = true;
    const TwipsRect outer = placement();
    const ChartSize size = ChartPlacement::clamp(controller_.variant(), outer.width, outer.height);
    if (size.width != outer.width || size.height != outer.height)
        frame_->resizeOuter(QSize(toPixels(size.width), toPixels(size.height)));
    arrangeControls(size);
    controller_.drawGraph();
    const int screenWidth = toTwips(services_.screen.size().width());
    const TwipsRect now = placement();
    if (const int left = ChartPlacement::pullLeft(now.left, size.width, screenWidth); left != now.left) {
        QRect pulled = frame_->outer();
        pulled.moveLeft(toPixels(left));
        frame_->place(pulled);
    }
    resizing_ = false;
    if (QWidget::isVisible())
        controller_.showPercentLabels();
}

void ResultsChartWindow::tellSizeLimits()
{
    frame_->setOuterLimits(QSize(toPixels(ChartPlacement::kMinWidth), toPixels(ChartPlacement::kMinHeight)),
                           QSize(toPixels(ChartPlacement::kMaxWidth), toPixels(ChartPlacement::kMaxHeight)));
}

void ResultsChartWindow::arrangeControls(const ChartSize& size)
{
    const QSize client = QSize(toPixels(size.width), toPixels(size.height)) - frameExtra();
    // The links and the button grow first: the picture takes the room the links leave.
    const double scale = ChartPlacement::controlScale(size);
    for (LinkLabel* link : {previous_, next_}) {
        link->setFont(trebuchet(kLinkPoints * scale, false));
        link->adjustSize();
    }
    if (compareButton_) {
        compareButton_->setFont(trebuchet(kComparePoints * scale, true));
        // It stands on the links' line: grown, it is no taller than they are, so that it ends
        // inside the window where they do.
        const int designed = toPixels(kCompareHeight);
        const int height = qMin(qRound(designed * scale), qMax(designed, previous_->height()));
        compareButton_->resize(qRound(toPixels(kCompareWidth) * scale), height);
    }
    if (size.fixedPicture)
        picture_->setGeometry(picture_->x(), ChartPlacement::kFixedPictureTop, ChartPlacement::kFixedPictureWidth,
                              ChartPlacement::kFixedPictureHeight);
    else
        picture_->setGeometry(15, 40, client.width() - 30, client.height() - (previous_->height() + 40));
    controller_.setPictureSize(picture_->size());
    const QRect picture = picture_->geometry();

    header_->setFont(trebuchet(20, true));
    refresh();

    const int linkTop = picture.top() + picture.height() - 5;
    next_->move(picture.left() + picture.width() - next_->width(), linkTop);
    previous_->move(picture.left(), linkTop);
    if (compareButton_) {
        // The button is taller than the links' line in the smaller windows: on that line it
        // would end on the frame. It rises into the picture's lower margin instead, as far as
        // it must to end clear of the frame.
        const int clearOfFrame = client.height() - kBorderWidth - kFrameGap - compareButton_->height();
        compareButton_->move((picture.left() + picture.width()) / 2, qMin(linkTop, clearOfFrame));
    }
    border_->setGeometry(0, 0, client.width(), client.height());
}

void ResultsChartWindow::refresh()
{
    // The header keeps its designed size where the title fits and grows up to the window's
    // width where it does not; a title wider still is cut with an ellipsis.
    const QFontMetrics metrics(header_->font());
    const int room = qMax(width() - 10, 1);
    const int headerWidth = qMin(qMax(toPixels(4995), metrics.horizontalAdvance(controller_.header()) + 12), room);
    header_->resize(headerWidth, qMax(toPixels(555), metrics.height() + 2));
    header_->setText(metrics.elidedText(controller_.header(), Qt::ElideRight, headerWidth - 4));
    header_->move(qMax((picture_->width() - headerWidth) / 2, 0), 0);

    const BarChartLayout& layout = controller_.layout();
    const ChartLabels& labels = controller_.labels();
    const QFont font = labelFont(layout.textScale);
    for (std::size_t i = 0; i < 5; ++i) {
        letterLabels_[i]->setFont(font);
        percentLabels_[i]->setFont(font);
        QLabel* letter = letterLabels_[i];
        letter->setText(layout.letters[i].caption);
        letter->move(layout.letters[i].left, layout.letters[i].top);
        setTextColor(*letter, labels.letterColors[i]);
        letter->adjustSize();
        letter->setVisible(labels.visible);

        QLabel* percent = percentLabels_[i];
        percent->setText(labels.percentCaptions[i]);
        percent->move(layout.percents[i].left, layout.percents[i].top);
        setTextColor(*percent, labels.percentColors[i]);
        percent->adjustSize();
        percent->setVisible(labels.visible);
    }
    previous_->setEnabled(controller_.buttonEnabled(ChartButton::Previous));
    next_->setEnabled(controller_.buttonEnabled(ChartButton::Next));
    if (compareButton_)
        compareButton_->setEnabled(controller_.buttonEnabled(ChartButton::Type));
    picture_->setTakesMouse(isResults() && controller_.answerPicking());
}

QImage ResultsChartWindow::drawPicture() const
{
    return ChartPainter::draw(controller_.layout(), controller_.drawnScheme(), controller_.firstDrawing());
}

const QImage& ResultsChartWindow::chartImage()
{
    ensureLoaded();
    return picture_->image();
}

bool ResultsChartWindow::saveChartBitmap(const QString& bitmapPath)
{
    const QImage& image = chartImage();
    QSaveFile file(bitmapPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void ResultsChartWindow::activate()
{
    if (loaded_)
        controller_.activate();
}

void ResultsChartWindow::openCompare()
{
    if (!compare_)
        return;
    const QString section = compare_->windowName();
    const int storedTop = foundation::getScreenSetting(services_.openCourse.folder, section, QStringLiteral("Top"));
    const int storedLeft = foundation::getScreenSetting(services_.openCourse.folder, section, QStringLiteral("Left"));
    compare_->ensureLoaded();
    // Minimised through its frame, it comes back as it was.
    if (compare_->isMinimized()) {
        compare_->showActivated();
        return;
    }
    if (compare_->QWidget::isVisible())
        return;
    compare_->controller_.setMyQuestion(controller_.myQuestion());
    compare_->controller_.testData();
    // Right below the results window, or at a place kept from a larger screen, it could run off
    // the screen or under the bar.
    const TwipsRect opening = ChartPlacement::compareOpening(storedTop, storedLeft, placement(), compare_->placement());
    const QRect outer(toPixels(opening.left), toPixels(opening.top), toPixels(opening.width), toPixels(opening.height));
    const QRect whole = foundation::wholeOnScreen(outer, services_.screen, compare_);
    compare_->setPlacement({toTwips(whole.left()), toTwips(whole.top()), opening.width, opening.height});
    compare_->showActivated();
}

bool ResultsChartWindow::seenByTeacher() const
{
    return loaded_ && QWidget::isVisible() && !isMinimized() && platform::Workspaces::onShownWorkspace(*this);
}

void ResultsChartWindow::followSight()
{
    if (!isResults() || !loaded_ || unloading_)
        return;
    services_.bar.setDisplayText(seenByTeacher() ? kHideText : kDisplayText);
}

void ResultsChartWindow::showActivated()
{
    // Left on a workspace the teacher has left: the manager moves it to the one it shows, where
    // it stands, and it is brought back, raised and given the keyboard once the manager tells it
    // has moved it. Asked at once, a manager (kwin) answers a minimised window's return or the
    // keyboard's request by showing the chart's workspace instead; and kwin without its
    // compositor counts a window on another workspace as minimised.
    const bool elsewhere = QWidget::isVisible() && !platform::Workspaces::onShownWorkspace(*this);
    if (elsewhere)
        platform::Workspaces::bringToShownWorkspace(*this);
    if (elsewhere && workspaces_)
        bringing_->start();
    else
        takeKeyboard();
    // Showing a window activates it, and its activation steps run at once; the window
    // system's own activation event, when it comes later, runs them again to the same effect.
    activate();
}

void ResultsChartWindow::takeKeyboard()
{
    bringing_->stop();
    foundation::bringBack(*this);
    show();
    // Where no manager stacks it, never above another program's screen lock, as the bar.
    platform::AboveAllWindows::raiseBeneathOthersUnmanaged(*this);
    activateWindow();
}

void ResultsChartWindow::takeKeyboardOnceBrought(bool boundReached)
{
    if (!bringing_->isActive() && !boundReached)
        return;
    if (!boundReached && !platform::Workspaces::onShownWorkspace(*this))
        return;
    bringing_->stop();
    // Hidden meanwhile, it stays so.
    if (QWidget::isVisible())
        takeKeyboard();
}

void ResultsChartWindow::showStrip()
{
    if (!strip_)
        return;
    const qint16 anonymous = services_.session.sessionQuestions(controller_.myQuestion()).anonymous;
    if (picker_.mayShow(anonymous, services_.poll.startButtonCaption()))
        strip_->showOver(*this);
}

void ResultsChartWindow::closeStrip()
{
    if (strip_)
        strip_->unload();
}

bool ResultsChartWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    if (event->type() == QEvent::Show)
        shownSinceLoad_ = true;
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        followSight();
    return handled;
}

void ResultsChartWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (loaded_)
        layoutWindow();
}

void ResultsChartWindow::closeEvent(QCloseEvent* event)
{
    // The close box never asks: the window saves its place and goes.
    unload();
    event->accept();
}

void ResultsChartWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !loaded_)
        return;
    // Gone from the screen through its frame, the bar offers to display it again; back, to hide it.
    followSight();
    if (isMinimized()) {
        closeStrip();
    } else if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Maximised it would cover the command bar. Asked of the manager once this change is over.
        QMetaObject::invokeMethod(frame_, [this] { frame_->undoMaximise(); }, Qt::QueuedConnection);
    }
}

void ResultsChartWindow::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!isResults())
        return;
    picker_.clearStripUsed();
    closeStrip();
}

} // namespace polling
