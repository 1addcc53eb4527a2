/*
 * Feeds damaged roster files to one loader and checks that reading them stays harmless. For each
 * course system a good fixture is loaded, mutate damages a copy, and the result is written under
 * the file name which that system's format expects. The folder is hashed before and after
 * readRoster to show that reading changes nothing, and the messages and the resulting roster are
 * checked against fixed limits. The loader, config and random generator live through all rounds,
 * so state has to be reset between them.
 */
#include "polling/courses/RosterLoader.h"
#include "polling/courses/RosterReaders.h"

#include "foundation/OpenCourse.h"
#include "polling/model/SessionPaths.h"
#include "polling/session_records/CourseConfig.h"
#include "polling/session_records/Registrations.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempCourse.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <random>

namespace {

struct System {
    const char* cms;
    const char* fixture;
};

// Every file of the course folder with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by path, so two snapshots compare equal whatever order the iterator visits the entries
    // in, and an added, removed or altered file makes them differ.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Folders keep this marker in place of a hash, so one that appears or vanishes is still
        // noticed.
        QByteArray hash = "dir";
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        files.insert(path, hash);
    }
    return files;
}

QByteArray mutate(const QByteArray& base, int kind, std::mt19937& random)
{
    // Both ends are included: pick(size) may give the position after the last byte, which suits
    // left and insert, while indexing needs pick(size - 1).
    auto pick = [&](qsizetype upTo) { return std::uniform_int_distribution<qsizetype>(0, upTo)(random); };
    QByteArray bytes = base;
    switch (kind) {
    case 0: // truncated anywhere
        return bytes.left(pick(bytes.size()));
    case 1: { // random bytes over part of it
        const qsizetype count = pick(16) + 1;
        // The empty check also keeps pick from being called with -1, which would be an invalid
        // range for the distribution.
        for (qsizetype i = 0; i < count && !bytes.isEmpty(); ++i)
            bytes[pick(bytes.size() - 1)] = char(pick(255));
        return bytes;
    }
    case 2: // NULs
        for (int i = 0; i < 4; ++i)
            bytes.insert(pick(bytes.size()), '\0');
        return bytes;
    case 3: // a lone quote
        bytes.insert(pick(bytes.size()), '"');
        return bytes;
    case 4: { // only random bytes
        QByteArray noise(pick(512), '\0');
        for (char& c : noise)
            c = char(pick(255));
        return noise;
    }
    case 5: // a line of 1 MB
        bytes.insert(pick(bytes.size()), QByteArray(1 << 20, ','));
        return bytes;
    default: { // 4001 rows after the file's own first line
        const qsizetype end = bytes.indexOf('\n');
        const QByteArray header = end < 0 ? bytes : bytes.left(end + 1);
        // The length counts the line's own newline: in "h\nab\n" end is 1 and the next newline is
        // at 4, so 3 bytes, "ab\n", are taken.
        const QByteArray row = end < 0 ? QByteArray("a,b (c),c\n") : bytes.mid(end + 1, bytes.indexOf('\n', end + 1) - end);
        QByteArray many = header;
        for (int i = 0; i < 4001; ++i)
            many += row;
        return many;
    }
    }
}

TEST(RosterMutation, BrokenFilesNeverCrashShowAtMostOneMessageAndLeaveTheCourseAlone)
{
    const System systems[] = {
        {"GENERAL", "Roster.lf.txt"},        {"WEB CT V", "vista.crlf.txt"},     {"ANGEL", "angel.lf.csv"},
        {"SAKAI", "sakai.crlf.csv"},         {"WEB CT CE 4.1", "campus.lf.txt"}, {"WEB CT CE 6.1", "campus.crlf.txt"},
        {"D2L", "d2l.lf.csv"},               {"BB", "blackboard-combined.crlf.csv"},
        {"BB80", "blackboard.lf.csv"},       {"MOODLE", "moodle.crlf.txt"},
    };
    testsupport::TempCourse course;
    testsupport::ScriptedMessageBoxes boxes;
    foundation::OpenCourse openCourse{course.folder()};
    polling::SessionPaths paths{course.path(QStringLiteral("SessionData/RemoteID.csv")),
                                course.path(QStringLiteral("Roster.txt")), {}};
    polling::Registrations registrations{boxes, openCourse};
    polling::CourseConfig config{{}, openCourse};
    polling::RosterLoader loader{boxes, openCourse, paths, registrations, &config};
    // A fixed seed repeats the same mutations on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20130613);
    // Must match the cases in mutate, 0 to 5 plus the default. With 7 kinds there are 21 rounds
    // for each system, three of each kind.
    constexpr int kKinds = 7;

    for (const System& system : systems) {
        QFile source(QStringLiteral(ZV_TEST_DATA_DIR "/rosters/") + QString::fromLatin1(system.fixture));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray base = source.readAll();
        config.settings().registrationAndExport.cms = QString::fromLatin1(system.cms);
        const QString file = polling::rosterFileName(polling::rosterFormatFor(config.settings().registrationAndExport.cms));
        for (int round = 0; round < 3 * kKinds; ++round) {
            const int kind = round % kKinds;
            course.write(file, mutate(base, kind, random));
            // Taken after the damaged file is written, so only changes made by readRoster can show
            // up as a difference.
            const auto before = snapshot(course.folder());
            boxes.clear();
            loader.setRosterMessageShown(false);

            loader.readRoster();

            SCOPED_TRACE(std::string(system.cms) + " mutation " + std::to_string(kind));
            EXPECT_LE(boxes.shown().size(), 1);
            EXPECT_EQ(snapshot(course.folder()), before);
            const polling::ClassRoster& roster = loader.classRoster();
            EXPECT_GE(roster.count, 0);
            EXPECT_LE(roster.count, polling::ClassRoster::kCapacity);
            for (const auto& entry : roster.entries)
                EXPECT_FALSE(entry.studentId.contains(u'"') || entry.lastName.contains(u'"'));
        }
        // The file name depends on the system, so a leftover could otherwise lie beside the next
        // system's roster.
        QFile::remove(course.path(file));
    }
}

} // namespace
