#include "polling/results/widgets/AnswerStripWindow.h"

#include "polling/results/AnswerPicker.h"
#include "polling/results/widgets/LinkLabel.h"

#include "foundation/widgets/StandInFonts.h"
#include "foundation/widgets/WindowHelpers.h"
#include "platform/Screen.h"
#include "polling/session_window/LoadedWindows.h"

#include <QFontDatabase>

namespace polling {

namespace {

const QString kWindowName = QStringLiteral("frmAnswer");
const QString kLetterFamily = QStringLiteral("MS Sans Serif");

} // namespace

QFont AnswerStripWindow::letterFont()
{
    QFont font(kLetterFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(18);
    font.setBold(true);
    // The desktop's own face of this name comes in three drawn sizes and no bold: it would set
    // the letters small and thin. Its scalable stand-in draws them at the size and weight meant.
    if (QFontDatabase::hasFamily(kLetterFamily) && !QFontDatabase::isSmoothlyScalable(kLetterFamily)) {
        for (const foundation::StandIn& standIn : foundation::standInFamilies()) {
            if (standIn.family != kLetterFamily)
                continue;
            const QString nearest = foundation::nearestInstalled(standIn.standIns, QFontDatabase::families());
            if (!nearest.isEmpty())
                font.setFamily(nearest);
        }
    }
    return font;
}

AnswerStripWindow::AnswerStripWindow(AnswerPicker& picker, platform::MessageBoxes& boxes,
                                     const platform::Screen& screen, LoadedWindows* loadedWindows, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), picker_(picker),
      boxes_(boxes), screen_(screen), loadedWindows_(loadedWindows)
{
    setObjectName(kWindowName);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    const auto px = [this](int twips) { return platform::twipsToPixels(twips, logicalDpiX()); };
    setFixedSize(px(4335), px(1155));

    const QFont font = letterFont();
    const struct {
        const char* name;
        const char* caption;
        int left;
        int answer;
    } buttons[] = {{"lblRestoreColor", "?", 135, -1}, {"lblA(0)", "A", 840, 0}, {"lblA(1)", "B", 1560, 1},
                   {"lblA(2)", "C", 2280, 2},        {"lblA(3)", "D", 3000, 3}, {"lblA(4)", "E", 3720, 4}};
    for (const auto& button : buttons) {
        auto* label = new LinkLabel(QString::fromLatin1(button.caption), Qt::black, this);
        label->setObjectName(QString::fromLatin1(button.name));
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        QPalette look = label->palette();
        look.setColor(QPalette::Window, QColor(0, 192, 0));
        label->setPalette(look);
        label->setAutoFillBackground(true);
        label->setGeometry(px(button.left), px(360), px(495), px(435));
        const int answer = button.answer;
        connect(label, &LinkLabel::clicked, this, [this, answer] { clicked(answer); });
    }
}

void AnswerStripWindow::showOver(QWidget& owner)
{
    if (!loaded_) {
        loaded_ = true;
        if (loadedWindows_)
            loadedWindows_->windowLoaded(kWindowName, [this] { unload(); });
    }
    const QRect over = owner.frameGeometry();
    move(over.center() - QPoint(width() / 2, height() / 2));
    foundation::setTopMost(*this);
    show();
    foundation::setWindowTranslucency(*this, AnswerPicker::kShownAlpha, boxes_);
}

void AnswerStripWindow::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
    if (loadedWindows_)
        loadedWindows_->windowUnloaded(kWindowName);
}

std::optional<int> AnswerStripWindow::alpha() const
{
    return foundation::windowTranslucency(*this);
}

void AnswerStripWindow::clicked(int answer)
{
    if (answer < 0)
        picker_.clearAnswerMark();
    else
        picker_.pickAnswer(answer);
    foundation::setWindowTranslucency(*this, AnswerPicker::kUsedAlpha, boxes_);
    if (!screen_.translucentWindows())
        hide();
}

} // namespace polling
