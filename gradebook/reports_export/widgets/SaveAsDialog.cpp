/*
 * Lets the user pick a folder and a file name and gives back one absolute path, or an empty string
 * on cancel. The folder tree shows a file system model through a proxy that filters out hidden
 * folders. The model lists folders in the background, so the view is scrolled again as listings
 * arrive. The current tree row is the chosen folder, and the path label follows it. Save and New
 * Folder hand the folder and the typed name to choice_, and the dialog closes as accepted only if
 * that yields a path.
 */
#include "gradebook/reports_export/widgets/SaveAsDialog.h"

#include "foundation/Paths.h"
#include "foundation/widgets/WindowHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace gradebook {

namespace {

// The folder tree leaves hidden folders out, except the ones on the way to a folder the dialog
// shows: a course kept under ~/.local/share must still open expanded and selected.
class ShownFolders final : public QSortFilterProxyModel {
public:
    ShownFolders(QFileSystemModel& folders, QObject* parent) : QSortFilterProxyModel(parent), folders_(folders)
    {
        setSourceModel(&folders);
        // Folders arrive after the proxy is set up, so sorting and filtering must follow each
        // change of the source model.
        setDynamicSortFilter(true);
        setSortCaseSensitivity(Qt::CaseInsensitive);
    }

    // Expects a clean path with forward slashes and no trailing one, the form filterAcceptsRow()
    // compares with. The filter is run again because rows already left out may now belong in the
    // tree.
    void keepOnTheWay(const QString& folder)
    {
        if (paths_.contains(folder))
            return;
        paths_.append(folder);
        invalidateRowsFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex index = folders_.index(row, 0, parent);
        if (!folders_.fileInfo(index).isHidden())
            return true;
        const QString path = folders_.filePath(index);
        // A hidden folder passes if it is a kept folder or lies above one. With
        // /home/u/.local/share/c kept, /home/u/.local passes. The added slash stops /home/u/.loc
        // from passing as a mere beginning of the name.
        for (const QString& kept : paths_)
            if (kept == path || kept.startsWith(path + u'/'))
                return true;
        return false;
    }

private:
    QFileSystemModel& folders_;
    QStringList paths_;
};

} // namespace

const QString SaveAsDialog::kCaption = QStringLiteral("Save File As");

SaveAsDialog::SaveAsDialog(platform::MessageBoxes& messages, const QString& folder, const QString& fileName,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      choice_(messages),
      startFolder_(QDir::cleanPath(foundation::resolvePath(folder)))
{
    setObjectName(QStringLiteral("frmSaveAs"));
    setWindowTitle(kCaption);
    setModal(true);

    model_ = new QFileSystemModel(this);
    // The model must list hidden folders, or the proxy could not let through those on the way to a
    // kept one. Files are left out.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());

    auto* folderCaption = new QLabel(QStringLiteral("Save in:"), this);
    folders_ = new QTreeView(this);
    folders_->setObjectName(QStringLiteral("dirFolders"));
    shown_ = new ShownFolders(*model_, this);
    // The model has to be set before the columns are hidden and before selectionModel() is
    // connected below, since setModel() gives the view a new selection model.
    folders_->setModel(shown_);
    folders_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        folders_->hideColumn(column);
    folders_->setMinimumSize(400, 260);
    folders_->setSelectionMode(QAbstractItemView::SingleSelection);
    folders_->setSortingEnabled(true);
    folders_->sortByColumn(0, Qt::AscendingOrder);
    // Deep course paths scroll sideways rather than being cut short.
    folders_->header()->setStretchLastSection(false);
    folders_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    folderPath_ = new QLabel(this);
    folderPath_->setObjectName(QStringLiteral("lblFolder"));
    folderPath_->setTextFormat(Qt::PlainText);
    folderPath_->setMinimumWidth(400);
    folderPath_->setMaximumWidth(400);
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showSelectedFolder(); });
    // The folders above the chosen one are listed while the dialog opens; each listing moves
    // the chosen folder, which is brought back into view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Only a listing of the chosen folder or of one above it matters. The slash is added
        // unless already there: "/home" becomes "/home/", which does not match /homework, while
        // the root "/" stays as it is.
        const QString chosen = selectedFolder();
        if (chosen == loaded || chosen.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            folders_->scrollTo(folders_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });

    auto* nameCaption = new QLabel(QStringLiteral("File name:"), this);
    fileName_ = new QLineEdit(fileName, this);
    fileName_->setObjectName(QStringLiteral("txtFileName"));
    nameCaption->setBuddy(fileName_);

    newFolderButton_ = new QPushButton(QStringLiteral("New Folder"), this);
    newFolderButton_->setObjectName(QStringLiteral("cmdNewFolder"));
    // Keeps Save as the default button even when this one has the keyboard.
    newFolderButton_->setAutoDefault(false);
    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("cmdSave"));
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton_->setAutoDefault(false);
    connect(newFolderButton_, &QPushButton::clicked, this, &SaveAsDialog::onNewFolderClicked);
    connect(saveButton_, &QPushButton::clicked, this, &SaveAsDialog::onSaveClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &SaveAsDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    buttons->addSpacing(12);
    buttons->addWidget(newFolderButton_);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(nameCaption);
    left->addWidget(fileName_);
    left->addSpacing(6);
    left->addWidget(folderCaption);
    left->addWidget(folderPath_);
    left->addWidget(folders_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(left, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // No value means that the prompt was dismissed, while an empty string means OK with nothing
    // typed. onNewFolderClicked() treats the two differently.
    askText_ = [this](const QString& prompt, const QString& title) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };

    selectFolder(startFolder_);
    // Needed even after selectFolder(): if the start folder is not in the model, no row becomes
    // current, no signal fires and the label would stay empty.
    showSelectedFolder();
    // The name is what the user types first: the keyboard goes to its box, not to the folder
    // tree, and Tab goes from the name down to the folders as they stand on the screen.
    setTabOrder(fileName_, folders_);
    foundation::setFirstFocus(*fileName_);
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

QString SaveAsDialog::askSaveAsPath(platform::MessageBoxes& messages, const QString& folder, const QString& fileName,
                                    QWidget* parent)
{
    // Blocks until the dialog closes. The dialog lives on the stack, so the path is copied out
    // before it is destroyed.
    SaveAsDialog dialog(messages, folder, fileName, parent);
    dialog.exec();
    return dialog.cancelled() ? QString() : dialog.absolutePath();
}

QString SaveAsDialog::selectedFolder() const
{
    const QModelIndex current = folders_->currentIndex();
    // The view's index belongs to the proxy and must be mapped back before the file model can use
    // it. With no current row, the start folder stands in.
    return current.isValid() ? model_->filePath(shown_->mapToSource(current)) : startFolder_;
}

void SaveAsDialog::showSelectedFolder()
{
    const QString folder = QDir::toNativeSeparators(selectedFolder());
    // Shortens a long path in the middle, so both its start and the last folder stay readable. The
    // label's maximum width is used because its real width is not settled while the dialog is
    // being built.
    folderPath_->setText(folderPath_->fontMetrics().elidedText(folder, Qt::ElideMiddle, folderPath_->maximumWidth()));
    // A folder name may look like markup; the tip shows its characters.
    folderPath_->setToolTip(Qt::convertFromPlainText(folder, Qt::WhiteSpaceNoWrap));
}

void SaveAsDialog::selectFolder(const QString& folder)
{
    // Must come before the mapping below: a folder that is hidden, or lies under a hidden one, has
    // no proxy index until the filter lets it through.
    static_cast<ShownFolders*>(shown_)->keepOnTheWay(folder);
    const QModelIndex index = shown_->mapFromSource(model_->index(folder));
    // A folder the model cannot find leaves the current selection alone.
    if (!index.isValid())
        return;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        folders_->expand(above);
    folders_->expand(index);
    // Fires currentChanged when the row differs from the current one, which updates the path
    // label.
    folders_->setCurrentIndex(index);
    folders_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void SaveAsDialog::onNewFolderClicked()
{
    const std::optional<QString> answer = askText_ ? askText_(SaveAsChoice::kNewFolderPrompt,
                                                              SaveAsChoice::kNewFolderTitle)
                                                   : std::nullopt;
    if (!answer)
        return;
    // The new folder is made inside the selected one and then selected itself. Without a result,
    // the selection stays where it was.
    if (const std::optional<QString> made = choice_.newFolder(selectedFolder(), *answer))
        selectFolder(QDir::cleanPath(*made));
}

void SaveAsDialog::onSaveClicked()
{
    QString name = fileName_->text();
    const std::optional<QString> path = choice_.save(selectedFolder(), name);
    // Written back before the path is tested, so a name changed by save() is visible even when the
    // dialog stays open for another try.
    fileName_->setText(name);
    if (!path)
        return;
    absolutePath_ = *path;
    cancelled_ = false;
    done(QDialog::Accepted);
}

void SaveAsDialog::reject()
{
    // Runs for Cancel, Escape and the close box. Clearing the path means none is left over from an
    // earlier save.
    absolutePath_.clear();
    cancelled_ = true;
    QDialog::reject();
}

} // namespace gradebook
