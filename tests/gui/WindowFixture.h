#pragma once

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/CFont.h"
#include "app/FieldEdit.h"
#include "app/SystemFontDialog.h"

// A file's bytes, or "<unreadable>".
inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// Writes `bytes` to `path`, making its folder when missing.
inline void Write(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Waits (at most 30 s) until the window's command has ended: its long jobs
// run on a worker and end by a signal.
[[nodiscard]] inline bool JobsDone(CFont& window) {
    return QTest::qWaitFor([&window] { return !window.Jobs().Running(); }, 30000);
}

// The main window against a settings file and a tool folder of its own
// (holding a made-up default.chr); messages, file dialogs and the text
// viewer are scripted and recorded instead of shown.
struct WindowFixture {
    QTemporaryDir folder;
    QString settingsFile = folder.filePath(QStringLiteral("settings.ini"));
    Drawing drawing;
    QStringList warnings;
    QStringList messages;                   // boxes without the warning icon
    QList<std::optional<QString>> answers;  // the file dialog's scripted answers
    std::vector<FileDialogRequest> requests;
    QStringList filtersShown;         // the filter each file dialog started with
    QStringList filterAnswers;        // scripted filter choices; the one shown when none is left
    QStringList viewed;               // the titles of the help texts shown
    QStringList viewedTexts;          // and their texts
    QStringList titles;               // the title of every message and question, in order
    QStringList questions;            // Yes/No questions asked, in order
    QList<bool> yesNoAnswers;         // scripted answers; Yes when none is left
    QStringList yesDefaultQuestions;  // those of them asked with Yes the default
    std::function<int(QDialog&)> runDialog;  // scripted dialogs; rejected when unset
    // Given each progress dialog of a long job; none when unset.
    std::function<void(QProgressDialog&)> watchProgress;
    // Called with each Yes/No question before it is answered: what the
    // user's world does while the question is open.
    std::function<void(const QString&)> whileAsked;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<CFont> window;

    // The body writer's temporary files land in the fixture's folder, and
    // so do the user's presets: never the real user's.
    QByteArray savedTmpDir = qgetenv("TMPDIR");
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QByteArray savedCacheHome = qgetenv("XDG_CACHE_HOME");
    QString configHome = folder.filePath(QStringLiteral("config"));

    WindowFixture() {
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
        qputenv("XDG_CACHE_HOME", folder.filePath(QStringLiteral("cache")).toLocal8Bit());
        WriteFont(QStringLiteral("default.chr"),
                  "CHR_54 14 1,21 13,21;7,21 7,0\r\nCHR_4C 12 2,21 2,0 10,0\r\n"
                  "CHR_48 10 0,0 0,21;10,0 10,21;0,10 10,10\r\n"
                  // At height 21 from the origin: the body writer's worked example.
                  "CHR_57 3 1,0.5 1,1.25 1.5,1.25;2,0.5 2.3333333,1\r\n");
    }
    ~WindowFixture() {
        window.reset();
        for (const auto& [name, saved] :
             {std::pair{"TMPDIR", savedTmpDir}, std::pair{"XDG_CONFIG_HOME", savedConfigHome},
              std::pair{"XDG_CACHE_HOME", savedCacheHome}}) {
            if (saved.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, saved);
            }
        }
    }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    void WriteFont(const QString& name, const QByteArray& contents) const {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void Store(const QString& key, const QString& value) {
        SettingsStore(settingsFile).Save(key, value);
    }
    // Each start gets a fresh drawing, as a new run of the tool would: what
    // an earlier window loaded must not stand in for this one's start-up.
    CFont& Open() {
        window.reset();
        drawing = Drawing{};
        store = std::make_unique<SettingsStore>(settingsFile);
        Prompts prompts;
        // The window names what a message is about; during its start-up
        // there is no window to ask yet.
        auto title = [this] { return window ? window->Subject() : QStringLiteral("<start-up>"); };
        prompts.ShowMessage = [this, title](MessageIcon icon, const QString& text) {
            titles << title();
            (icon == MessageIcon::Warning ? warnings : messages) << text;
        };
        prompts.AskForFile = [this](const FileDialogRequest& request) {
            requests.push_back(request);
            if (request.SelectedFilter) {
                filtersShown << *request.SelectedFilter;
                if (!filterAnswers.isEmpty())
                    *request.SelectedFilter = filterAnswers.takeFirst();
            }
            std::optional<QString> answer;
            if (!answers.isEmpty())
                answer = answers.takeFirst();
            return answer;
        };
        prompts.AskYesNo = [this, title](const QString& text) {
            titles << title();
            questions << text;
            if (whileAsked)
                whileAsked(text);
            return yesNoAnswers.isEmpty() ? true : yesNoAnswers.takeFirst();
        };
        prompts.AskYesNoYesDefault = [this, ask = prompts.AskYesNo](const QString& text) {
            yesDefaultQuestions << text;
            return ask(text);
        };
        prompts.RunDialog = [this](QDialog& dialog) {
            return runDialog ? runDialog(dialog) : static_cast<int>(QDialog::Rejected);
        };
        prompts.ShowText = [this](const QString& title, const QString& text) {
            viewed << title;
            viewedTexts << text;
        };
        prompts.WatchProgress = [this](QProgressDialog& dialog) {
            if (watchProgress)
                watchProgress(dialog);
        };
        window = std::make_unique<CFont>(drawing, *store, folder.path(), prompts);
        return *window;
    }
    // Font > System Font...: types `family` into the chooser, picks `style`
    // when given (else leaves the one it selected) and presses OK. Whether
    // the chooser took it.
    bool ChooseSystemFont(const QString& family, const QString& style = {}) {
        bool accepted = false;
        runDialog = [&](QDialog& dialog) {
            auto* chooser = qobject_cast<SystemFontDialog*>(&dialog);
            if (chooser == nullptr)
                return static_cast<int>(QDialog::Rejected);
            auto* typed = chooser->findChild<QLineEdit*>(QStringLiteral("txtFamily"));
            typed->clear();
            QTest::keyClicks(typed, family);
            if (!style.isEmpty()) {
                const auto found = chooser->findChild<QListWidget*>(QStringLiteral("lstStyles"))
                                       ->findItems(style, Qt::MatchExactly);
                if (found.size() == 1)
                    found[0]->listWidget()->setCurrentItem(found[0]);
            }
            chooser->accept();
            accepted = chooser->result() == QDialog::Accepted;
            return chooser->result();
        };
        window->findChild<QAction*>(QStringLiteral("mnuSystemFont"))->trigger();
        runDialog = nullptr;
        return accepted;
    }
    template <class T = FieldEdit>
    T* Field(const char* name) const {
        return window->findChild<T*>(QLatin1String(name));
    }
    // The fields that lay out the body writer's worked example.
    void UseWorkedExample() const {
        Field("txtHeight")->setText(QStringLiteral("21"));
        Field("txtXLoc")->setText(QStringLiteral("0"));
        Field("txtYLoc")->setText(QStringLiteral("0"));
        Field("txtAngle")->setText(QStringLiteral("0"));
        Field<QPlainTextEdit>("txtString")->setPlainText(QStringLiteral("W"));
        Field("txtZRetract")->setText(QStringLiteral("0.1"));
        Field("txtZApproach")->setText(QStringLiteral("0.02"));
        Field("txtZDepth")->setText(QStringLiteral("-0.005"));
        Field("txtPlungeRate")->setText(QStringLiteral("4"));
        Field("txtFeedrate")->setText(QStringLiteral("12.5"));
        QVERIFY(Settle());
    }
    // Waits (at most 10 s) until the window has shown its newest drawing in
    // full; the drawing and its picture are made on a worker.
    [[nodiscard]] bool Settle() const {
        return QTest::qWaitFor([this] { return window->Pipeline().Idle(); }, 10000);
    }
    PreviewBox& Pic1() const { return *Field<PreviewBox>("Pic1"); }
    QTabBar& Tabs() const { return *Field<QTabBar>("SSTab1Strip"); }
    QString Stored(const QString& key) const {
        return SettingsStore(settingsFile).Get(key, QStringLiteral("<absent>"));
    }
    int Pixels(const QColor& colour) const {
        const QImage& picture = Pic1().RetainedPicture();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                count += picture.pixelColor(x, y) == colour;
            }
        }
        return count;
    }
    int BluePixels() const { return Pixels(QColor(0, 0, 255)); }
};
