#include "app/FontMenuMarks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "font/FontFiles.h"

namespace {

// A path split into its file and the "#N" that picks a face of it.
std::pair<QString, QString> FileAndFace(const QString& path) {
    static const QRegularExpression face(QStringLiteral("#[0-9]+$"));
    const QRegularExpressionMatch found = face.match(path);
    if (!found.hasMatch())
        return {path, QString()};
    return {path.left(found.capturedStart()), found.captured()};
}

bool SameFont(const QString& a, const QString& b) {
    const auto [fileA, faceA] = FileAndFace(a);
    const auto [fileB, faceB] = FileAndFace(b);
    if (faceA != faceB)
        return false;
    if (QDir::cleanPath(fileA) == QDir::cleanPath(fileB))
        return true;
    // Through a link, or by a relative path: the same file all the same.
    const QString canonical = QFileInfo(fileA).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(fileB).canonicalFilePath();
}

}  // namespace

bool IsFontInUse(const FontEntry& entry, const FontInUse& font) {
    if (!font.Loaded)
        return false;
    if (font.Other.isEmpty())
        return entry.CharacterFile && entry.Value == font.CharacterFile;
    return !entry.CharacterFile && SameFont(entry.Value, font.Other);
}

bool SystemFamilyInUse(const FontInUse& font) {
    return font.Loaded && !font.Other.isEmpty() &&
           !NamesFontFile(QFile::encodeName(font.Other).toStdString());
}
