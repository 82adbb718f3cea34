#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>

#include "InChild.h"
#include "WindowFixture.h"
#include "app/TerminationSignals.h"
#include "geometry/SegmentList.h"

// The convert button and the menu commands, driven through the seams.
class CommandsTest : public QObject {
    Q_OBJECT

    static constexpr char kWorkedBody[] =
        "G00Z0.1\r\nX1.0Y0.5\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX1.0Y1.25F12.5\r\nX1.5Y1.25\r\n"
        "G00Z0.1\r\nX2.0Y0.5\r\nZ0.02\r\nG01Z-0.005F4.0\r\nX2.3333Y1.0F12.5\r\nG00Z0.1\r\n";

  private slots:
    void convertWritesHeaderBodyFooter() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        f.Field<QPlainTextEdit>("rtHeader")
            ->setPlainText(QStringLiteral("%\nO0001 (caf\u00e9 \u20ac)\nG90"));
        f.Field<QPlainTextEdit>("rtFooter")->setPlainText(QStringLiteral("M30\n"));
        const QString path = f.folder.filePath(QStringLiteral("out.nc"));
        f.answers = {path};
        f.window->findChild<QPushButton*>(QStringLiteral("cmdConvertFont"))->click();
        QVERIFY(JobsDone(*f.window));

        // The header's last line is ended before the body, so that nothing
        // on it runs on into the first retract; the footer gets one more
        // CR LF although it ends with a line break. The boxes' line breaks
        // are written CR LF, like the body's.
        QCOMPARE(ReadAll(path), QByteArray("%\r\nO0001 (caf\xe9 ?)\r\nG90\r\n") + kWorkedBody +
                                    QByteArray("M30\r\n\r\n"));
        QVERIFY(f.warnings.isEmpty());
        // "?" (for the euro sign) and the e-acute are bytes a controller
        // acts on at once: asked about before writing.
        QCOMPARE(f.questions.size(), 1);
        QVERIFY2(f.questions[0].contains(QStringLiteral("Header line 2 holds byte 0xE9, \"?\"")),
                 qPrintable(f.questions[0]));
        QCOMPARE(f.requests.size(), 1u);
        const FileDialogRequest& request = f.requests[0];
        QVERIFY(request.Mode == FileDialogRequest::Kind::Save);
        QCOMPARE(request.Title, QStringLiteral("Save As"));
        QCOMPARE(request.Filters, (QStringList{"NC Program Files (*.nc)", "All Files (*)"}));
        QCOMPARE(request.Flags, 2129926);
        QCOMPARE(request.StartPath, QDir::homePath());
    }

    void convertAgainReplacesAndStartsFromTheLastName() {
        WindowFixture f;
        f.Open();
        const QString path = f.folder.filePath(QStringLiteral("out.nc"));
        Write(path, QByteArray(5000, 'x'));
        f.Field("txtZApproach")->clear();  // no number: 0
        f.Field("txtZRetract")->setText(QStringLiteral("1"));
        f.answers = {path, path};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        // Empty header and footer: the body, then one empty line.
        QCOMPARE(ReadAll(path), QByteArray("G00Z1.0\r\n\r\n"));
        QCOMPARE(f.requests[1].StartPath, path);
    }

    void cancelLeavesEverythingAlone() {
        WindowFixture f;
        f.Open();
        const QString path = f.folder.filePath(QStringLiteral("keep.nc"));
        Write(path, "previous program");
        f.answers = {std::nullopt};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(ReadAll(path), QByteArray("previous program"));
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("*.nc")}).size(), 1);
    }

    // SIGHUP (a logout), SIGTERM and SIGINT reach the event loop through
    // the watch, and the handlers before come back when it ends.
    void terminationSignalsReachTheEventLoop() {
        QList<int> arrived;
        struct sigaction before[3]{};
        const int watched[] = {SIGHUP, SIGTERM, SIGINT};
        for (int i = 0; i < 3; ++i)
            ::sigaction(watched[i], nullptr, &before[i]);
        {
            const TerminationWatch watch([&](int signal) { arrived << signal; });
            ::raise(SIGHUP);
            ::raise(SIGTERM);
            ::raise(SIGINT);
            QTRY_COMPARE(arrived, (QList<int>{SIGHUP, SIGTERM, SIGINT}));
        }
        for (int i = 0; i < 3; ++i) {
            struct sigaction now {};
            ::sigaction(watched[i], nullptr, &now);
            QVERIFY(now.sa_handler == before[i].sa_handler);
        }
    }

    // The end the window takes on such a signal: the staged file of a
    // program being written is removed, and the process dies of the signal.
    void terminationRemovesTheStagedFile_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationRemovesTheStagedFile() {
        QFETCH(int, signal);
        QTemporaryDir folder;
        const QString staged = folder.filePath(QStringLiteral("c6.nc.sJ1qLs"));
        const QString other = folder.filePath(QStringLiteral("c5.nc"));
        Write(staged, "G00Z1.0\r\n");
        Write(other, "G00Z1.0\r\n");
        const std::string report = InChild([&] {
            NoteStagedFile(QFile::encodeName(staged).toStdString());
            DieOfSignal(signal);
            return std::string("survived");
        });
        QCOMPARE(QString::fromStdString(report),
                 QStringLiteral("[child ended by signal %1]").arg(signal));
        QVERIFY(!QFile::exists(staged));
        QVERIFY(QFile::exists(other));
    }

    // Text dropped on a field while Convert works must not change what the
    // program is made from, nor raise a box under the job's dialog.
    void dropDuringAJobChangesNothing() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        const QString path = f.folder.filePath(QStringLiteral("drop.nc"));
        f.answers = {path};
        bool fieldsDisabled = false;
        bool menusDisabled = false;
        f.watchProgress = [&](QProgressDialog&) {
            FieldEdit* height = f.Field("txtHeight");
            fieldsDisabled = !height->isEnabled();
            menusDisabled = !f.window->menuBar()->isEnabled();
            QMimeData data;
            data.setText(QStringLiteral("5"));
            const QPoint at = height->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(height, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(height, &drop);
        };
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.Field("txtHeight")->text(), QStringLiteral("21"));
        QVERIFY2(ReadAll(path).contains(kWorkedBody), ReadAll(path).constData());
        QVERIFY(f.warnings.isEmpty());
        QVERIFY(fieldsDisabled);
        QVERIFY(menusDisabled);
        // The window takes input again once the job is over.
        QVERIFY(f.Field("txtHeight")->isEnabled());
        QVERIFY(f.window->menuBar()->isEnabled());
    }

    // A warning raised while a job runs is shown once it has ended, titled
    // by what it is about.
    void messageDuringAJobWaitsForItsEnd() {
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        f.answers = {f.folder.filePath(QStringLiteral("held.nc"))};
        qsizetype warningsDuringJob = -1;
        f.watchProgress = [&](QProgressDialog&) {
            f.Field("txtHeight")->setText(QStringLiteral("1e999"));
            warningsDuringJob = f.warnings.size();
        };
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(warningsDuringJob, 0);
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(QStringLiteral("Text Height")), qPrintable(f.warnings[0]));
        QCOMPARE(f.titles.last(), QStringLiteral("Convert To G-Code"));
    }

    void failuresAreReportedAndLeaveTheOldProgram_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("feedrate");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("body writer fails") << "keep.nc"
                                           << "1e39"
                                           << "Error in GeometryToGCode!\r\n";
        QTest::newRow("no such folder") << "no such folder/out.nc"
                                        << "10"
                                        << "no such folder";
        QTest::newRow("a folder, not a file") << "folder.nc"
                                              << "10"
                                              << "folder.nc";
        QTest::newRow("field out of range") << "keep.nc"
                                            << "1e999"
                                            << "Feedrate";
    }

    void failuresAreReportedAndLeaveTheOldProgram() {
        QFETCH(QString, target);
        QFETCH(QString, feedrate);
        QFETCH(QString, mentions);
        WindowFixture f;
        f.Open();
        f.UseWorkedExample();
        f.Field("txtFeedrate")->setText(feedrate);
        Write(f.folder.filePath(QStringLiteral("keep.nc")), "previous program");
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("folder.nc")));
        f.answers = {f.folder.filePath(target)};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(mentions), qPrintable(f.warnings[0]));
        QCOMPARE(ReadAll(f.folder.filePath(QStringLiteral("keep.nc"))),
                 QByteArray("previous program"));
        QVERIFY(!QFileInfo::exists(f.folder.filePath(QStringLiteral("no such folder"))));
        // No half-written file is left beside the target either.
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).filter(QStringLiteral(".nc")),
                 QStringList{"keep.nc"});
    }

    void readOnlyTargetIsRefused() {
        if (::geteuid() == 0)
            QSKIP("root may write any file");
        WindowFixture f;
        f.Open();
        const QString path = f.folder.filePath(QStringLiteral("locked.nc"));
        Write(path, "previous program");
        QFile::setPermissions(path, QFile::ReadOwner);
        f.answers = {path};
        f.window->ConvertToGCode();
        QVERIFY(JobsDone(*f.window));
        QCOMPARE(ReadAll(path), QByteArray("previous program"));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.warnings[0].contains(QStringLiteral("locked.nc")));
    }

    void otherFontsComeFromAnyFolderOrTheSystem() {
        WindowFixture f;
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("VЖ"));
        // An SVG font from elsewhere: kept by its full path, Unicode drawn.
        const QString svg = QStringLiteral(TRACELYNE_SOURCE_DIR "/tests/fonts/test-strokes.svg");
        f.answers = {svg};
        w.findChild<QAction*>(QStringLiteral("mnuChooseFont"))->trigger();
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(w.CharacterFileName(), QStringLiteral("Test Strokes"));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("Test Strokes")));
        QCOMPARE(f.Stored(QStringLiteral("Font")), svg);
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u + 5u);  // V once, then Ж

        // A system family from the chooser; a generic name is refused.
        QVERIFY(f.ChooseSystemFont(QStringLiteral("DejaVu Sans")));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("DejaVu Sans"));
        QVERIFY(w.FontLoaded());
        QVERIFY(RealSegmentCount(f.drawing.Segments) > 20u);
        // Its curves in fewer pieces at a coarser tolerance, kept for the
        // next start.
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("O"));
        QVERIFY(f.Settle());
        const std::size_t fine = RealSegmentCount(f.drawing.Segments);
        f.runDialog = [](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("txtCurveTolerance"))
                ->setText(QStringLiteral("0.5"));
            dialog.accept();
            return dialog.result();
        };
        w.findChild<QAction*>(QStringLiteral("mnuSpacingAndArc"))->trigger();
        QVERIFY(f.Settle());
        QCOMPARE(w.Layout().ChordTolerance, 0.5);
        QVERIFY(RealSegmentCount(f.drawing.Segments) < fine);
        QVERIFY(!f.ChooseSystemFont(QStringLiteral("sans-serif")));
        QVERIFY(w.FontLoaded());
        QCOMPARE(w.CharacterFileName(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.warnings[0].contains(QStringLiteral("\"sans-serif\"")));

        // The next start loads the stored family.
        QVERIFY(f.ChooseSystemFont(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold")));
        QVERIFY(w.close());
        CFont& again = f.Open();
        QCOMPARE(again.CharacterFileName(), QStringLiteral("DejaVu Sans Bold"));
        QCOMPARE(again.Layout().ChordTolerance, 0.5);
    }

    // A character file from the tool's folder keeps its bare name under
    // "Character File"; one from any other folder is kept by its full path
    // under "Font", like the other fonts. Either is loaded at once and again
    // at the next start.
    void openFontFileTakesACharacterFileFromAnyFolder_data() {
        QTest::addColumn<QString>("folder");  // under the tool's folder; "." for itself
        QTest::addColumn<bool>("byPath");
        QTest::newRow("the tool's folder") << "." << false;
        QTest::newRow("another folder") << "mine" << true;
    }

    void openFontFileTakesACharacterFileFromAnyFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, byPath);
        WindowFixture f;
        const QString chosen =
            QDir::cleanPath(f.folder.filePath(folder + QStringLiteral("/other.chr")));
        Write(chosen, "CHR_54 5 0,0 1,1\r\n");
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T"));
        QVERIFY(f.Settle());
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u);

        f.answers = {chosen};
        w.findChild<QAction*>(QStringLiteral("mnuChooseFont"))->trigger();
        QCOMPARE(f.requests.size(), 1u);
        QVERIFY(f.requests[0].Mode == FileDialogRequest::Kind::Open);
        QCOMPARE(f.requests[0].Title, QStringLiteral("Select Font File"));
        QCOMPARE(f.requests[0].StartPath, QDir::homePath());
        QCOMPARE(f.requests[0].Filters,
                 (QStringList{"Fonts (*.chr *.svg *.ttf *.otf *.ttc *.woff *.woff2)",
                              "Font Character Files (*.chr)", "All Files (*)"}));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        QVERIFY(w.FontLoaded());
        QCOMPARE(w.CharacterFileName(), QStringLiteral("other.chr"));
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 1u);
        QCOMPARE(w.windowTitle(), QStringLiteral("Tracelyne to G-Code - other.chr"));
        QCOMPARE(f.Tabs().tabToolTip(0), QStringLiteral("Font Preview - other.chr"));
        QCOMPARE(f.Stored(QStringLiteral("Character File")),
                 byPath ? QStringLiteral("<absent>") : QStringLiteral("other.chr"));
        QCOMPARE(f.Stored(QStringLiteral("Font")), byPath ? chosen : QString());

        // Saved at once: the next start loads it, and draws with it.
        f.Open();
        QVERIFY(f.window->FontLoaded());
        QCOMPARE(f.window->CharacterFileName(), QStringLiteral("other.chr"));
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("TT"));
        QVERIFY(f.Settle());
        QCOMPARE(RealSegmentCount(f.drawing.Segments), 2u);
        QVERIFY(f.warnings.isEmpty());
    }

    // What cannot be read as a character file is said so, naming it and the
    // reason, and leaves the font in use and the settings as they were.
    void openFontFileRefusesWhatDoesNotLoad_data() {
        QTest::addColumn<QString>("chosen");  // under the fixture's folder
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("heading");
        const QString characterFile = QStringLiteral("The character file ");
        QTest::newRow("missing") << "elsewhere/missing.chr"
                                 << "No such file or directory" << characterFile;
        QTest::newRow("a folder") << "elsewhere/fonts.chr"
                                  << "not a regular file" << characterFile;
        QTest::newRow("no characters") << "elsewhere/empty.chr"
                                       << "" << characterFile;
        QTest::newRow("missing from the tool's folder")
            << "missing.chr"
            << "No such file or directory" << characterFile;
        // Other fonts that do not open keep the font in use too.
        QTest::newRow("broken TrueType") << "elsewhere/broken.ttf"
                                         << "" << QStringLiteral("The font ");
        QTest::newRow("broken SVG") << "elsewhere/broken.svg"
                                    << "" << QStringLiteral("The font ");
    }

    void openFontFileRefusesWhatDoesNotLoad() {
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        QFETCH(QString, heading);
        WindowFixture f;
        QVERIFY(QDir(f.folder.path()).mkpath(QStringLiteral("elsewhere/fonts.chr")));
        Write(f.folder.filePath(QStringLiteral("elsewhere/empty.chr")), "no definitions\r\n");
        Write(f.folder.filePath(QStringLiteral("elsewhere/broken.ttf")), "not a font");
        Write(f.folder.filePath(QStringLiteral("elsewhere/broken.svg")), "<svg><font>");
        CFont& w = f.Open();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("T"));
        QVERIFY(f.Settle());
        const std::vector<Segment> before = f.drawing.Segments.Elements;
        const QString path = f.folder.filePath(chosen);
        f.answers = {path};
        w.ChooseFont();
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].startsWith(heading) &&
                     f.warnings[0].contains(QFileInfo(path).fileName()) &&
                     f.warnings[0].contains(reason),
                 qPrintable(f.warnings[0]));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("default.chr"));
        QVERIFY(w.FontLoaded());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tracelyne to G-Code - default.chr"));
        QCOMPARE(f.Stored(QStringLiteral("Character File")), QStringLiteral("<absent>"));
        QCOMPARE(f.Stored(QStringLiteral("Font")), QStringLiteral("<absent>"));
        QVERIFY(f.Settle());
        QVERIFY(f.drawing.Segments.Elements == before);
    }

    // Save As, Export Drawing and Open Font File each start in the folder
    // last used for their kind of file, kept for the next run; the home
    // folder before that, never the tool's own (not writable once
    // installed). Open Font File starts with no name, even after Convert,
    // and Convert then starts from its own last name.
    void fileDialogsStartInTheLastFolderOfTheirKind_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("Save As") << "ConvertToGCode"
                                 << "plate.nc";
        QTest::newRow("Export Drawing") << "ExportDrawing"
                                        << "plate.svg";
        QTest::newRow("Open Font File") << "ChooseFont"
                                        << "mine.chr";
    }
    void fileDialogsStartInTheLastFolderOfTheirKind() {
        QFETCH(QString, command);
        QFETCH(QString, name);
        WindowFixture f;
        const QString folder = f.folder.filePath(QStringLiteral("mine"));
        Write(folder + QStringLiteral("/mine.chr"), "CHR_54 5 0,0 1,1\r\n");
        f.Open();
        f.UseWorkedExample();
        const auto run = [&] {
            if (command == QLatin1String("ConvertToGCode"))
                f.window->ConvertToGCode();
            else if (command == QLatin1String("ExportDrawing"))
                f.window->ExportDrawing();
            else
                f.window->ChooseFont();
            QVERIFY(JobsDone(*f.window));
        };
        f.answers = {folder + QLatin1Char('/') + name};
        run();
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        QCOMPARE(f.requests.back().StartPath, QDir::homePath());
        // The next run of the tool starts where the last file went.
        f.Open();
        f.answers = {std::nullopt};
        run();
        QCOMPARE(f.requests.back().StartPath, folder);
        // A folder gone since starts at home again.
        QVERIFY(QDir(folder).removeRecursively());
        f.Open();
        f.answers = {std::nullopt};
        run();
        QCOMPARE(f.requests.back().StartPath, QDir::homePath());
    }

    void openFontFileStartsWithNoNameAfterAConversion() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QString program = f.folder.filePath(QStringLiteral("plate.nc"));
        f.answers = {program, std::nullopt, program};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        w.ChooseFont();
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.requests.size(), 3u);
        QCOMPARE(f.requests[1].StartPath, QDir::homePath());
        QCOMPARE(f.requests[2].StartPath, program);
    }

    // A name typed without an extension gets ".nc"; one with any extension
    // keeps it.
    void typedNameWithoutExtensionGetsNc_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "plate"
                                      << "plate.nc";
        QTest::newRow("other extension") << "plate.ngc"
                                         << "plate.ngc";
        QTest::newRow("nc already") << "plate.nc"
                                    << "plate.nc";
    }

    void typedNameWithoutExtensionGetsNc() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        f.answers = {f.folder.filePath(typed)};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY(QFileInfo::exists(f.folder.filePath(written)));
        QCOMPARE(f.requests[0].DefaultSuffix, QStringLiteral("nc"));
        if (typed != written)
            QVERIFY(!QFileInfo::exists(f.folder.filePath(typed)));
    }

    // What the program is made from is what the fields say at the moment
    // of converting: a new X shows in the program's first move.
    void convertUsesTheFieldsAsTheyStand() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        const QSignalBlocker quiet(f.Field("txtXLoc"));  // no regeneration on the way
        f.Field("txtXLoc")->setText(QStringLiteral("50"));
        const QString path = f.folder.filePath(QStringLiteral("moved.nc"));
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY(ReadAll(path).startsWith("G00Z0.1\r\nX51.0Y0.5\r\n"));
    }

    // Cancel while the program is being made (its second stage, after the
    // text was laid out and checked) leaves the old program and says so; the
    // window is itself again at once.
    void cancelWhileWritingLeavesTheOldProgram() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        for (const char* name : {"mnuShortestTravel", "mnuShowTravelMoves"})
            w.findChild<QAction*>(QLatin1String(name))->trigger();
        QString text;
        for (int line = 0; line < 300; ++line)
            text += QString(100, QLatin1Char(line % 2 ? 'W' : 'V')) + QLatin1Char('\n');
        f.Field<QPlainTextEdit>("txtString")->setPlainText(text);
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(QStringLiteral("kept.nc"));
        Write(path, "previous");
        f.answers = {path};
        QStringList stages;
        QElapsedTimer sinceCancel;
        f.watchProgress = [&](QProgressDialog& dialog) {
            stages << dialog.labelText();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Convert To G-Code"));
            if (stages.size() == 2) {
                sinceCancel.start();
                dialog.cancel();
            }
        };
        w.ConvertToGCode();
        QVERIFY(!w.centralWidget()->isEnabled());
        QVERIFY(JobsDone(w));
        qInfo("the job ended %lld ms after Cancel", static_cast<long long>(sinceCancel.elapsed()));
        QCOMPARE(stages, (QStringList{QStringLiteral("Laying out the text..."),
                                      QStringLiteral("Writing the G-code program...")}));
        QCOMPARE(ReadAll(path), QByteArray("previous"));
        QCOMPARE(f.messages,
                 QStringList{QStringLiteral("Cancelled: the G-code program was not written.")});
        QVERIFY(w.centralWidget()->isEnabled());
        QVERIFY(w.menuBar()->isEnabled());
    }

    // A drawing that cannot be made is never written, and the warning names
    // the failure.
    void failedDrawingIsNeverWritten() {
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        f.Field("txtHeight")->setText(QStringLiteral("1e308"));
        f.Field("txtAngle")->setText(QStringLiteral("1"));
        QVERIFY(f.Settle());
        QVERIFY(f.BluePixels() == 0);
        f.warnings.clear();
        const QString path = f.folder.filePath(QStringLiteral("never.nc"));
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].startsWith(QStringLiteral("The G-code program was not written.")),
                 qPrintable(f.warnings[0]));
        QVERIFY2(f.warnings[0].contains(QStringLiteral("Overflow")), qPrintable(f.warnings[0]));
        QVERIFY(!QFileInfo::exists(path));
    }

    // The checks before writing: one question listing everything wrong,
    // No keeps the program back, nothing asked when all is well. Findings
    // about the machine's heights and rates point at the presets.
    void preflight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("retract");
        QTest::addColumn<QString>("feedrate");
        QTest::addColumn<QString>("plunge");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<bool>("pointsAtPresets");
        QTest::newRow("all well") << "W"
                                  << "0.1"
                                  << "12.5"
                                  << "4"
                                  << "21" << QStringList{} << false;
        QTest::newRow("retract at the depth, no rates")
            << "W"
            << "-0.005"
            << "0"
            << "0"
            << "21"
            << QStringList{"Z Retract -0.005 is not above Z Depth -0.005", "Feedrate 0.0",
                           "Plunge Feedrate 0.0"}
            << true;
        QTest::newRow("rate below float zero")
            << "W"
            << "0.1"
            << "1e-50"
            << "4"
            << "21" << QStringList{"Feedrate 0.0 is not above 0"} << true;
        QTest::newRow("nothing to cut") << ""
                                        << "0.1"
                                        << "12.5"
                                        << "4"
                                        << "21" << QStringList{"no strokes"} << false;
        QTest::newRow("height zero") << "W"
                                     << "0.1"
                                     << "12.5"
                                     << "4"
                                     << "0" << QStringList{"height is 0"} << false;
        QTest::newRow("retract at the surface")
            << "W"
            << "0"
            << "12.5"
            << "4"
            << "21" << QStringList{"Z Retract 0.0 is at or below the surface"} << true;
        QTest::newRow("far beyond any machine")
            << "W"
            << "0.1"
            << "12.5"
            << "4"
            << "200000" << QStringList{"writes X", "writes Y"} << false;
        // Convert engraves a placeholder as typed; Convert Series numbers it.
        QTest::newRow("placeholder") << "W{n}"
                                     << "0.1"
                                     << "12.5"
                                     << "4"
                                     << "21" << QStringList{"File > Convert Series"} << false;
        QTest::newRow("characters left out")
            << "W\u00e9x\u20ac"
            << "0.1"
            << "12.5"
            << "4"
            << "21" << QStringList{"\"\u00e9\" (U+00E9)", "\"x\" (U+0078)", "U+20AC"} << false;
    }

    void preflight() {
        QFETCH(QString, text);
        QFETCH(QString, retract);
        QFETCH(QString, feedrate);
        QFETCH(QString, plunge);
        QFETCH(QString, height);
        QFETCH(QStringList, mentions);
        QFETCH(bool, pointsAtPresets);
        WindowFixture f;
        CFont& w = f.Open();
        f.UseWorkedExample();
        f.Field<QPlainTextEdit>("txtString")->setPlainText(text);
        f.Field("txtZRetract")->setText(retract);
        f.Field("txtFeedrate")->setText(feedrate);
        f.Field("txtPlungeRate")->setText(plunge);
        f.Field("txtHeight")->setText(height);
        const QString path = f.folder.filePath(QStringLiteral("checked.nc"));
        f.yesNoAnswers = {false};
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        if (mentions.isEmpty()) {
            QVERIFY(f.questions.isEmpty());
            QVERIFY(QFileInfo::exists(path));
            return;
        }
        QCOMPARE(f.questions.size(), 1);
        for (const QString& words : mentions)
            QVERIFY2(f.questions[0].contains(words), qPrintable(f.questions[0]));
        QVERIFY(f.questions[0].endsWith(QStringLiteral("Write the program anyway?")));
        QCOMPARE(f.questions[0].contains(QStringLiteral("G-Code > Machine Preset")),
                 pointsAtPresets);
        QVERIFY(!QFileInfo::exists(path));
        // Yes writes it after all.
        f.answers = {path};
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY(QFileInfo::exists(path));
    }

    // A character file that cannot be loaded is said so, naming the file
    // and the reason, and the caption says it too.
    void characterFileThatCannotBeLoaded_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("warning");
        QTest::newRow("gone") << "gone.chr"
                              << "Tracelyne to G-Code - gone.chr (not loaded)"
                              << "No such file or directory";
        QTest::newRow("a folder") << "fonts.chr"
                                  << "Tracelyne to G-Code - fonts.chr (not loaded)"
                                  << "not a regular file";
        QTest::newRow("no name") << ""
                                 << "Tracelyne to G-Code - Character File Not Found"
                                 << "";
    }

    void characterFileThatCannotBeLoaded() {
        QFETCH(QString, stored);
        QFETCH(QString, caption);
        QFETCH(QString, warning);
        WindowFixture f;
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("fonts.chr")));
        f.Store(QStringLiteral("Character File"), stored);
        CFont& w = f.Open();
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(!w.FontLoaded());
        if (warning.isEmpty()) {
            QVERIFY(f.warnings.isEmpty());
        } else {
            QCOMPARE(f.warnings.size(), 1);
            QVERIFY2(f.warnings[0].contains(stored) && f.warnings[0].contains(warning),
                     qPrintable(f.warnings[0]));
        }
    }

    // A tool folder whose name is not valid UTF-8 keeps its fonts: the
    // engine is given the folder's own bytes.
    void toolFolderNamedInLatin1() {
        WindowFixture f;
        const std::string bytes = QFile::encodeName(f.folder.path()).toStdString() + "/caf\xe9";
        QVERIFY(std::filesystem::create_directory(bytes));
        std::filesystem::copy_file(
            QFile::encodeName(f.folder.filePath("default.chr")).toStdString(),
            bytes + "/default.chr");
        std::filesystem::copy_file(
            QFile::encodeName(f.folder.filePath("default.chr")).toStdString(),
            bytes + "/other.chr");
        SettingsStore store(f.settingsFile);
        Prompts prompts;
        QStringList warnings;
        prompts.ShowMessage = [&](MessageIcon, const QString& text) { warnings << text; };
        // The file dialog names the folder as the window shows it.
        prompts.AskForFile = [&bytes](const FileDialogRequest&) {
            return std::optional<QString>(QFile::decodeName(bytes.c_str()) +
                                          QStringLiteral("/other.chr"));
        };
        CFont w(f.drawing, store, ToolFolderPath(bytes), prompts);
        QVERIFY(w.FontLoaded());
        QCOMPARE(w.windowTitle(), QStringLiteral("Tracelyne to G-Code - default.chr"));
        w.ChooseFont();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(w.CharacterFileName(), QStringLiteral("other.chr"));
        QVERIFY(w.FontLoaded());
    }

    void cancellingOpenFontFileChangesNothing() {
        WindowFixture f;
        CFont& w = f.Open();
        f.answers = {std::nullopt};
        w.ChooseFont();
        QVERIFY(f.warnings.isEmpty());
        QCOMPARE(w.CharacterFileName(), QStringLiteral("default.chr"));
        QCOMPARE(f.Stored(QStringLiteral("Character File")), QStringLiteral("<absent>"));
        QCOMPARE(f.Stored(QStringLiteral("FontFolder")), QStringLiteral("<absent>"));
    }

    // The help texts show in the tool's own viewer; one that cannot be read
    // is named with its path and the reason.
    void helpTextsOpenFromTheToolFolder() {
        WindowFixture f;
        CFont& w = f.Open();
        Write(f.folder.filePath(QStringLiteral("ReadMe.txt")), "Tracelyne\n\u00e9 read me\n");
        Write(f.folder.filePath(QStringLiteral("Create Fonts.txt")), "CHR_41 ...\n");
        w.findChild<QAction*>(QStringLiteral("mnuReadme"))->trigger();
        w.findChild<QAction*>(QStringLiteral("mnuCreateFonts"))->trigger();
        QCOMPARE(f.viewed, (QStringList{"Tracelyne - ReadMe.txt", "Tracelyne - Create Fonts.txt"}));
        QCOMPARE(f.viewedTexts,
                 (QStringList{QStringLiteral("Tracelyne\n\u00e9 read me\n"), "CHR_41 ...\n"}));
        QVERIFY(f.messages.isEmpty());

        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("ReadMe.txt"))));
        QVERIFY(QFile::remove(f.folder.filePath(QStringLiteral("Create Fonts.txt"))));
        QVERIFY(QDir(f.folder.path()).mkdir(QStringLiteral("Create Fonts.txt")));
        w.OpenReadme();
        w.OpenCreateFonts();
        QCOMPARE(f.viewed.size(), 2);
        QCOMPARE(f.messages,
                 (QStringList{"Couldn't open ReadMe.txt File!\n\n" + f.folder.path() +
                                  "/ReadMe.txt\nNo such file or directory",
                              "Couldn't open Create Fonts.txt File!\n\n" + f.folder.path() +
                                  "/Create Fonts.txt\nIt is a folder."}));
        QCOMPARE(f.titles, (QStringList{"Help", "Help"}));
        QVERIFY(f.warnings.isEmpty());
    }

    // The real viewer is a window of the tool that does not wait; the same
    // text shown again reuses it.
    void helpViewerIsAWindowOfTheTool() {
        QWidget parent;
        const Prompts prompts = WithDesktopDefaults({}, &parent);
        prompts.ShowText(QStringLiteral("Tracelyne - ReadMe.txt"), QStringLiteral("first"));
        prompts.ShowText(QStringLiteral("Tracelyne - ReadMe.txt"), QStringLiteral("second"));
        const QList<QTextBrowser*> viewers = parent.findChildren<QTextBrowser*>();
        QCOMPARE(viewers.size(), 1);
        QVERIFY(viewers[0]->isWindow() && viewers[0]->isVisible());
        QCOMPARE(viewers[0]->windowTitle(), QStringLiteral("Tracelyne - ReadMe.txt"));
        QCOMPARE(viewers[0]->toPlainText(), QStringLiteral("second"));
    }

    void aboutNamesTheToolAndTheFonts() {
        WindowFixture f;
        CFont& w = f.Open();
        w.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages[0].startsWith(QStringLiteral("Tracelyne " TRACELYNE_VERSION)));
        QVERIFY(f.messages[0].contains(QStringLiteral("A. V. Hershey")));
        QVERIFY(f.messages[0].contains(QStringLiteral("Turns text into CNC engraving programs")));
        QVERIFY(f.messages[0].contains(QStringLiteral("MIT License")));
        QVERIFY(!f.messages[0].contains(QStringLiteral("All rights reserved")));
        QCOMPARE(f.titles, (QStringList{"About Tracelyne"}));
    }
};

QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
