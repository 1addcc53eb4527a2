#pragma once

#include "gradebook/windows/ListRows.h"

#include "foundation/SaveFile.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class BusyGuard;
struct UnregisteredStudentList;

// The texts of one row of the unregistered students window.
struct StudentRowTexts {
    QString serial;
    QString lastName;
    QString firstName;
    QString studentId;

    bool operator==(const StudentRowTexts&) const = default;
};

// What the unregistered students window (frmUnRegisteredStudents) does, without the window:
// it shows the list the main window filled and writes it to two files. It changes no course
// data.
class UnregisteredStudentsPage {
public:
    static const QString kCsvFileName;  // Unregistered Student List.CSV
    static const QString kTextFileName; // Unregistered Student List.txt
    static const QString kExportTitle;  // "Export"

    enum class ExportKind { Csv, Text };

    struct Services {
        const UnregisteredStudentList& list;
        const QString& courseFolder;
        platform::MessageBoxes& messages;
        BusyGuard& busy;
        foundation::WholeFileSaver saver = {};
    };

    explicit UnregisteredStudentsPage(Services services);

    // LoadData: counts the entries and works out the rows and the scroll range.
    void loadData();
    [[nodiscard]] int entryCount() const { return entryCount_; }
    [[nodiscard]] ListRows rows() const { return rows_; }
    // ShowStudentRow: the texts of list index k; nothing when the entry is blank (the row
    // keeps what it showed).
    [[nodiscard]] std::optional<StudentRowTexts> rowTexts(int listIndex) const;

    // The file: the heading, an empty line and one line per student (fields as csvCell writes
    // them), every line ended by CR LF. Both files are comma-separated.
    [[nodiscard]] QByteArray exportBytes(QChar separator = u',') const;
    // "Export to CSV" / "Export to Text": writes the file into the course folder and says how
    // it went. True when written; nothing happens while the gradebook is busy.
    bool exportList(ExportKind kind);

private:
    Services services_;
    int entryCount_ = 0;
    ListRows rows_;
};

} // namespace gradebook
