#include "app/ChosenFile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/OutputFile.h"

Status WriteChosenFile(const QString& path, std::string_view bytes) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return Failure{"It is not a file."};
    if (target.exists() && !target.isWritable())
        return Failure{"The file is read-only."};
    // The name goes to the file system as its own bytes, whatever their encoding.
    return WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
}
