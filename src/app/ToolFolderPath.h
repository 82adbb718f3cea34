#pragma once

#include <QFile>
#include <QString>
#include <string>

// The tool's folder both as the file system names it (bytes, whatever their
// encoding) and as the window shows it. A folder whose name is not valid
// UTF-8 would not survive a trip through a QString, so the engine is given
// the bytes.
struct ToolFolderPath {
    // From a name the window already holds (tests, folders in UTF-8).
    ToolFolderPath(const QString& shown)  // NOLINT: a QString is a path too
        : Shown(shown), Bytes(QFile::encodeName(shown).toStdString()) {}
    // From the file system's own bytes.
    explicit ToolFolderPath(std::string bytes)
        : Shown(QFile::decodeName(bytes.c_str())), Bytes(std::move(bytes)) {}

    QString Shown;
    std::string Bytes;
};
