#include "gradebook/course_data/CourseLoad.h"
#include "gradebook/course_data/SessionRewrite.h"

#include "tests/gradebook/course_data/CourseFixture.h"
#include "tests/support/NamedRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using gradebooktest::makeLog;
using gradebooktest::voterLine;

namespace {

const QString kFirstLog = QStringLiteral("L1009281430.csv");
const QString kSecondLog = QStringLiteral("L1009291430.csv");
const QString kNotACourseFile = QStringLiteral(" (not a file inside the course folder)");

QByteArray oneQuestionLog(const QByteArray& answers)
{
    return makeLog("Scoring,  Performance = -1, Participation = 1, Min Reply = 1 , Min Correct = 0 ,\"\"",
                   {{"Q1", {1, 0, 0, 0, 0}}}, {voterLine("12AB348D", "", answers)});
}

// A course file that is a link to a file outside the course folder (or to nowhere) is neither
// read nor written through: what lies outside stays as it was.
class CourseFileLinks : public ::testing::Test {
protected:
    // Makes the course file a link to a file of that name in a folder beside the course, with
    // those bytes; a null array leaves the link pointing to nothing. Returns the target.
    QString linkOutOfTheCourse(const QString& relative, const QByteArray& bytes = QByteArray())
    {
        const QString elsewhere = QDir(fx.course.root()).filePath(QStringLiteral("Elsewhere"));
        QDir().mkpath(elsewhere);
        const QString target = QDir(elsewhere).filePath(QFileInfo(relative).fileName());
        if (!bytes.isNull()) {
            QFile file(target);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        QFile::remove(fx.course.path(relative));
        EXPECT_TRUE(QFile::link(target, fx.course.path(relative)));
        return target;
    }
    [[nodiscard]] static QByteArray bytesAt(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    gradebooktest::CourseFixture fx;
};

TEST_F(CourseFileLinks, ALogThatLinksOutOfTheCourseIsNotLoadedAndTheLoadNamesIt)
{
    fx.writeLog(kFirstLog, oneQuestionLog("A"));
    linkOutOfTheCourse(QStringLiteral("SessionData/") + kSecondLog, oneQuestionLog("B"));

    gradebook::loadCourseSessions(fx.services);
    EXPECT_EQ(fx.data.sessionCount, 1);
    EXPECT_EQ(fx.data.sessionFileNames[1], kFirstLog);
    ASSERT_FALSE(fx.boxes.texts().isEmpty());
    const QString message = fx.boxes.texts().last();
    EXPECT_TRUE(message.contains(kSecondLog + kNotACourseFile)) << message.toStdString();
}

TEST_F(CourseFileLinks, AnUpdateOfEveryLogDoesNotRewriteOneThatNowLinksOutOfTheCourse)
{
    fx.writeLog(kFirstLog, oneQuestionLog("A"));
    fx.writeLog(kSecondLog, oneQuestionLog("B"));
    gradebook::loadCourseSessions(fx.services);
    ASSERT_EQ(fx.data.sessionCount, 2);
    // Between the load and the update the second log becomes a link to a file elsewhere.
    const QString outside = linkOutOfTheCourse(QStringLiteral("SessionData/") + kSecondLog, oneQuestionLog("C"));

    const QStringList failed =
        gradebook::updateAllSessionFiles(fx.services, QStringLiteral("12AB348D"), QStringLiteral("S9"), false, true);
    EXPECT_EQ(failed, QStringList{kSecondLog + kNotACourseFile});
    EXPECT_EQ(bytesAt(outside), oneQuestionLog("C"));
    EXPECT_NE(fx.read(QStringLiteral("SessionData/") + kFirstLog), oneQuestionLog("A")); // rewritten as usual
}

// The other course files the gradebook reads and rewrites. Each action reads the file, then
// tries to rewrite it, and gives the number of entries its read took.
struct LinkedFileRow {
    const char* name;
    const char* relative;
    QByteArray outsideBytes; // null: the link points to nothing
    int (*readAndRewrite)(gradebooktest::CourseFixture& fx);
};

class LinkedCourseFiles : public CourseFileLinks, public ::testing::WithParamInterface<LinkedFileRow> {};

TEST_P(LinkedCourseFiles, AreNeitherReadNorWrittenThrough)
{
    const LinkedFileRow& row = GetParam();
    const QString outside = linkOutOfTheCourse(QString::fromLatin1(row.relative), row.outsideBytes);

    EXPECT_EQ(row.readAndRewrite(fx), 0);
    if (row.outsideBytes.isNull())
        EXPECT_FALSE(QFileInfo::exists(outside));
    else
        EXPECT_EQ(bytesAt(outside), row.outsideBytes);
}

int remoteIdFile(gradebooktest::CourseFixture& fx)
{
    fx.registrations.loadRemoteIdFile(fx.context.remoteIdPath());
    const int read = fx.registrations.registrationCount();
    EXPECT_TRUE(fx.registrations.addRemoteRegistration(QStringLiteral("AB12CD74"), QStringLiteral("S2")));
    EXPECT_FALSE(fx.registrations.saveRemoteIdFile(fx.context.remoteIdPath()).ok);
    return read;
}

int configFile(gradebooktest::CourseFixture& fx)
{
    fx.parameters.loadParameters(fx.context.courseFolder);
    const int read = fx.parameters.count();
    fx.parameters.setParameter(QStringLiteral("CMS"), QStringLiteral("ANGEL"));
    EXPECT_FALSE(fx.parameters.saveParameters(fx.context.courseFolder).ok);
    return read;
}

int clickerCheckFile(gradebooktest::CourseFixture& fx)
{
    bool opened = false;
    gradebook::logClickerConflict(fx.context, opened, QStringLiteral("first"));
    opened = true;
    gradebook::logClickerConflict(fx.context, opened, QStringLiteral("second"));
    return 0;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkedCourseFiles,
    ::testing::Values(
        LinkedFileRow{"RemoteIdFile", "SessionData/RemoteID.csv", "#12AB348D,\"S1\"\r\n", remoteIdFile},
        LinkedFileRow{"RemoteIdFileToNowhere", "SessionData/RemoteID.csv", QByteArray(), remoteIdFile},
        LinkedFileRow{"ConfigFile", "SessionData/Config.csv", "\"CMS\" ,\"BB\" ,\"\"\r\n", configFile},
        LinkedFileRow{"ConfigFileToNowhere", "SessionData/Config.csv", QByteArray(), configFile},
        LinkedFileRow{"ClickerCheckFile", "SessionData/ClickerCheck.txt", "\"old entry\"\r\n", clickerCheckFile},
        LinkedFileRow{"ClickerCheckFileToNowhere", "SessionData/ClickerCheck.txt", QByteArray(), clickerCheckFile}),
    [](const ::testing::TestParamInfo<LinkedFileRow>& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
