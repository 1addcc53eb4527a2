#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QRandomGenerator;

namespace receiversim {

// One key press of a remote, at a time counted from the moment voting goes on.
struct KeyPress {
    qint64 atMs = 0;
    qint32 remoteId = 0; // 24 bits, as the receiver reports it
    char key = 'A';      // 'A' to 'F'

    bool operator==(const KeyPress&) const = default;
};

struct KeyPressScript {
    QList<KeyPress> presses; // in time order; presses of one time keep the file's order
    QString error;           // "line N: ..." for the first bad line; empty when all is well
};

// The help text for the file format; the parser below reads exactly this.
[[nodiscard]] QString keyPressScriptFormat();

// Reads a file of timed key presses. Each line is "SECONDS REMOTE KEY", separated by blanks
// or tabs: SECONDS a number such as 2 or 2.5 (at least 0), REMOTE the remote's ID as the
// program shows it (hexadecimal ID and two check digits, such as 12AB348D), KEY one letter
// A to F. Blank lines and lines starting with # are skipped.
[[nodiscard]] KeyPressScript parseKeyPressScript(const QByteArray& text);

// The IDs of a class of N simulated remotes: 100001, 100002, ... in hexadecimal.
[[nodiscard]] qint32 classRemoteId(int index);

// One question of a class of remotes answering at random: each remote presses one of A to E
// at a random time within the given span after voting goes on.
[[nodiscard]] QList<KeyPress> planClassAnswers(int remotes, int withinMs, QRandomGenerator& random);

} // namespace receiversim
