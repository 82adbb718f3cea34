/*
 * Reads a help file from the tool's folder and shows it in the text viewer, or shows a message
 * saying why it could not be read; ShowAbout shows the About box. OpenHelpText runs up to three
 * checks that each can set one reason, then shows either that reason with the path or the text
 * decoded as UTF-8.
 */
#include "app/HelpCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void OpenHelpText(Prompts& prompts, const QString& toolFolder, const QString& fileName) {
    const QString path = toolFolder + QLatin1Char('/') + fileName;
    QFile file(path);
    QByteArray text;
    QString reason;
    // Checked before opening, so that a folder gets its own plain reason rather than whatever
    // opening or reading it would give.
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("It is a folder.");
    } else if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
    } else {
        text = file.readAll();
        // A read that fails part way still sets error(), so a cut-off text is reported rather than
        // shown as if it were whole.
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
    }
    // Any non-empty reason means failure; the placeholders take the file name, the path with the
    // platform's separators, and the reason.
    if (!reason.isEmpty()) {
        prompts.ShowMessage(MessageIcon::None,
                            QStringLiteral("Couldn't open %1 File!\n\n%2\n%3")
                                .arg(fileName, QDir::toNativeSeparators(path), reason));
        return;
    }
    prompts.ShowText(QStringLiteral("Tracelyne - ") + fileName, QString::fromUtf8(text));
}

// The version is a macro joined to the text by adjacent string-literal concatenation, so it must
// expand to a string literal.
void ShowAbout(Prompts& prompts) {
    prompts.ShowMessage(
        MessageIcon::Information,
        QStringLiteral(
            "Tracelyne " TRACELYNE_VERSION "\n"
            "Turns text into CNC engraving programs (G-code) and drawings.\n\n"
            "Copyright (C) 2026 the Tracelyne developers.\n"
            "Free software under the MIT License: use, copy, change and share it; the "
            "LICENSE file holds the terms.\n\n"
            "The fonts are converted from the Hershey Fonts, which were originally created by "
            "Dr. A. V. Hershey while working at the U. S. National Bureau of Standards. The "
            "format of the Font data in their distribution was originally created by James "
            "Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821."));
}
