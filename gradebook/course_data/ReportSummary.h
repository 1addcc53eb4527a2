#pragma once

#include <QString>

#include <array>

namespace gradebook {

// One link of the report summary window to a report page in the course folder.
struct ReportLink {
    QString labelName;    // the label's object name
    QString text;         // the link text
    QString relativePath; // below the course folder, '/'-separated
    QString toolTip;
};

// The three report pages, in the window's order.
[[nodiscard]] const std::array<ReportLink, 3>& reportLinks();

// The file of link `index` (0..2) in the course folder; letter case on disk is found as the
// file is opened, so "STUDENT VOTING DATA.html" reaches "Student Voting Data.html".
[[nodiscard]] QString reportLinkPath(const QString& courseFolder, int index);

// The introduction above the links, before the course folder is appended.
[[nodiscard]] QString reportSummaryIntro(const QString& helpDeskEmail);
// What the window's load makes of it: the intro, then " '<folder>'  Folder".
[[nodiscard]] QString reportSummaryFolderText(const QString& intro, const QString& courseFolder);

} // namespace gradebook
