// The commands of the convert button and the menus.
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTabBar>

#include "app/CFont.h"
#include "app/FieldEdit.h"
#include "app/TabPages.h"
#include "font/CharacterFile.h"
#include "gcode/GCodeBody.h"
#include "gcode/Program.h"

void CFont::ConvertToGCode() {
    cDlg_.Filter = {QStringLiteral("NC Program Files (*.nc)"), QStringLiteral("All Files (*)")};
    cDlg_.Flags = FileDialog::kStandardFlags;
    cDlg_.DialogTitle = QStringLiteral("Save As");
    const std::optional<QString> path = cDlg_.ShowSave(prompts_);
    if (!path)
        return;

    GCodeParams params;
    const std::pair<FieldEdit*, const char*> fields[] = {{txtZRetract_, "Z Retract"},
                                                         {txtZApproach_, "Z Approach"},
                                                         {txtZDepth_, "Z Depth"},
                                                         {txtPlungeRate_, "Plunge Feedrate"},
                                                         {txtFeedrate_, "Feedrate"}};
    double* values[] = {&params.ZRetract, &params.ZApproach, &params.ZDepth, &params.PlungeRate,
                        &params.Feedrate};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::optional<double> value = ReadField(fields[i].first, fields[i].second);
        if (!value)
            return;
        *values[i] = *value;
    }

    // The whole program exists before the file is touched, and replaces it
    // only once complete: a failure leaves an existing program as it was.
    const Result<std::string> body = GeometryToGCode(params, drawing_.Segments);
    if (!body) {
        WarnFailure(kGeometryToGCodeFailureHeading, body.Error());
        return;
    }
    // One byte per character; what Latin-1 cannot hold is written as "?".
    const std::string program =
        ComposeProgram(rtHeader_->toPlainText().toLatin1().toStdString(), body.Value(),
                       rtFooter_->toPlainText().toLatin1().toStdString());

    auto cannotWrite = [&](const QString& reason) {
        Warn(QStringLiteral("The G-code program could not be written to\n%1\n\n%2")
                 .arg(QDir::toNativeSeparators(*path), reason));
    };
    const QFileInfo target(*path);
    if (target.exists() && (!target.isFile() || !target.isWritable())) {
        cannotWrite(target.isFile() ? QStringLiteral("The file is read-only.")
                                    : QStringLiteral("It is not a file."));
        return;
    }
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        cannotWrite(file.errorString());
        return;
    }
    if (file.write(program.data(), static_cast<qint64>(program.size())) !=
            static_cast<qint64>(program.size()) ||
        !file.commit()) {
        cannotWrite(file.errorString());
    }
}

void CFont::ChooseFont() {
    cDlg_.Filter = {QStringLiteral("Font Character Files (*.chr)"),
                    QStringLiteral("All Files (*)")};
    cDlg_.Flags = FileDialog::kStandardFlags;
    cDlg_.DialogTitle = QStringLiteral("Select Font File");
    cDlg_.InitDir = toolFolder_;
    const std::optional<QString> chosen = cDlg_.ShowOpen(prompts_);
    if (!chosen) {
        cDlg_.InitDir.clear();
        return;
    }
    // Only the bare name counts: the file must lie in the tool's own folder,
    // whichever folder the user browsed to.
    const QString name = QFileInfo(*chosen).fileName();
    const QFileInfo candidate(toolFolder_ + QLatin1Char('/') + name);
    if (name.isEmpty() || !candidate.isFile() || candidate.isHidden()) {
        Warn(QStringLiteral("Could not find character file!\r\n\r\nFile must be in application "
                            "folder:\r\n") +
             toolFolder_);
        return;
    }
    settings_.Save(QStringLiteral("Character File"), name);
    settings_.Sync();
    characterFileName_ = name;
    tabs_->Strip().setTabToolTip(0, QStringLiteral("Font Preview - ") + name);
    LoadCharacterFile(name.toStdString(), toolFolder_.toStdString(), drawing_.Glyphs);
    Regenerate();
    cDlg_.InitDir.clear();
}

void CFont::OpenHelpText(const QString& fileName) {
    if (!prompts_.OpenInViewer(toolFolder_ + QLatin1Char('/') + fileName)) {
        prompts_.ShowMessage(MessageIcon::None,
                             QStringLiteral("Couldn't open %1 File!").arg(fileName));
    }
}

void CFont::OpenReadme() {
    OpenHelpText(QStringLiteral("ReadMe.txt"));
}

void CFont::OpenCreateFonts() {
    OpenHelpText(QStringLiteral("Create Fonts.txt"));
}

void CFont::ShowAbout() {
    prompts_.ShowMessage(
        MessageIcon::Information,
        QStringLiteral(
            "Tracelyne " TRACELYNE_VERSION "\n"
            "Turns a line of text into a CNC engraving program.\n\n"
            "Copyright (C) 2026 the Tracelyne developers. All rights reserved.\n\n"
            "The fonts are converted from the Hershey Fonts, which were originally created by "
            "Dr. A. V. Hershey while working at the U. S. National Bureau of Standards. The "
            "format of the Font data in their distribution was originally created by James "
            "Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821."));
}
