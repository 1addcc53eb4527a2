#pragma once

#include "foundation/Logs.h"
#include "foundation/OpenCourse.h"
#include "polling/receiver/ReceiverLink.h"
#include "polling/model/PollState.h"
#include "tests/support/DebugLogTexts.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tools/receiver-sim/SimulatedReceiver.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

namespace receivertest {

// A report as it travels: the given leading bytes, zeros up to the receiver's 65 bytes.
inline QByteArray wire(const char* hex, int length = 65)
{
    QByteArray bytes = QByteArray::fromHex(hex);
    bytes.resize(length, '\0');
    return bytes;
}

// The link wired to a simulated receiver on a fake clock, with a course folder for the logs.
class ReceiverFixture : public ::testing::Test {
protected:
    ReceiverFixture()
    {
        logs.setDebugLogPath(QStringLiteral("SessionData/L2609140930.log"));
        logs.setDiagnosticLevel(5);
        link.setHooks({[this] { return instructorRemote; }, [this] { ++exits; }, [this] { ++goShown; }});
    }

    // The receiver found at start-up, as the command bar's Load event leaves it.
    void openReceiver()
    {
        ASSERT_TRUE(link.findBase());
        pollState.foundBase = 1;
    }

    // The receiver voting, as a poll or a roll call has it: it takes presses from now on. The
    // start's commands are left out of the receiver's list.
    void startVoting()
    {
        link.startBaseVoting();
        receiver.clearCommands();
    }

    // The texts of the debug log's records, without their date and time.
    QStringList debugLines() const { return testsupport::debugLogTexts(course); }

    // What the receiver tick does with the reports of one request, reduced to the votes:
    // up to 55 reads while more are waiting, a report taken only with the expected number.
    QList<polling::VoteEntry> readVotes()
    {
        QList<polling::VoteEntry> votes;
        bool more = true;
        bool done = false;
        for (int reads = 0; (!done || more) && reads < 55; ++reads) {
            polling::BaseReportBuffer report{};
            if (link.readBaseReport(report) <= 0)
                continue;
            const std::optional<polling::VoteBuffer> buffer = polling::decodeVoteBuffer(report);
            if (!buffer)
                continue;
            more = buffer->more;
            if (buffer->bufferNumber == link.state().expectedBufferSeq) {
                link.state().expectedBufferSeq = buffer->nextBufferNumber;
                votes += buffer->entries;
                done = !more;
            }
        }
        return votes;
    }

    testsupport::TempCourse course;
    testsupport::FakeClock clock;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse openCourse{course.folder()};
    foundation::Logs logs{clock, openCourse};
    polling::PollState pollState;
    receiversim::SimulatedReceiver receiver{clock};
    polling::ReceiverLink link{clock, boxes, logs, pollState, receiver};
    QString instructorRemote;
    int exits = 0;
    int goShown = 0;
};

} // namespace receivertest
