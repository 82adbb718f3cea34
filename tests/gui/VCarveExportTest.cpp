/*
 * Checks that File > Export Drawing, with V-carve as the cut, writes the same bytes that
 * RunCommandLine writes for the same job, and that a font without closed outlines is refused and
 * leaves the old file in place. StoreCarve puts the job into the fixture's stored settings before
 * Open, so the window starts with V-carve already checked. drawingEqualsCommandLine then exports
 * through the window, with the save path supplied by f.answers. It builds the matching command
 * line from the same values and compares the two files byte for byte.
 */
#include <QAction>
#include <QStatusBar>
#include <QtTest>
#include <sstream>

#include "WindowFixture.h"
#include "cli/CommandLine.h"

// File > Export Drawing while the letters are V-carved: the carve's drawing
// (the carved area filled, or its paths in 3D), the same bytes as
// tracelyne-cli --vcarve --svg/--dxf writes, never the strokes.
class VCarveExportTest : public QObject {
    Q_OBJECT

    static void StoreCarve(WindowFixture& f, const QString& header, const QString& height,
                           const QString& depth, const QString& tolerance) {
        // Each stored key here has a matching option in drawingEqualsCommandLine's argument list,
        // with the same value; changing one side alone breaks the byte comparison.
        f.Store(QStringLiteral("GHeader"), header);
        f.Store(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
        f.Store(QStringLiteral("txtString"), QStringLiteral("Ab"));
        f.Store(QStringLiteral("txtHeight"), height);
        f.Store(QStringLiteral("txtXLoc"), QStringLiteral("3"));
        f.Store(QStringLiteral("txtYLoc"), QStringLiteral("4"));
        f.Store(QStringLiteral("txtAngle"), QStringLiteral("15"));
        f.Store(QStringLiteral("txtZRetract"), QStringLiteral("2"));
        f.Store(QStringLiteral("txtZApproach"), QStringLiteral("0.5"));
        f.Store(QStringLiteral("txtZDepth"), depth);
        f.Store(QStringLiteral("txtPlungeRate"), QStringLiteral("100"));
        f.Store(QStringLiteral("txtFeedrate"), QStringLiteral("600"));
        // The tolerance carries the program's unit: with header G20 and "0.0005" this stores
        // "0.0005 in", with G21 and "0.01" it stores "0.01 mm", while the command line gets the
        // bare number.
        f.Store(QStringLiteral("CurveTolerance"),
                tolerance + (header == QLatin1String("G20") ? " in" : " mm"));
        // Storing the cut as "vcarve" is what makes mnuVCarve checked right after Open; BitAngle
        // 90 matches --bit-angle 90.
        f.Store(QStringLiteral("Cut"), QStringLiteral("vcarve"));
        f.Store(QStringLiteral("BitAngle"), QStringLiteral("90"));
    }

  private slots:
    // Each row combines a file type, an Export Units setting, a depth limit and a pass depth;
    // three rows use a millimetre program and one uses an inch program.
    void drawingEqualsCommandLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("units");  // the Export Units setting
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("passDepth");
        QTest::newRow("svg, millimetres") << "plate.svg"
                                          << "G21"
                                          << "mm"
                                          << "0"
                                          << "0";
        // A millimetre program exported in inches, with the carve limited to -0.6 so wide strokes
        // get a flat floor.
        QTest::newRow("svg, inches, a flat floor") << "plate.svg"
                                                   << "G21"
                                                   << "in"
                                                   << "-0.6"
                                                   << "0";
        // A -0.6 limit with a 0.3 pass depth: 0.6 / 0.3 gives the two passes named in the row.
        QTest::newRow("dxf, millimetres, two passes") << "plate.dxf"
                                                      << "G21"
                                                      << "mm"
                                                      << "-0.6"
                                                      << "0.3";
        // "auto" is never passed on as --units, so the window and the command line each choose the
        // unit themselves from the G20 header.
        QTest::newRow("dxf, inches from an inch program") << "plate.dxf"
                                                          << "G20"
                                                          << "auto"
                                                          << "0"
                                                          << "0";
    }
    void drawingEqualsCommandLine() {
        QFETCH(QString, file);
        QFETCH(QString, header);
        QFETCH(QString, units);
        QFETCH(QString, depth);
        QFETCH(QString, passDepth);
        // Inch programs get a smaller plate and a finer tolerance, 0.8 and 0.0005, instead of 20
        // and 0.01.
        const bool inchProgram = header == QLatin1String("G20");
        const QString height = inchProgram ? "0.8" : "20";
        const QString tolerance = inchProgram ? "0.0005" : "0.01";
        WindowFixture f;
        StoreCarve(f, header, height, depth, tolerance);
        // These two are stored after StoreCarve but still before Open, like every other setting.
        f.Store(QStringLiteral("ExportUnits"), units);
        f.Store(QStringLiteral("PassDepth"), passDepth);
        CFont& w = f.Open();
        // Proves that the stored Cut value was picked up at start, without opening the bit dialog.
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->isChecked());
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(QStringLiteral("window-") + file);
        // f.answers stands in for the save dialog's chosen path.
        f.answers = {path};
        w.ExportDrawing();
        // The file is read only after JobsDone reports the export's work finished.
        QVERIFY(JobsDone(w));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        const QByteArray written = ReadAll(path);
        // The status message names the carve's paths, which tells this export apart from one along
        // the strokes.
        QVERIFY2(w.statusBar()->currentMessage().contains(QLatin1String("paths of the carve")),
                 qPrintable(w.statusBar()->currentMessage()));

        // The command line reads its header from a file, so the G20 or G21 text is written to
        // header.txt first.
        const QString headerFile = f.folder.filePath(QStringLiteral("header.txt"));
        Write(headerFile, header.toLatin1());
        const QString expectedPath = f.folder.filePath(QStringLiteral("cli-") + file);
        const bool svg = file.endsWith(QLatin1String(".svg"));
        std::vector<std::string> arguments = {"--font",
                                              "DejaVu Sans",
                                              "--height",
                                              height.toStdString(),
                                              "--x",
                                              "3",
                                              "--y",
                                              "4",
                                              "--angle",
                                              "15",
                                              "--z-retract",
                                              "2",
                                              "--z-approach",
                                              "0.5",
                                              "--z-depth",
                                              depth.toStdString(),
                                              "--pass-depth",
                                              passDepth.toStdString(),
                                              "--plunge-rate",
                                              "100",
                                              "--feedrate",
                                              "600",
                                              "--header",
                                              headerFile.toStdString(),
                                              "--tolerance",
                                              tolerance.toStdString(),
                                              "--vcarve",
                                              "--bit-angle",
                                              "90",
                                              svg ? "--svg" : "--dxf",
                                              expectedPath.toStdString()};
        // With "auto" the option is left out, as in the last row.
        if (units != QLatin1String("auto")) {
            arguments.push_back("--units");
            arguments.push_back(units.toStdString());
        }
        // The text comes last, after every option.
        arguments.push_back("Ab");
        std::ostringstream out;
        std::ostringstream err;
        // The command line runs in the fixture's folder and must return 0 before its file is read.
        QCOMPARE(RunCommandLine(arguments, f.folder.path().toStdString(), out, err), 0);
        const QByteArray expected = ReadAll(expectedPath);
        // The carve's own drawing, in the unit asked for: a filled area or
        // 3D polylines that go below the surface.
        if (svg) {
            // A filled area in the requested unit: the width and height end in in" or mm".
            QVERIFY(expected.contains("fill-rule=\"nonzero\""));
            QVERIFY(expected.contains(units == QLatin1String("in") ? "in\"" : "mm\""));
        } else {
            // 3D polylines, with at least one value line starting "-0.", below the surface.
            QVERIFY(expected.contains("POLYLINE"));
            QVERIFY(expected.contains("\n-0."));
        }
        // Byte equality covers header, unit, geometry and number formatting together.
        QCOMPARE(written, expected);
    }

    // A font of single lines cannot be carved: the export says why and
    // leaves the file that was there.
    void aFontOfStrokesIsNotExported() {
        // Stores the same carve job as above, then overwrites only the font.
        WindowFixture f;
        StoreCarve(f, QStringLiteral("G21"), QStringLiteral("20"), QStringLiteral("0"),
                   QStringLiteral("0.01"));
        f.Store(QStringLiteral("Font"), QString());
        CFont& w = f.Open();
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(QStringLiteral("keep.svg"));
        // Gives the target file known content, so the check below can prove the export did not
        // touch it.
        Write(path, "previous drawing");
        // Warnings raised while opening are dropped, so the count below covers only the export.
        f.warnings.clear();
        f.answers = {path};
        w.ExportDrawing();
        QVERIFY(JobsDone(w));
        // Exactly one warning, which must say both that nothing was exported and why.
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(QLatin1String("The drawing was not exported.")) &&
                     f.warnings[0].contains(QLatin1String("closed outlines")),
                 qPrintable(f.warnings[0]));
        QCOMPARE(ReadAll(path), QByteArray("previous drawing"));
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(VCarveExportTest)
#include "VCarveExportTest.moc"
