/*
 * Keeps a diagnostic text log for the USB receiver, usbdat.log, in the course's SessionData
 * folder. The log holds a file only between a successful open and the next close, and text written
 * outside that time is dropped. The line-building functions return their text without touching the
 * file, so a caller passes the result to write.
 */
#include "polling/receiver/UsbDataLog.h"

#include "foundation/Ansi.h"
#include "foundation/NumberText.h"
#include "foundation/Paths.h"

#include <QFile>

namespace polling {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString num(double value)
{
    return foundation::fileNumber(value);
}

QString timeText(double timeOfDay)
{
    // Narrowed to single precision before formatting: a time in seconds above 65,536 is then held
    // in steps of 1/128.
    return foundation::fileNumber(static_cast<float>(timeOfDay), foundation::Precision::Single);
}

// "1 , 2 , 3 " style: each number in its file form, a comma between them.
QString positions(const BaseReportBuffer& buffer, int first, int last)
{
    QString text;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            text += u',';
        text += num(buffer[i]);
    }
    return text;
}

} // namespace

UsbDataLog::UsbDataLog() = default;
UsbDataLog::~UsbDataLog() = default;

bool UsbDataLog::open(const QString& courseFolder)
{
    close();
    const QString path =
        foundation::resolvePath(foundation::joinPath(courseFolder, QStringLiteral("SessionData/usbdat.log")));
    // file_ is set only once the file has opened, so a failure leaves the log closed. Each
    // successful open empties the earlier log.
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: every line is on disk at once, as a diagnostic log must be after a crash.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    file_ = std::move(file);
    return true;
}

void UsbDataLog::close()
{
    file_.reset();
}

bool UsbDataLog::isOpen() const
{
    return file_ != nullptr;
}

void UsbDataLog::write(const QString& text)
{
    if (file_)
        (void)file_->write(foundation::toAnsi(text));
}

// Position 0 of the buffer is left out; the line shows positions 1 to 5.
QString usbWroteLine(int result, double timeOfDay, const BaseReportBuffer& shifted)
{
    return QStringLiteral("wrote, ") + num(result) + u',' + timeText(timeOfDay) + u','
        + positions(shifted, 1, 5) + kCrLf;
}

QString usbReadLine(int result, double timeOfDay, const BaseReportBuffer& report)
{
    return QStringLiteral("read, ") + num(result) + u',' + timeText(timeOfDay) + u',' + positions(report, 1, 5)
        + kCrLf;
}

// Has no line end, so whatever is written next continues on the same line.
QString usbReadingItem(double timeOfDay)
{
    return QStringLiteral("readingUSB,") + timeText(timeOfDay);
}

QString usbReadUsbLine(double timeOfDay, int result, int bytesRead)
{
    return QStringLiteral("read USB,") + timeText(timeOfDay) + QStringLiteral(" , ") + num(result)
        + QStringLiteral(" , ") + num(bytesRead) + kCrLf;
}

QString usbResetLine(double timeOfDay)
{
    return QStringLiteral("Reset Base ") + timeText(timeOfDay) + kCrLf;
}

} // namespace polling
