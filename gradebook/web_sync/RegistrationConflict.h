#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class RegistrationTable;
class RosterTable;

// The registration conflict dialog's decisions on one remote: accept the registration it
// offers, register the remote to a student typed or chosen from the roster, or ignore it.
// Nothing in the gradebook opens the dialog; whoever does hands in the texts to offer.
class RegistrationConflict {
public:
    // `needToUpdate` is the main window's flag, set once a pair has been added.
    RegistrationConflict(RegistrationTable& registrations, platform::MessageBoxes& messages, bool& needToUpdate,
                         QString programTitle = QStringLiteral("Markolin"));

    // The list's texts: roster entries 1..4000 in slot order, each student ID trimmed (a
    // blank entry gives a blank item); item k - 1 stands for slot k.
    [[nodiscard]] static QStringList rosterItems(const RosterTable& roster);

    // Registers the remote to the student (addRemoteRegistration: remote without leading
    // "#", student trimmed). A remote that a pair already gives another student is refused
    // with "Remote <remote> is already registered to <owner>.", and so is what the table
    // refuses (a full table, an invalid remote) with its own message; false then, and
    // nothing changes. Accept and Reset both come here.
    bool registerRemote(const QString& remote, const QString& student);

private:
    RegistrationTable& registrations_;
    platform::MessageBoxes& messages_;
    bool& needToUpdate_;
    QString programTitle_;
};

} // namespace gradebook
