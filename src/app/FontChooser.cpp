#include "app/FontChooser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QThread>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "app/FileDialog.h"
#include "app/Guarded.h"
#include "app/LastFolder.h"
#include "app/SettingsStore.h"
#include "app/SystemFontDialog.h"
#include "font/CharacterFile.h"
#include "font/FontCatalogue.h"
#include "font/FontFiles.h"

namespace {

constexpr char kFontFolder[] = "FontFolder";

// The workers' copy of a glyph table, read in full so that they only ever
// read it.
Font SharedTable(const GlyphTable& glyphs) {
    auto shared = std::make_shared<GlyphTable>(glyphs);
    ReadEveryGlyph(*shared);
    return Font::FromTable(std::move(shared));
}

}  // namespace

FontChooser::FontChooser(FontSeam& window, QWidget& owner, GlyphTable& glyphs, QString toolFolder,
                         std::string toolFolderBytes, FileDialog& dialog)
    : window_(window),
      owner_(owner),
      glyphs_(glyphs),
      toolFolder_(std::move(toolFolder)),
      toolFolderBytes_(std::move(toolFolderBytes)),
      dialog_(dialog) {}

FontChooser::~FontChooser() {
    if (lister_ != nullptr)
        lister_->wait();
}

std::function<void(const QString&)> FontChooser::WarnHook() {
    return [this](const QString& text) { window_.Warn(text); };
}

void FontChooser::Restore() {
    const SettingsStore& settings = window_.Settings();
    if (const QString other = settings.Get(QStringLiteral("Font"), QString()); !other.isEmpty())
        LoadOtherFont(other);
    else
        LoadCharacterFile(
            settings.Get(QStringLiteral("Character File"), QStringLiteral("default.chr")));
}

void FontChooser::LoadCharacterFile(const QString& name) {
    const MessageSubject subject = window_.About(QStringLiteral("Character File"));
    name_ = name;
    otherFont_.clear();
    // The folder's name goes to the file system as its own bytes, whatever
    // their encoding.
    const Status read =
        ReadCharacterFile(QFile::encodeName(name).toStdString(), toolFolderBytes_, glyphs_);
    font_ = SharedTable(glyphs_);
    loaded_ = read.HasValue();
    failure_ = read ? QString() : QString::fromStdString(read.Error().Description);
    ShowName();
    SyncMenu();
    if (!loaded_ && !name.isEmpty()) {
        window_.Warn(
            QStringLiteral("The character file %1 could not be loaded:\n%2").arg(name, failure_));
    }
}

void FontChooser::LoadOtherFont(const QString& value) {
    const MessageSubject subject = window_.About(QStringLiteral("Font"));
    otherFont_ = value;
    Result<Font> font = OpenFont(QFile::encodeName(value).toStdString(), toolFolderBytes_);
    loaded_ = font.HasValue();
    failure_ = font ? QString() : QString::fromStdString(font.Error().Description);
    // A font that did not load leaves the character file's glyphs drawn.
    font_ = font ? std::move(font).Value() : SharedTable(glyphs_);
    // A character file read by its path is shared with the workers too:
    // read in full now, so that they only ever read it.
    if (const GlyphTable* table = font_.Table())
        ReadEveryGlyph(*table);
    if (const OutlineFont* outlines = font_.Outlines())
        name_ = QString::fromStdString(outlines->Name());
    else
        name_ = QFileInfo(value).fileName();
    ShowName();
    SyncMenu();
    if (!loaded_)
        window_.Warn(QStringLiteral("The font %1 could not be loaded:\n%2").arg(value, failure_));
}

void FontChooser::ShowName() {
    const QString caption = QStringLiteral("Tracelyne to G-Code - ");
    if (name_.isEmpty()) {
        window_.ShowFontName(caption + QStringLiteral("Character File Not Found"),
                             QStringLiteral("Font Preview - "));
    } else {
        window_.ShowFontName(
            caption + name_ + (loaded_ ? QString() : QStringLiteral(" (not loaded)")),
            QStringLiteral("Font Preview - ") + name_);
    }
}

void FontChooser::ChooseFile() {
    const MessageSubject subject = window_.About(QStringLiteral("Open Font File"));
    dialog_.Filter = {QStringLiteral("Fonts (*.chr *.svg *.ttf *.otf *.ttc *.woff *.woff2)"),
                      QStringLiteral("Font Character Files (*.chr)"),
                      QStringLiteral("All Files (*)")};
    dialog_.Flags = FileDialog::kStandardFlags;
    dialog_.DialogTitle = QStringLiteral("Select Font File");
    // Start in the folder of the last font chosen, with no name filled in,
    // and keep the convert command's last program name for its next use.
    const QString lastProgram = dialog_.FileName;
    dialog_.FileName.clear();
    dialog_.InitDir = LastFolder(window_.Settings(), kFontFolder);
    const std::optional<QString> chosen = dialog_.ShowOpen(window_.UserPrompts());
    dialog_.FileName = lastProgram;
    if (!chosen)
        return;
    KeepFolder(window_.Settings(), kFontFolder, *chosen);
    // SVG, TrueType and OpenType fonts come from any folder and are kept by
    // their full path. A file of no font ending is told by its contents, as
    // the command line tells it; any other is taken for a character file.
    const std::string chosenPath = QFile::encodeName(*chosen).toStdString();
    const FontFileKind kind = KindOfFontFile(chosenPath);
    bool outlines = kind == FontFileKind::Svg || kind == FontFileKind::TrueType;
    if (kind == FontFileKind::None) {
        const Result<Font> opened = OpenFontFile(chosenPath);
        outlines = opened && opened.Value().Outlines() != nullptr;
    }
    // A font that does not open leaves the one in use drawn and named, as a
    // character file that does not load does.
    if (outlines) {
        UseOtherFont(*chosen, QStringLiteral("font"));
        return;
    }
    // A character file in the tool's folder keeps its bare name under its
    // own key, as it always has; one from anywhere else is kept by its full
    // path under the key the other fonts use. A file that does not load (one
    // that defines no characters among them) leaves the font in use, its
    // name and the settings as they are.
    if (InToolFolder(*chosen))
        UseCharacterFile(QFileInfo(*chosen).fileName());
    else
        UseOtherFont(*chosen, QStringLiteral("character file"));
}

void FontChooser::UseCharacterFile(const QString& name) {
    GlyphTable trial = glyphs_;
    if (const Status read =
            ReadCharacterFile(QFile::encodeName(name).toStdString(), toolFolderBytes_, trial);
        !read) {
        window_.Warn(QStringLiteral("The character file %1 could not be loaded:\n%2")
                         .arg(name, QString::fromStdString(read.Error().Description)));
        SyncMenu();
        return;
    }
    window_.Settings().Save(QStringLiteral("Character File"), name);
    window_.Settings().Save(QStringLiteral("Font"), QString());
    window_.SyncSettings();
    LoadCharacterFile(name);
    window_.FontChanged();
    window_.ReportDone(QStringLiteral("Font: ") + name_);
}

void FontChooser::UseOtherFont(const QString& value, const QString& what) {
    if (const Result<Font> trial =
            OpenFont(QFile::encodeName(value).toStdString(), toolFolderBytes_);
        !trial) {
        window_.Warn(QStringLiteral("The %1 %2 could not be loaded:\n%3")
                         .arg(what, QDir::toNativeSeparators(value),
                              QString::fromStdString(trial.Error().Description)));
        SyncMenu();
        return;
    }
    window_.Settings().Save(QStringLiteral("Font"), value);
    window_.SyncSettings();
    LoadOtherFont(value);
    window_.FontChanged();
    window_.ReportDone(QStringLiteral("Font: ") + name_);
}

bool FontChooser::InToolFolder(const QString& path) const {
    // The dialog's name of the folder is compared as the window shows the
    // tool's folder (a folder not in UTF-8 comes back from it the same
    // way), then as the file system knows the two.
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(toolFolder_))
        return true;
    std::error_code error;
    return std::filesystem::equivalent(QFile::encodeName(folder).toStdString(), toolFolderBytes_,
                                       error);
}

void FontChooser::ChooseSystemFont() {
    const MessageSubject subject = window_.About(QStringLiteral("System Font"));
    // The dialog starts on the system family in use, if one is.
    const bool family =
        !otherFont_.isEmpty() && !NamesFontFile(QFile::encodeName(otherFont_).toStdString());
    SystemFontDialog dialog(family ? otherFont_ : QString(), WarnHook(), &owner_);
    if (window_.UserPrompts().RunDialog(dialog) == QDialog::Accepted)
        UseOtherFont(dialog.Chosen(), QStringLiteral("font"));
}

void FontChooser::SyncMenu() {
    if (menu_ == nullptr)
        return;
    const FontInUse font{name_, otherFont_, loaded_};
    const bool family = SystemFamilyInUse(font);
    systemFont_->setChecked(family);
    bool listed = false;
    for (const auto& [action, entry] : entries_) {
        const bool inUse = IsFontInUse(entry, font);
        action->setChecked(inUse);
        listed = listed || inUse;
    }
    // A font file from elsewhere has no entry of its own in the list: this
    // one names it, so that the menu always shows what is in use.
    const bool unlisted = font.Loaded && !font.Other.isEmpty() && !family && !listed;
    fontFileInUse_->setText(unlisted ? QDir::toNativeSeparators(otherFont_) : QString());
    fontFileInUse_->setVisible(unlisted);
    fontFileInUse_->setChecked(unlisted);
}

void FontChooser::BuildMenu(QMenu& menu) {
    menu_ = &menu;
    auto addCommand = [this, &menu](const QString& text, const char* name,
                                    std::function<void()> command) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, &owner_,
                         Guarded(WarnHook(), [command = std::move(command)] { command(); }));
        return action;
    };
    // Checked while a system family is in use. A command's own toggle is
    // undone by the marks made afresh, whatever the chooser's outcome.
    systemFont_ = addCommand(QStringLiteral("System Font..."), "mnuSystemFont", [this] {
        ChooseSystemFont();
        SyncMenu();
    });
    systemFont_->setCheckable(true);
    menu.addSeparator();
    fontFileInUse_ = addCommand(QString(), "mnuFontFileInUse", [this] {
        const QString value = otherFont_;
        UseOtherFont(value,
                     KindOfFontFile(QFile::encodeName(value).toStdString()) == FontFileKind::Chr
                         ? QStringLiteral("character file")
                         : QStringLiteral("font"));
    });
    fontFileInUse_->setCheckable(true);
    fontFileInUse_->setVisible(false);
    // Telling single-line fonts from outline fonts reads them: the list is
    // made on a thread of its own and fills the menu when done.
    // A failure on the thread is kept for the window to tell: no exception
    // may leave the thread's entry point.
    auto listing = std::make_shared<std::vector<FontListing>>();
    auto failure = std::make_shared<QString>();
    QThread* worker = QThread::create(
        [listing, failure, folder = toolFolderBytes_, places = CurrentFontPlaces()] {
            try {
                *listing = ListFonts(folder, places);
            } catch (const std::bad_alloc&) {
                listing->clear();
                *failure = QStringLiteral("Out of memory: the Font menu lists no fonts.");
            } catch (const std::exception& error) {
                listing->clear();
                *failure = QStringLiteral("The Font menu lists no fonts: ") +
                           QString::fromLocal8Bit(error.what());
            }
        });
    worker->setParent(&owner_);
    lister_ = worker;
    QMenu* target = &menu;
    QObject::connect(
        worker, &QThread::finished, &owner_, Guarded(WarnHook(), [this, target, listing, failure] {
            if (!failure->isEmpty())
                window_.Warn(*failure);
            for (const FontListing& font : *listing) {
                if (!font.SingleLine)
                    continue;
                // Character files are listed by their bare names, the rest by path.
                const bool chr = font.Kind == "chr" && font.Name.find('/') == std::string::npos;
                const QString value = QString::fromStdString(chr ? font.Name : font.Path);
                QAction* action = target->addAction(QString::fromStdString(font.Name));
                action->setCheckable(true);
                entries_.emplace_back(action, FontEntry{value, chr});
                const QString what =
                    font.Kind == "chr" ? QStringLiteral("character file") : QStringLiteral("font");
                QObject::connect(action, &QAction::triggered, &owner_,
                                 Guarded(WarnHook(), [this, value, chr, what] {
                                     const MessageSubject subject =
                                         window_.About(QStringLiteral("Font"));
                                     if (chr)
                                         UseCharacterFile(value);
                                     else
                                         UseOtherFont(value, what);
                                 }));
            }
            SyncMenu();
        }));
    worker->start();
}
