#pragma once

#include <QString>

namespace polling {

// The texts of the command bar's start button; the other windows and the receiver code read
// the poll state from it.
namespace StartText {
inline const QString Wait = QStringLiteral("WAIT");
inline const QString Start = QStringLiteral("START");
inline const QString StartAnonymous = QStringLiteral("START (*)");
inline const QString Stop = QStringLiteral("STOP");
inline const QString StopAnonymous = QStringLiteral("STOP (*)");
} // namespace StartText

// The polling session's shared state, public on the command bar and read and written by the
// receiver link, poll control, the instructor remote and the settings and start-up code. It
// lives as long as the bar; the values below are those the bar's Load event gives.
struct CommandBarState {
    bool Polling = false;
    bool Registering = false;
    // True except while a confirmed receiver command waits for its acknowledgement.
    bool Command_Confirmed = true;
    int BaseFrequency = 0; // first frequency letter, 0..4 for A..E
    int BaseRoom = 0;      // second frequency letter, 0..4
    bool QuitNow = false;
    bool WarnBaseCode = false;
    // 1 the receiver is open; -1 none was found at start-up; 0 not yet tried.
    int FoundBase = 0;
    QString InstructorID; // without leading zeros
    bool ShowGrid = false;
    bool StartUpMode = true;
    bool SettingPreferences = false;
    bool ShowQuestionBox = false;
    int GridLocationTop = -1; // twips; -1 centres the grid
    int GridLocationLeft = -1;
    qint32 HistogramTop = -1; // twips; -1 none yet
    qint32 HistogramLeft = -1;
    bool blnContinueSession = false;
    bool blnContinueSessionFromSP = false;

    // The caption of cmdStart.
    QString StartButtonText = StartText::Wait;

    [[nodiscard]] bool pollRunning() const
    {
        return StartButtonText == StartText::Stop || StartButtonText == StartText::StopAnonymous;
    }

    bool operator==(const CommandBarState&) const = default;
};

} // namespace polling
