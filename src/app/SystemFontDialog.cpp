#include "app/SystemFontDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "app/Guarded.h"
#include "font/SystemFont.h"

namespace {

const QString kSample = QStringLiteral("AaBbCcXxYyZz 0123456789");

// What a pattern names: its family, and its style by name ("style=Bold")
// or by the words an older pattern used (":bold", ":italic").
struct PatternParts {
    QString Family;
    QString Style;
    bool Bold = false;
    bool Slanted = false;
};

PatternParts ReadPattern(const QString& pattern) {
    QStringList parts{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('\\') && i + 1 < pattern.size())
            parts.last() += pattern[++i];
        else if (pattern[i] == QLatin1Char(':'))
            parts << QString();
        else
            parts.last() += pattern[i];
    }
    PatternParts read;
    read.Family = parts.takeFirst().trimmed();
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1String("style=")))
            read.Style = part.mid(6);
        read.Bold = read.Bold || part == QLatin1String("bold");
        read.Slanted =
            read.Slanted || part == QLatin1String("italic") || part == QLatin1String("oblique");
    }
    return read;
}

struct StyleTraits {
    bool Slanted = false;
    int Weight = 400;
};

// Qt calls an oblique style upright, so the font's own style decides.
StyleTraits TraitsOf(const QString& family, const QString& style) {
    const QFont font = QFontDatabase::font(family, style, 12);
    return {font.style() != QFont::StyleNormal, static_cast<int>(font.weight())};
}

// The family's styles from light to heavy, upright before slanted, plain
// names ("Bold") before longer ones ("Condensed Bold").
QStringList SortedStyles(const QString& family) {
    QStringList styles = QFontDatabase::styles(family);
    std::sort(styles.begin(), styles.end(), [&family](const QString& a, const QString& b) {
        const StyleTraits x = TraitsOf(family, a);
        const StyleTraits y = TraitsOf(family, b);
        return std::tuple(x.Weight, x.Slanted, a.size(), a) <
               std::tuple(y.Weight, y.Slanted, b.size(), b);
    });
    return styles;
}

// The style nearest to the wanted slant and weight (regular or bold); among
// equals the plainest name, so "Book" before "Condensed".
QString NearestStyle(const QString& family, const QStringList& styles, bool bold, bool slanted) {
    const int weight = bold ? 700 : 400;
    auto rank = [&](const QString& style) {
        const StyleTraits traits = TraitsOf(family, style);
        return std::tuple(traits.Slanted != slanted, std::abs(traits.Weight - weight), style.size(),
                          style);
    };
    const auto nearest =
        std::min_element(styles.begin(), styles.end(),
                         [&rank](const QString& a, const QString& b) { return rank(a) < rank(b); });
    return nearest == styles.end() ? QString() : *nearest;
}

// Qt's families that are the system's own scalable fonts. Qt adds generic
// names of its own ("Sans Serif", "Monospace"), which the system resolves
// to some other family: the engine's check leaves them out, as the command
// line refuses them. Most families are a face's first name and need no
// check; other names of a face and Qt's additions do.
QStringList OfferedFamilies() {
    std::set<std::string> firstNames;
    std::set<std::string> scalable;
    for (const SystemFace& face : ListSystemFaces()) {
        firstNames.insert(face.Family);
        scalable.insert(WithFace(face.Face));
    }
    QStringList offered;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (firstNames.contains(family.toStdString())) {
            offered << family;
            continue;
        }
        const Result<FontFace> found = FindSystemFont(EscapedForPattern(family).toStdString());
        if (found && scalable.contains(WithFace(found.Value())))
            offered << family;
    }
    return offered;
}

}  // namespace

QString EscapedForPattern(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('-') || c == QLatin1Char(',') ||
            c == QLatin1Char(':'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

SystemFontDialog::SystemFontDialog(const QString& current, std::function<void(const QString&)> warn,
                                   QWidget* parent)
    : QDialog(parent), warn_(std::move(warn)) {
    setObjectName(QStringLiteral("SystemFontDialog"));
    setWindowTitle(QStringLiteral("System Font"));
    auto* grid = new QGridLayout(this);
    auto* familyLabel = new QLabel(QStringLiteral("&Family"), this);
    family_ = new QLineEdit(this);
    family_->setObjectName(QStringLiteral("txtFamily"));
    family_->setPlaceholderText(QStringLiteral("type to find"));
    familyLabel->setBuddy(family_);
    families_ = new QListWidget(this);
    families_->setObjectName(QStringLiteral("lstFamilies"));
    families_->addItems(OfferedFamilies());
    auto* styleLabel = new QLabel(QStringLiteral("&Style"), this);
    styles_ = new QListWidget(this);
    styles_->setObjectName(QStringLiteral("lstStyles"));
    styleLabel->setBuddy(styles_);
    sample_ = new QLabel(this);
    sample_->setObjectName(QStringLiteral("lblSample"));
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(56);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(family_, 1, 0);
    grid->addWidget(families_, 2, 0);
    grid->addWidget(styles_, 1, 1, 2, 1);
    grid->addWidget(sample_, 3, 0, 1, 2);
    grid->addWidget(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    resize(480, 360);

    connect(family_, &QLineEdit::textEdited, this,
            Guarded(warn_, [this](const QString& text) { FamilyTyped(text); }));
    connect(families_, &QListWidget::currentItemChanged, this,
            Guarded(warn_, [this](QListWidgetItem* item) { FamilySelected(item); }));
    connect(styles_, &QListWidget::currentItemChanged, this,
            Guarded(warn_, [this] { ShowSample(); }));
    connect(buttons, &QDialogButtonBox::accepted, this, Guarded(warn_, [this] { accept(); }));
    connect(buttons, &QDialogButtonBox::rejected, this, &SystemFontDialog::reject);

    // The font in use, as it is: its family with the style it names (or
    // the nearest to an older pattern's bold or italic), else the regular.
    const PatternParts parts = ReadPattern(current);
    family_->setText(parts.Family);
    FamilyTyped(parts.Family);
    // Every family is listed until the user types.
    for (int row = 0; row < families_->count(); ++row)
        families_->item(row)->setHidden(false);
    if (QListWidgetItem* selected = families_->currentItem())
        families_->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
    const QStringList styles = Styles();
    QString wanted;
    if (styles.contains(parts.Style))
        wanted = parts.Style;
    else if (parts.Bold || parts.Slanted)
        wanted = NearestStyle(SelectedFamily(), styles, parts.Bold, parts.Slanted);
    if (!wanted.isEmpty())
        styles_->setCurrentRow(static_cast<int>(styles.indexOf(wanted)));
    family_->setFocus();
}

QStringList SystemFontDialog::Families() const {
    QStringList families;
    for (int row = 0; row < families_->count(); ++row)
        families << families_->item(row)->text();
    return families;
}

QStringList SystemFontDialog::Styles() const {
    QStringList styles;
    for (int row = 0; row < styles_->count(); ++row)
        styles << styles_->item(row)->text();
    return styles;
}

QString SystemFontDialog::SelectedFamily() const {
    const QListWidgetItem* item = families_->currentItem();
    return item ? item->text() : QString();
}

QString SystemFontDialog::SelectedStyle() const {
    const QListWidgetItem* item = styles_->currentItem();
    return item ? item->text() : QString();
}

void SystemFontDialog::FamilyTyped(const QString& text) {
    // The list shows the families holding what is typed; the one it names
    // in full (in any case) is selected, else none.
    const QString wanted = text.trimmed();
    QListWidgetItem* named = nullptr;
    for (int row = 0; row < families_->count(); ++row) {
        QListWidgetItem* item = families_->item(row);
        item->setHidden(!item->text().contains(wanted, Qt::CaseInsensitive));
        if (named == nullptr && item->text().compare(wanted, Qt::CaseInsensitive) == 0)
            named = item;
    }
    typing_ = true;
    families_->setCurrentItem(named);
    if (named == nullptr)
        families_->clearSelection();
    else
        families_->scrollToItem(named);
    typing_ = false;
}

void SystemFontDialog::FamilySelected(QListWidgetItem* item) {
    // Another family keeps the style chosen when it has one of that name.
    const QString kept = regular_ == SelectedStyle() ? QString() : SelectedStyle();
    const QSignalBlocker quiet(styles_);
    styles_->clear();
    regular_.clear();
    if (item != nullptr) {
        if (!typing_)
            family_->setText(item->text());
        const QStringList styles = SortedStyles(item->text());
        styles_->addItems(styles);
        regular_ = NearestStyle(item->text(), styles, false, false);
        const QString selected = styles.contains(kept) ? kept : regular_;
        if (!selected.isEmpty())
            styles_->setCurrentRow(static_cast<int>(styles.indexOf(selected)));
    }
    ShowSample();
}

void SystemFontDialog::ShowSample() {
    const QString family = SelectedFamily();
    const QString style = SelectedStyle();
    if (family.isEmpty() || style.isEmpty()) {
        sample_->clear();
        return;
    }
    sample_->setFont(QFontDatabase::font(family, style, 16));
    sample_->setText(kSample);
}

void SystemFontDialog::accept() {
    // A family the list does not hold goes to the engine as typed, as the
    // command line's --font would.
    QString pattern = family_->text().trimmed();
    if (const QString family = SelectedFamily(); !family.isEmpty()) {
        pattern = EscapedForPattern(family);
        if (const QString style = SelectedStyle(); !style.isEmpty() && style != regular_)
            pattern += QStringLiteral(":style=") + EscapedForPattern(style);
    }
    if (pattern.isEmpty()) {
        warn_(QStringLiteral("Choose a font family."));
        return;
    }
    if (const Result<FontFace> found = FindSystemFont(pattern.toStdString()); !found) {
        warn_(QStringLiteral("The system font %1 cannot be used:\n%2")
                  .arg(pattern, QString::fromStdString(found.Error().Description)));
        return;
    }
    chosen_ = pattern;
    QDialog::accept();
}
