#pragma once

#include <QString>

#include <vector>

class QLineEdit;
class QObject;
class QScrollBar;
class QWidget;

namespace gradebook {

struct ListRows;

// A read-only, right-aligned text box of a list window's row.
[[nodiscard]] QLineEdit* makeListBox(QWidget& parent, const QString& objectName);

// PageUp and PageDown in one of a list's boxes (`boxes[r]`: row r's boxes, left to right): the
// list scrolls to its end and the focus goes to the first or last row shown, in the same
// column. True when `watched` is one of the boxes, whether or not the list moved.
bool pageListBoxes(const QObject* watched, int key, const std::vector<std::vector<QLineEdit*>>& boxes, int rowsShown,
                   const ListRows& rows, QScrollBar& scroll);

} // namespace gradebook
