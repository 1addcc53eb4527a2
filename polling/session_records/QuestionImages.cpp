#include "polling/session_records/QuestionImages.h"

#include "foundation/Logs.h"
#include "foundation/Paths.h"
#include "foundation/SaveFile.h"
#include "platform/Clock.h"
#include "platform/ImageFiles.h"
#include "platform/Screen.h"
#include "polling/model/PollState.h"
#include "polling/model/SessionModel.h"
#include "polling/results/ResultsViews.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace polling {

namespace {

// Gives the vote grid, hidden just before a capture, time to leave the screen.
constexpr int kCaptureSettleMs = 100;

const QString kScreenFailure = QStringLiteral("Sorry, unable to perform screen capture. Filenames ");
const QString kChartFailure = QStringLiteral("Sorry, unable to perform chart capture. Filenames ");

} // namespace

QuestionImages::QuestionImages(Services services) : s_(std::move(services)) {}

void QuestionImages::clearFailureFlags()
{
    screenCaptureFailureLogged_ = false;
    chartCaptureFailureLogged_ = false;
}

void QuestionImages::captScreen()
{
    s_.logs.debugAbove(foundation::Logs::kStepTraces, QStringLiteral("FileHandling:Capt_Screen"));
    foundation::waitMilliseconds(s_.clock, kCaptureSettleMs);
    saveScreenImage(captureScreen());
}

QImage QuestionImages::captureScreen()
{
    const bool warningHidden = s_.frequencyWarningVisible && s_.frequencyWarningVisible();
    if (warningHidden && s_.hideFrequencyWarning) {
        s_.hideFrequencyWarning();
        // A hidden window leaves the screen only once the window system has had its turn.
        s_.clock.processEvents();
    }
    s_.logs.debugAbove(foundation::Logs::kStepTraces, QStringLiteral("ScreenCapture:CaptureScreen"));
    s_.logs.debugAbove(foundation::Logs::kStepTraces, QStringLiteral("ScreenCapture:GetDesktopWindow"));
    QImage picture = s_.screen.grab();
    if (warningHidden && s_.showFrequencyWarning)
        s_.showFrequencyWarning();
    return picture;
}

void QuestionImages::saveScreenImage(const QImage& picture)
{
    const QString bitmap = bitmapPath(Kind::Question);
    if (!s_.tempFolder.isEmpty())
        QFile::remove(bitmap); // a bitmap that stays is written over or reported below
    // A Windows bitmap of 24 bits per pixel, as a desktop capture gives it; no picture (an
    // offscreen or Wayland session) is a capture that failed.
    const bool written = !s_.tempFolder.isEmpty() && !picture.isNull() &&
                         picture.convertToFormat(QImage::Format_RGB888).save(bitmap, "BMP");
    s_.clock.processEvents();
    if (!written) {
        captureFailed(Kind::Question, bitmap);
        return;
    }
    saveJpeg(Kind::Question, bitmap);
}

void QuestionImages::saveChartImage()
{
    const QString bitmap = bitmapPath(Kind::Chart);
    if (!s_.tempFolder.isEmpty())
        QFile::remove(bitmap);
    s_.chart.searchCorrectAnswer();
    const qint16 shown = s_.chart.myQuestion();
    s_.chart.setMyQuestion(static_cast<qint16>(s_.model.runningQuestion()));
    s_.clock.processEvents();
    const bool written = !s_.tempFolder.isEmpty() && s_.chart.saveChartBitmap(bitmap);
    s_.clock.processEvents();
    s_.chart.setMyQuestion(shown);
    if (!written) {
        captureFailed(Kind::Chart, bitmap);
        return;
    }
    saveJpeg(Kind::Chart, bitmap);
}

QString QuestionImages::imagePath(Kind kind) const
{
    QString relative = s_.state.sessionLogName;
    relative.replace(QStringLiteral("SessionData"), QStringLiteral("Images"), Qt::CaseInsensitive);
    relative.chop(4); // ".csv"
    relative.replace(u'\\', u'/');
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString folder = relative.left(slash + 1);
    const QString suffix = kind == Kind::Question ? QStringLiteral("_Q") : QStringLiteral("_C");
    const QString name =
        (relative.mid(slash + 1) + suffix + QString::number(s_.model.runningQuestion())).toUpper() +
        QStringLiteral(".jpg");
    const QString resolvedFolder = foundation::resolvePath(foundation::joinPath(s_.openCourse.folder, folder));
    return QDir(resolvedFolder).filePath(name);
}

QString QuestionImages::bitmapPath(Kind kind) const
{
    const QString name = kind == Kind::Question ? kScreenBitmap : kChartBitmap;
    return s_.tempFolder.isEmpty() ? name : QDir(s_.tempFolder).filePath(name);
}

void QuestionImages::saveJpeg(Kind kind, const QString& bitmap)
{
    const std::optional<QByteArray> jpeg =
        s_.imageFiles.bitmapToJpeg(bitmap, kind == Kind::Question ? kQuestionSize : kChartSize);
    s_.clock.processEvents();
    if (!jpeg) {
        if (s_.restoreMousePointer)
            s_.restoreMousePointer();
        return;
    }
    const QString path = imagePath(kind);
    s_.clock.processEvents();
    // A picture that cannot be placed in Images is lost just as a bitmap that cannot be made:
    // it is noted the same way, under the image's name.
    if (!foundation::saveWholeFile(path, *jpeg))
        captureFailed(kind, path);
}

void QuestionImages::captureFailed(Kind kind, const QString& fileName)
{
    bool& logged = kind == Kind::Question ? screenCaptureFailureLogged_ : chartCaptureFailureLogged_;
    if (logged)
        return;
    s_.logs.debugAbove(foundation::Logs::kErrors,
                       (kind == Kind::Question ? kScreenFailure : kChartFailure) + fileName + QStringLiteral(" "));
    logged = true;
}

} // namespace polling
