#pragma once

#include "foundation/RosterRows.h"

// The roster files of the course-management systems that both programs read alike: from a
// file's text (its bytes read as Windows-1252) to its students in file order, plus the rows
// that could not be read. Each system's file has two readings, the file's first line (up to
// its first CR, so a file of line feeds arrives whole) cut at line feeds, and the file read
// line by line; which runs first, when the other runs, what a left-out row means, where the
// students are stored and what is said about a missing or empty file belong to each program.
//
// Not here, because the two programs' readers give different students from the same bytes:
// - Roster.txt: the polling program cuts a line with quotes protecting commas, takes one to
//   three fields and IDs of two characters or more, and ends lines at a lone line feed too.
//   The gradebook takes every quote out before it cuts (commas always separate), needs three
//   fields (a shorter line ends the reading), uses the last name as a missing ID, ends lines
//   only at CR, files each student by ID (a later equal ID overwrites) and refuses a file
//   with duplicate IDs.
// - WebCT Vista (tags "WEB CT V" and "WEB CT"): the polling program reads fixed columns
//   (last name, first name, ID) with quotes and the UTF-16 mark taken out first. The
//   gradebook reads those tags with the Campus Edition readings below, by header words.
// - ANGEL: with a header that names neither "User ID" nor "Login Name", the gradebook's
//   first reading takes the ID from data field 3, the polling program's from field 2. In
//   the line-by-line reading the gradebook takes the quotes out before it trims and tests
//   the ID (so a quoted blank ID is skipped, and a blank inside a quote goes), the polling
//   program trims with the quotes in. The gradebook also keeps each student's ANGEL user ID
//   (the field before the ID unless the ID column is "User ID") and what the header named.

namespace foundation {

// --- Sakai (sakaigradebook.csv) -----------------------------------------------------------
// The header is cut with its quotes in, so a quoted word is not found; "Student ID" at p is
// the ID column, "Student Name" at p the last name and p + 1 the first name, a later match
// winning. Every data row loses its quotes before it is cut, so the ID column keeps its header
// position even when the name, now two fields, stands left of it. A row with a blank ID is
// skipped; without a "Student ID" header, or too short for a named column, it is left out.
// Both programs read line by line first and the first line cut at line feeds second. The
// gradebook files the students by ID (a later equal ID overwrites) and treats any left-out
// row as a missing roster, without the second reading when the first met it.
[[nodiscard]] RosterRows readSakaiLines(QStringView text);
[[nodiscard]] RosterRows readSakaiFirstLine(QStringView text);

// --- WebCT Campus Edition (class.txt) -------------------------------------------------------
// Header words "Last Name", "First Name", "User ID" (quotes in, so quoted words are not
// found; a later match wins; defaults 0, 1 and 2). A row whose second field is blank is
// skipped whatever the header says; a row of one field, or too short for a column, is left
// out. Fields keep their quotes. The polling program reads tag 4.1 first line first and line
// by line when that stored nobody, and tag 6.1 line by line only. The gradebook reads every
// WebCT tag (the Vista ones and both Campus Edition ones) the 4.1 way, takes the quotes out
// of each field, stores the students from its entry 0 on, and treats a left-out row as a
// missing roster.
[[nodiscard]] RosterRows readCampusEditionFirstLine(QStringView text);
[[nodiscard]] RosterRows readCampusEditionLines(QStringView text);

// --- Desire2Learn (gradesexport.csv) ----------------------------------------------------------
// Quotes and the UTF-8 mark (any letter case) go before a row is cut; the line-by-line
// reading also takes the UTF-16 mark out of its header. Only a header of three fields or more
// is searched: "Username", "Last Name", "First Name", and "OrgDefinedID" for the ID when no
// "Username" stands there. Every non-blank row counts, also with nothing to take; "#" goes
// from the ID; a row too short for a named column is left out. The gradebook files the
// students by ID and treats a left-out row as a missing roster; it also keeps what the header
// named ("Username" or "OrgDefinedID") and whether any ID field held a "#", which it writes
// back on upload: it needs those two from here.
[[nodiscard]] RosterRows readDesire2LearnFirstLine(QStringView text);
[[nodiscard]] RosterRows readDesire2LearnLines(QStringView text);

// --- Blackboard (gb_export.csv) -------------------------------------------------------------
// Quotes and the UTF-16 mark (any letter case) go before a row is cut. A header whose first
// three fields hold "Last Name", "First Name" and "Username" gives the three-column layout;
// any other the combined one, "First (user)" in field 1, the ID taken before any "|". Every
// non-blank row is stored, also with a blank ID; a row too short for its layout or a combined
// name without "(" is left out. The first reading joins every line (CRs dropped) and cuts the
// whole at line feeds. The gradebook files the students by ID, treats a left-out row as a
// missing roster, also fails a header that is not blank but holds no comma (it keeps the
// header's first two fields), and keeps each combined row's first two fields as the file
// wrote them, to write them back on upload: it needs the layout and those fields from here.
[[nodiscard]] RosterRows readBlackboardJoined(QStringView text);
[[nodiscard]] RosterRows readBlackboardLines(QStringView text);

// --- Moodle (MoodleRoster.txt) ----------------------------------------------------------------
// Tab-separated, nothing taken out. Header: equal to "First name", else equal to "Surname",
// else holding "Email" (the ID), the right-most match winning, column 0 for a role not named.
// A row whose field 0 is blank is skipped; one too short for a column is left out. The line
// ends choose the reading in both programs: a first line holding a line feed is the whole
// file, otherwise the file is read line by line. The gradebook treats a left-out row as a
// missing roster; its table would hold a 4001st student where both stop at the capacity.
[[nodiscard]] RosterRows readMoodle(QStringView text);

} // namespace foundation
