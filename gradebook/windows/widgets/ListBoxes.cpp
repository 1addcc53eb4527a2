/*
 * Builds the read-only boxes of a list's rows and handles paging in them: the pressed box is
 * looked up in the grid of boxes, ListRows gives the new scroll position, and the focus follows in
 * the same column.
 */
#include "gradebook/windows/widgets/ListBoxes.h"

#include "gradebook/windows/ListRows.h"

#include <QLineEdit>
#include <QScrollBar>

namespace gradebook {

QLineEdit* makeListBox(QWidget& parent, const QString& objectName)
{
    auto* box = new QLineEdit(&parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

bool pageListBoxes(const QObject* watched, int key, const std::vector<std::vector<QLineEdit*>>& boxes, int rowsShown,
                   const ListRows& rows, QScrollBar& scroll)
{
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return false;
    for (const std::vector<QLineEdit*>& row : boxes) {
        for (size_t column = 0; column < row.size(); ++column) {
            if (row[column] != watched)
                continue;
            // A negative target means no scroll: focus stays put, yet the key still counts as
            // handled.
            const int target = key == Qt::Key_PageUp ? rows.pageUpTarget() : rows.pageDownTarget();
            if (target >= 0) {
                scroll.setValue(target);
                // With 10 rows shown, PageDown picks row 9; with none, the -1 wraps to a huge
                // index that the bounds check rejects.
                const size_t focusRow = key == Qt::Key_PageUp ? 0 : static_cast<size_t>(rowsShown - 1);
                if (focusRow < boxes.size() && column < boxes[focusRow].size())
                    boxes[focusRow][column]->setFocus();
            }
            return true;
        }
    }
    return false;
}

} // namespace gradebook
