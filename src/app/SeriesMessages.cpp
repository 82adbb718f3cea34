/*
 * Words what Convert Series tells the user: each function fills one fixed English text with
 * numbers and a path, the path shown with the platform's own separators. Numbers go in through
 * QString::number, so they read as plain digits. The texts that head a refusal or name a failed
 * plate break lines with \r\n, while the questions and reports break them with \n.
 */
#include "app/SeriesMessages.h"

#include <QDir>

const QString kSeriesNotWritten = QStringLiteral("The series was not written.\r\n\r\n");

QString PlateFailure(std::int64_t number, const QString& failure) {
    return QStringLiteral("Plate %1:\r\n%2").arg(QString::number(number), failure);
}

// Three wordings. A count of 1 is the series' only file. One existing file of several takes the
// singular. Otherwise, for example, existing 3 and count 10 reads "3 of the 10 files of the series
// exist already, the first of them".
QString ReplaceQuestion(std::int64_t existing, std::int64_t count, const QString& first) {
    const QString shown = QDir::toNativeSeparators(first);
    if (count == 1)
        return QStringLiteral("The file of the series exists already:\n%1\n\nReplace it?")
            .arg(shown);
    if (existing == 1) {
        return QStringLiteral("1 of the %1 files of the series exists already:\n%2\n\nReplace it?")
            .arg(QString::number(count), shown);
    }
    return QStringLiteral(
               "%1 of the %2 files of the series exist already, the first of them\n%3\n\n"
               "Replace them?")
        .arg(QString::number(existing), QString::number(count), shown);
}

QString SeriesStopped(const QString& plate, const QString& path, const QString& reason,
                      std::int64_t written, bool rows) {
    // `before` tells how many files are complete ahead of the one that failed. 0 gets a sentence
    // of its own, and 1 names the single row or plate. For example, written 4 with `rows` reads
    // "The files of the 4 rows before it are complete."
    const QString before = written == 0 ? QStringLiteral("No file of the series was written.")
                           : written == 1
                               ? QStringLiteral("The file of the %1 before it is complete.")
                                     .arg(rows ? QStringLiteral("row") : QStringLiteral("plate"))
                               : QStringLiteral("The files of the %1 %2 before it are complete.")
                                     .arg(QString::number(written),
                                          rows ? QStringLiteral("rows") : QStringLiteral("plates"));
    return QStringLiteral(
               "The series stopped at %1: its program could not be written to\n%2\n\n%3"
               "\n\n%4")
        .arg(plate, QDir::toNativeSeparators(path), reason, before);
}

// With nothing written there is no last file to name, so `last` and `count` are not used.
QString SeriesCancelled(std::int64_t written, std::int64_t count, const QString& last) {
    if (written == 0)
        return QStringLiteral("The series was cancelled: no file was written.");
    return QStringLiteral(
               "The series was cancelled after %1 of its %2 files; the files written are "
               "complete, the last of them\n%3")
        .arg(QString::number(written), QString::number(count), QDir::toNativeSeparators(last));
}

QString SharedFileText(const QString& plates, const QString& path) {
    return kSeriesNotWritten + QStringLiteral("%1 would be written to the same file:\n%2")
                                   .arg(plates, QDir::toNativeSeparators(path));
}
