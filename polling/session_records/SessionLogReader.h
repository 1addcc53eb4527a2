#pragma once

#include "foundation/OpenCourse.h"
#include "polling/session_records/CsvByteSplitter.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace foundation {
class Logs;
class WindowsLineReader;
} // namespace foundation

namespace polling {

class CorrectAnswerTable;
class Registrations;
class SessionModel;

// Resuming a session: reads a session log (as the session-log writer or the gradebook wrote
// it) back into the session model, so that the next write reproduces it and adds the new
// questions after it. Names in the log become session-only registrations and the correct
// answers go back into the correct-answer table. Nothing is reported to the user: a file that
// cannot be read leaves a session that starts again from question 1.
//
// The log is parsed from its bytes: numbers and answer codes are converted straight from them,
// and only what stays text (titles, times, IDs, names) is decoded from Windows-1252. A cell that
// is not a plain decimal or holds a byte above 0x7F is decoded and read as text, so every value
// is the one the text would give.
class SessionLogReader {
public:
    // Every line is split into as many fields as it has, up to the model's 1000 questions.
    static constexpr int kFields = 3 + 6 * 1000;

    struct Services {
        SessionModel& model;
        Registrations& registrations;
        CorrectAnswerTable& correctAnswers;
        const foundation::OpenCourse& openCourse;
        foundation::Logs* logs = nullptr;
    };
    struct Hooks {
        // The question dialog's title list: its last item becomes the next question's title.
        std::function<void(const QString&)> setNextQuestionTitle;
    };

    explicit SessionLogReader(Services services);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Reads <course folder>/<fileName> into the model. questionCounter becomes the number of
    // questions read (the caller adds 1); voterCount the number of voters.
    void loadSessionLog(const QString& fileName);
    // Lines 1 to 10; questionCount is the number of titles read, 0 after any error.
    void readSessionLogHeader(foundation::WindowsLineReader& file, qint16& questionCount);
    // One voter line into slot `slot`. A skipped line (no ID, fewer than three fields) lowers
    // slot by one, so the caller's next slot is the same; any other line holds a voter.
    // questionsRead is the number of question groups read.
    void readSessionLogRemote(QByteArrayView line, int& slot, int& questionsRead);
    // The same for a line already decoded from the log: it is read as its Windows-1252 bytes
    // (a character that code page cannot hold reads as '?').
    void readSessionLogRemote(const QString& line, int& slot, int& questionsRead);

    // 7 for "X" or "x"; else 5..1 for E..A (the highest letter wins), either case; else 6.
    [[nodiscard]] static qint16 answerCodeFromText(const QString& text);

private:
    [[nodiscard]] bool readHeader(foundation::WindowsLineReader& file, qint16& questionCount);
    // Splits the next line of the file; false at its end.
    [[nodiscard]] bool splitNextLine(foundation::WindowsLineReader& file, int& lastIndex);
    void debug(const QString& text) const;

    Services services_;
    Hooks hooks_;
    CsvByteSplitter splitter_{kFields};
};

} // namespace polling
