// The help viewer on a screen smaller than it would be (run on an offscreen
// screen of 600 x 400, see small-screen.json): it is no larger than 90 % of
// the screen and lies wholly on it.
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

#include "app/Prompts.h"

// Checks the help viewer that Prompts::ShowText opens from a main window that is hidden or placed
// at either corner of a 600 x 400 screen. The viewer is found by object name and must fit within
// 90 % of the screen at exactly 540 x 360. Then it is moved and shown again, and it must keep its
// new place.
class SmallScreenTest : public QObject {
    Q_OBJECT

    static QTextBrowser* Viewer(QWidget& window) {
        return window.findChild<QTextBrowser*>(QStringLiteral("HelpViewer Tracelyne - ReadMe.txt"));
    }
    static bool OnScreen(const QWidget& viewer, const QRect& screen) {
        // frameGeometry includes the window frame and must lie on the screen, while the 90 % limit
        // is checked on the inner size.
        return screen.contains(viewer.frameGeometry()) && viewer.width() <= screen.width() * 0.9 &&
               viewer.height() <= screen.height() * 0.9;
    }

  private slots:
    void helpViewerFitsASmallScreen_data() {
        QTest::addColumn<QPoint>("window");
        // An x of -1 marks the row where main is never shown (see the x() >= 0 check below).
        QTest::newRow("window hidden") << QPoint(-1, -1);
        QTest::newRow("window in the top left corner") << QPoint(0, 0);
        // At 500,300 the 100 x 100 window ends exactly at 600,400.
        QTest::newRow("window in the bottom right corner") << QPoint(500, 300);
    }
    void helpViewerFitsASmallScreen() {
        QFETCH(QPoint, window);
        QWidget main;
        const QRect screen = main.screen()->availableGeometry();
        // All sizes below assume the offscreen 600 x 400 geometry, so a different screen fails
        // here first.
        QCOMPARE(screen, QRect(0, 0, 600, 400));
        if (window.x() >= 0) {
            main.setGeometry(QRect(window, QSize(100, 100)));
            main.show();
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        const Prompts prompts = WithDesktopDefaults(Prompts{}, &main);
        const QString text =
            QStringLiteral("A line of the help text, longer than any screen. ").repeated(20) +
            QStringLiteral("\n").repeated(200);
        prompts.ShowText(QStringLiteral("Tracelyne - ReadMe.txt"), text);
        QTextBrowser* viewer = Viewer(main);
        QVERIFY(viewer != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QVERIFY2(OnScreen(*viewer, screen), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(viewer->x())
                                                           .arg(viewer->y())
                                                           .arg(viewer->width())
                                                           .arg(viewer->height())));
        // 540 x 360 is 600 x 400 times 0.9, so the viewer fills exactly its limit.
        QCOMPARE(viewer->frameGeometry().size(), QSize(540, 360));

        // Shown again, it keeps the size and place it was given.
        viewer->setGeometry(QRect(40, 50, 300, 200));
        const QRect kept = viewer->frameGeometry();
        prompts.ShowText(QStringLiteral("Tracelyne - ReadMe.txt"), text);
        // The same pointer shows the second ShowText reused the viewer rather than creating a new
        // one.
        QCOMPARE(Viewer(main), viewer);
        QCOMPARE(viewer->frameGeometry(), kept);
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
