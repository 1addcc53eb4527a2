#pragma once

#include "foundation/FileResult.h"
#include "foundation/SaveFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace platform {
class MessageBoxes;
}

namespace gradebook {

class ExportFilterDialog;
struct GradebookState;

// The older plain grade layout: the student identity chosen in the export option dialog and
// the raw score of every exported session, written to the given path (no file dialog, no
// overwrite question). Only the options dialog's hidden "Export in Old Format" leads here.
class PlainGradeExport {
public:
    using FilterLoader = std::function<std::unique_ptr<ExportFilterDialog>()>;

    // The program's version, which keeps "Remote ID only" on offer.
    static constexpr int kMajorVersion = 5;
    static constexpr int kMinorVersion = 5;

    PlainGradeExport(GradebookState& state, platform::MessageBoxes& messages, FilterLoader loadFilter);

    // Asks for the identity and writes the file; Cancel writes nothing and says nothing. True
    // when the file was written.
    bool exportScores(const QString& path);

    // The identity the ticked option exports: 0, 1 and 3 as ticked, anything else (option 4,
    // "Remote ID only", included) 2, the student ID alone.
    [[nodiscard]] static int exportOption(const ExportFilterDialog& dialog);
    // The option Export leaves ticked: below version 5 (major or minor) "Remote ID only"
    // becomes option 3.
    [[nodiscard]] static int optionAfterVersionRule(int option, int major, int minor);
    // Whether the load shows "Remote ID only": hidden only in a DEBUG run below version 5.
    [[nodiscard]] static bool remoteIdOptionShown(bool debugMode, int major, int minor);

    // The header line with its closing blank, without its line end.
    [[nodiscard]] QByteArray buildHeader(int option) const;
    // The rows, joined by CR LF, the last without one.
    [[nodiscard]] QByteArray buildRows(int option) const;
    // The header, CR LF and the rows.
    static foundation::FileResult writePlainFile(QIODevice& device, const QByteArray& header, const QByteArray& rows);
    static foundation::FileResult writePlainFile(const QString& path, const QByteArray& header, const QByteArray& rows);

    [[nodiscard]] QString saveFailedText() const;
    [[nodiscard]] static QString savedText(const QString& path);

    // A test's saver in place of foundation::saveWholeFile.
    void setSaver(foundation::WholeFileSaver saver) { saver_ = std::move(saver); }

private:
    GradebookState& state_;
    platform::MessageBoxes& messages_;
    FilterLoader loadFilter_;
    foundation::WholeFileSaver saver_;
};

} // namespace gradebook
