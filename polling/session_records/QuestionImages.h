#pragma once

#include "foundation/OpenCourse.h"

#include <QSize>
#include <QString>

#include <functional>

class QImage;

namespace foundation {
class Logs;
}
namespace platform {
class Clock;
class ImageFiles;
class Screen;
} // namespace platform

namespace polling {

class ResultsChart;
class SessionModel;
struct PollState;

// The two pictures kept for every polled question in the course's Images folder: the screen as
// the students saw it (L<stamp>_Q<n>.jpg, 400 x 300) and the results chart (L<stamp>_C<n>.jpg,
// 200 x 200). Each goes through a Windows bitmap in the program's private temporary folder
// (Screen.bmp, chart.bmp), is scaled and encoded by the image codec, and is written beside its
// final name and renamed over it, so the gradebook never reads half a picture. A capture never
// stops the poll: a bitmap that cannot be made is noted once per kind and run in the debug log,
// a codec that fails leaves no picture and says nothing.
class QuestionImages {
public:
    struct Services {
        platform::Screen& screen;
        platform::ImageFiles& imageFiles;
        platform::Clock& clock;
        foundation::Logs& logs;
        const foundation::OpenCourse& openCourse;
        const PollState& state;   // the session log's name
        const SessionModel& model; // the running question
        ResultsChart& chart;
        // The program's private temporary folder; empty when it could not be made.
        QString tempFolder;
        // Whether frmWarnBaseCode is up; when it is, it is hidden for the capture and shown
        // again after it.
        std::function<bool()> frequencyWarningVisible = {};
        std::function<void()> hideFrequencyWarning = {};
        std::function<void()> showFrequencyWarning = {};
        // The mouse pointer back to the arrow after a codec failure.
        std::function<void()> restoreMousePointer = {};
    };

    enum class Kind { Question, Chart };

    static constexpr QSize kQuestionSize{400, 300};
    static constexpr QSize kChartSize{200, 200};
    static inline const QString kScreenBitmap = QStringLiteral("Screen.bmp");
    static inline const QString kChartBitmap = QStringLiteral("chart.bmp");

    explicit QuestionImages(Services services);

    // Captures the screen and saves it as the running question's image.
    void captScreen();
    // Saves the results chart of the running question as its chart image.
    void saveChartImage();

    // What the primary screen shows, with the frequency warning out of the way; a null image
    // when the window system gives no picture.
    [[nodiscard]] QImage captureScreen();
    // Saves the picture as the running question's image.
    void saveScreenImage(const QImage& picture);

    // The image of the running question: the session log's name with "Images" for its
    // "SessionData" folder, the file name upper-cased with "_Q<n>" or "_C<n>" for its extension,
    // then ".jpg". The folders are found in the course without letter case and keep the case
    // they have on disk.
    [[nodiscard]] QString imagePath(Kind kind) const;
    // <temporary folder>/Screen.bmp or chart.bmp.
    [[nodiscard]] QString bitmapPath(Kind kind) const;

    // The start-up clears them: each kind's first failed bitmap of a run reaches the debug log.
    void clearFailureFlags();
    [[nodiscard]] bool screenCaptureFailureLogged() const { return screenCaptureFailureLogged_; }
    [[nodiscard]] bool chartCaptureFailureLogged() const { return chartCaptureFailureLogged_; }

private:
    // Scales and encodes the bitmap and writes the image. A codec failure is silent; an image
    // that cannot be written takes the bitmap's failure path with the image's name.
    void saveJpeg(Kind kind, const QString& bitmap);
    void captureFailed(Kind kind, const QString& fileName);

    Services s_;
    bool screenCaptureFailureLogged_ = false;
    bool chartCaptureFailureLogged_ = false;
};

} // namespace polling
