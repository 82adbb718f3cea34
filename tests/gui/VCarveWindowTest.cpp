/*
 * Tests the window's V-carve cut: the bit dialog, the depth field's label, the filled preview and
 * the programs written. AcceptBit gives runDialog a handler that types a bit into the V-carve
 * dialog and presses OK. StoreJob stores a text job but no cut, so each test chooses V-carve
 * through the menu. One test compares Convert with the command line's output; one follows the
 * label, the preview, export, cancelling and a restart; one checks that bad bit values are
 * refused.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <sstream>

#include "WindowFixture.h"
#include "app/VCarveDialog.h"
#include "cli/CommandLine.h"

// G-Code > Cut > V-carve...: the bit's dialog, the field that becomes the
// deepest cut, the carved area in the preview, and programs that match the
// command line's for the same inputs.
class VCarveWindowTest : public QObject {
    Q_OBJECT

    // Sets the dialog's fields and presses OK.
    static std::function<int(QDialog&)> AcceptBit(const QString& angle, const QString& diameter) {
        // Captures by copy, because the handler runs after AcceptBit returns; any dialog other
        // than VCarveDialog is rejected.
        return [angle, diameter](QDialog& dialog) {
            if (qobject_cast<VCarveDialog*>(&dialog) == nullptr)
                return static_cast<int>(QDialog::Rejected);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtBitAngle"))->setText(angle);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtBitDiameter"))->setText(diameter);
            dialog.accept();
            return dialog.result();
        };
    }

    // Stores no Cut, bit or tolerance, so a window opened after this starts along the strokes
    // until V-carve is chosen.
    static void StoreJob(WindowFixture& f, const QString& header, const QString& angle,
                         const QString& depth) {
        f.Store(QStringLiteral("GHeader"), header);
        f.Store(QStringLiteral("Font"), QStringLiteral("DejaVu Sans"));
        f.Store(QStringLiteral("txtString"), QStringLiteral("Ab"));
        f.Store(QStringLiteral("txtHeight"), QStringLiteral("20"));
        f.Store(QStringLiteral("txtXLoc"), QStringLiteral("3"));
        f.Store(QStringLiteral("txtYLoc"), QStringLiteral("4"));
        f.Store(QStringLiteral("txtAngle"), angle);
        f.Store(QStringLiteral("txtZRetract"), QStringLiteral("2"));
        f.Store(QStringLiteral("txtZApproach"), QStringLiteral("0.5"));
        f.Store(QStringLiteral("txtZDepth"), depth);
        f.Store(QStringLiteral("txtPlungeRate"), QStringLiteral("100"));
        f.Store(QStringLiteral("txtFeedrate"), QStringLiteral("600"));
    }

  private slots:
    // The window's Convert writes what tracelyne-cli --vcarve writes for the
    // same text, font, placement, machine and bit.
    void programEqualsCommandLine_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("bitAngle");
        QTest::addColumn<QString>("bitDiameter");
        QTest::addColumn<QString>("tolerance");  // in the program's unit
        // No turn and no depth limit, a 60 degree bit with a pointed tip.
        QTest::newRow("millimetres, no limit") << "G21"
                                               << "0"
                                               << "0"
                                               << "60"
                                               << "0"
                                               << "0.01";
        // Turned by 30 degrees, limited at -1.5, cut with a 90 degree bit.
        QTest::newRow("turned, limited") << "G21"
                                         << "30"
                                         << "-1.5"
                                         << "90"
                                         << "0"
                                         << "0.02";
        // An inch program with a bit whose diameter is 0.1.
        QTest::newRow("inches, a bit's diameter") << "G20"
                                                  << "0"
                                                  << "0"
                                                  << "60"
                                                  << "0.1"
                                                  << "0.0005";
    }
    void programEqualsCommandLine() {
        QFETCH(QString, header);
        QFETCH(QString, angle);
        QFETCH(QString, depth);
        QFETCH(QString, bitAngle);
        QFETCH(QString, bitDiameter);
        QFETCH(QString, tolerance);
        WindowFixture f;
        StoreJob(f, header, angle, depth);
        // The stored tolerance carries the unit that matches the header, while the command line
        // gets the bare number.
        f.Store(QStringLiteral("CurveTolerance"),
                tolerance + (header == QLatin1String("G20") ? " in" : " mm"));
        // Letters 20 units high: in inches a smaller plate, as a user would.
        const QString height = header == QLatin1String("G20") ? "0.8" : "20";
        // Overwrites StoreJob's 20, so the window and the command line both use `height`.
        f.Store(QStringLiteral("txtHeight"), height);
        CFont& w = f.Open();
        // The handler must be set before the trigger, because the action opens the dialog at once.
        f.runDialog = AcceptBit(bitAngle, bitDiameter);
        w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->trigger();
        QVERIFY(f.Settle());
        const QString path = f.folder.filePath(QStringLiteral("window.nc"));
        f.answers = {path};
        // Convert writes to the path in f.answers.
        w.ConvertToGCode();
        QVERIFY(JobsDone(w));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join('\n')));
        const QByteArray written = ReadAll(path);
        // More than 20 negative Z words show the moves were carved, not cut at one depth along the
        // strokes.
        QVERIFY(written.count("Z-") > 20);

        const QString headerFile = f.folder.filePath(QStringLiteral("header.txt"));
        Write(headerFile, header.toLatin1());
        std::vector<std::string> arguments = {"--font",
                                              "DejaVu Sans",
                                              "--height",
                                              height.toStdString(),
                                              "--x",
                                              "3",
                                              "--y",
                                              "4",
                                              "--angle",
                                              angle.toStdString(),
                                              "--z-retract",
                                              "2",
                                              "--z-approach",
                                              "0.5",
                                              "--z-depth",
                                              depth.toStdString(),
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
                                              bitAngle.toStdString()};
        // A diameter of 0 is left off the command line.
        if (bitDiameter != QLatin1String("0")) {
            arguments.push_back("--bit-diameter");
            arguments.push_back(bitDiameter.toStdString());
        }
        arguments.push_back("Ab");
        std::ostringstream out;
        std::ostringstream err;
        QCOMPARE(RunCommandLine(arguments, f.folder.path().toStdString(), out, err), 0);
        // Without an output option the command line writes the program to `out`, which is compared
        // here.
        const QByteArray expected = QByteArray::fromStdString(out.str());
        // On a mismatch, the first differing line is logged with its 1-based number; a difference
        // only in extra trailing lines logs nothing, and QCOMPARE still fails.
        if (written != expected) {
            const QList<QByteArray> a = written.split('\n');
            const QList<QByteArray> b = expected.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
                if (a[i] != b[i]) {
                    qWarning("line %lld: window %s, command line %s", static_cast<long long>(i + 1),
                             a[i].constData(), b[i].constData());
                    break;
                }
            }
        }
        QCOMPARE(written, expected);
    }

    // The Z Depth field is the deepest cut while the letters are carved,
    // the choice and the bit are kept across starts, and the preview shows
    // the carved area filled under the paths.
    void theWindowFollowsTheCut() {
        WindowFixture f;
        StoreJob(f, QStringLiteral("G21"), QStringLiteral("0"), QStringLiteral("0"));
        CFont& w = f.Open();
        QVERIFY(f.Settle());
        const QColor area(190, 210, 255);
        // Before V-carve is chosen, the preview has no filled carve area.
        QCOMPARE(f.Pixels(area), 0);
        // Finds the label by its text before the switch; the same object is then checked for its
        // new text.
        auto* label = [&] {
            for (QLabel* found : w.findChildren<QLabel*>()) {
                if (found->text() == QLatin1String("Z Depth"))
                    return found;
            }
            return static_cast<QLabel*>(nullptr);
        }();
        QVERIFY(label != nullptr);

        f.runDialog = AcceptBit(QStringLiteral("90"), QStringLiteral("0"));
        w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->trigger();
        QVERIFY(f.Settle());
        // With V-carve chosen, the same label is renamed, because the field now holds the deepest
        // cut.
        QCOMPARE(label->text(), QStringLiteral("Max depth"));
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->isChecked());
        const int wide = f.Pixels(area);
        // With a 20 mm "Ab", the filled area covers more than 200 pixels.
        QVERIFY(wide > 200);
        QVERIFY(f.BluePixels() > 20);
        // The depth is the deepest cut: a shallow limit draws flat areas'
        // passes over the same area.
        const int paths = f.BluePixels();
        // A shallow limit adds passes over flat areas, so the blue path pixels go up from `paths`.
        f.Field("txtZDepth")->setText(QStringLiteral("-0.3"));
        QVERIFY(f.Settle());
        QVERIFY2(f.BluePixels() > paths, qPrintable(QString::number(f.BluePixels())));
        // The depth is reset to 0 before the export check.
        f.Field("txtZDepth")->setText(QStringLiteral("0"));
        QVERIFY(f.Settle());
        // Export says it cannot follow the carve rather than write the
        // strokes.
        f.warnings.clear();
        w.ExportDrawing();
        // Exactly one warning, and f.requests stays empty, so the export stops before writing
        // anything.
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.requests.empty());

        // Cancelling the dialog changes nothing.
        f.runDialog = nullptr;
        // With no handler, the dialog is not accepted, yet V-carve stays checked.
        w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->trigger();
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->isChecked());
        QVERIFY(w.close());
        // These are read after close; BitAngle is still the 90 from the accepted dialog.
        QCOMPARE(f.Stored(QStringLiteral("Cut")), QStringLiteral("vcarve"));
        QCOMPARE(f.Stored(QStringLiteral("BitAngle")), QStringLiteral("90"));

        // Reopening with the same fixture starts from the stored values, so V-carve is checked
        // again.
        CFont& again = f.Open();
        QVERIFY(f.Settle());
        QVERIFY(again.findChild<QAction*>(QStringLiteral("mnuVCarve"))->isChecked());
        again.findChild<QAction*>(QStringLiteral("mnuAlongTheStrokes"))->trigger();
        QVERIFY(f.Settle());
        // Cutting along the strokes removes the filled area and brings back the "Z Depth" label.
        QCOMPARE(f.Pixels(area), 0);
        bool depthLabel = false;
        for (QLabel* found : again.findChildren<QLabel*>())
            depthLabel = depthLabel || found->text() == QLatin1String("Z Depth");
        QVERIFY(depthLabel);
    }

    // A bit out of range keeps the dialog open with a warning.
    void aBitOutOfRangeIsRefused_data() {
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("diameter");
        QTest::addColumn<QString>("warning");
        // The angles 5 and 175 fall just outside the allowed 10 to 170.
        QTest::newRow("too narrow") << "5"
                                    << "0"
                                    << "from 10 to 170";
        QTest::newRow("too wide") << "175"
                                  << "0"
                                  << "from 10 to 170";
        QTest::newRow("negative diameter") << "60"
                                           << "-1"
                                           << "0 or more";
        QTest::newRow("not a number") << "sixty"
                                      << "0"
                                      << "must be a number";
    }
    void aBitOutOfRangeIsRefused() {
        QFETCH(QString, angle);
        QFETCH(QString, diameter);
        QFETCH(QString, warning);
        WindowFixture f;
        // No job is stored, so the window opens with its own defaults.
        CFont& w = f.Open();
        f.runDialog = AcceptBit(angle, diameter);
        w.findChild<QAction*>(QStringLiteral("mnuVCarve"))->trigger();
        // The refused dialog leaves the cut along the strokes.
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mnuAlongTheStrokes"))->isChecked());
        // A single warning, with text that names the rule the value broke.
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY2(f.warnings[0].contains(warning), qPrintable(f.warnings[0]));
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(VCarveWindowTest)
#include "VCarveWindowTest.moc"
