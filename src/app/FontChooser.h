#pragma once

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/FontMenuMarks.h"
#include "app/MessageSubject.h"
#include "app/Prompts.h"
#include "font/Font.h"

class FileDialog;
struct GlyphTable;
class QAction;
class QMenu;
class QThread;
class QWidget;
class SettingsStore;

// What choosing a font asks of the window.
class FontSeam {
  public:
    virtual ~FontSeam() = default;

    virtual void Warn(const QString& text) = 0;
    // The status line that says what a command did.
    virtual void ReportDone(const QString& text) = 0;
    virtual Prompts& UserPrompts() = 0;
    virtual SettingsStore& Settings() = 0;
    // Writes the settings out; a failure is warned about.
    virtual void SyncSettings() = 0;
    // Titles the messages `subject` while the result lives.
    [[nodiscard]] virtual MessageSubject About(QString subject) = 0;
    // Another font is in use: the drawing is made anew (a failure warned).
    virtual void FontChanged() = 0;
    // The window's caption and the preview's tab name the font.
    virtual void ShowFontName(const QString& caption, const QString& previewTip) = 0;
};

// The font the window draws with and every way of choosing it: File > Open
// Font File, the Font menu (listed on a thread of its own) and its System
// Font... chooser. A font chosen is kept for the next start and named in the
// caption and the status line; one that does not load is warned about and
// the font in use stays.
class FontChooser {
  public:
    // `owner` parents the dialogs and the lister thread; `glyphs` is the
    // drawing's table a character file is read into; `dialog` is the file
    // dialog shared with the program's name, which choosing keeps.
    FontChooser(FontSeam& window, QWidget& owner, GlyphTable& glyphs, QString toolFolder,
                std::string toolFolderBytes, FileDialog& dialog);
    // Waits for the lister: it must not outlive the menu it fills.
    ~FontChooser();
    FontChooser(const FontChooser&) = delete;
    FontChooser& operator=(const FontChooser&) = delete;

    // Fills `menu` (the Font menu) and starts listing the fonts for it.
    void BuildMenu(QMenu& menu);
    // Start-up: the font kept last time, loaded (a failure warned about).
    void Restore();
    // File > Open Font File.
    void ChooseFile();
    // Font > System Font...: a family and a style from the chooser.
    void ChooseSystemFont();

    // The loaded font as the drawings share it: never changed, replaced. A
    // character file's is a copy of the drawing's glyph table.
    const Font& InUse() const { return font_; }
    // Whether the font named in the caption could be loaded.
    bool Loaded() const { return loaded_; }
    const QString& Name() const { return name_; }

  private:
    std::function<void(const QString&)> WarnHook();
    void LoadCharacterFile(const QString& name);
    // A font other than a character file of the tool's folder: a file's
    // full path or a system font family.
    void LoadOtherFont(const QString& value);
    // A font chosen in place of the one in use: see the class.
    void UseCharacterFile(const QString& name);
    void UseOtherFont(const QString& value, const QString& what);
    // Whether a chosen file lies in the tool's own folder.
    bool InToolFolder(const QString& path) const;
    // The Font menu's marks follow the font in use, however it changed.
    void SyncMenu();
    void ShowName();

    FontSeam& window_;
    QWidget& owner_;
    GlyphTable& glyphs_;
    QString toolFolder_;
    std::string toolFolderBytes_;  // the same, as the file system names it
    FileDialog& dialog_;
    Font font_;
    bool loaded_ = false;
    QString failure_;  // why the font named could not be loaded
    QString name_;     // the character file's name, or the other font's
    // The font value in use when it is not a character file of the tool's
    // folder: a file's path or a system family pattern.
    QString otherFont_;
    QThread* lister_ = nullptr;  // fills the Font menu
    QMenu* menu_ = nullptr;
    QAction* systemFont_ = nullptr;
    // The font file in use when the list holds no entry of it (one chosen
    // from another folder).
    QAction* fontFileInUse_ = nullptr;
    // The Font menu's list, filled once the fonts are found.
    std::vector<std::pair<QAction*, FontEntry>> entries_;
};
