#include "app/ChosenFile.h"

#include <QFile>
#include <QFileInfo>

#include "platform/OutputFile.h"

Status WriteChosenFile(const QString& path, std::string_view bytes) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return Failure{"It is not a file."};
    // A file the user may not write is the writer's to refuse: "permission
    // denied" and the path, as the command line says it.
    // The name goes to the file system as its own bytes, whatever their encoding.
    return WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
}
