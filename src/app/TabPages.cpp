/*
 * Builds a tab strip plus one page per caption, every page covering the container's whole
 * rectangle. Only the page at the strip's current index is visible, starting with the first.
 */
#include "app/TabPages.h"

#include <QFrame>
#include <QTabBar>
#include <algorithm>

TabPages::TabPages(QWidget* parent, const char* name, QRect geometry, const QStringList& captions)
    : QWidget(parent), strip_(new QTabBar(this)) {
    setObjectName(QLatin1String(name));
    setGeometry(geometry);
    strip_->setObjectName(QLatin1String(name) + QStringLiteral("Strip"));
    strip_->setExpanding(false);
    strip_->setDrawBase(false);
    for (const QString& caption : captions)
        strip_->addTab(caption);
    // The strip is never less than 20 pixels high, even when the style's size hint is smaller.
    const int stripHeight = std::max(20, strip_->sizeHint().height());
    strip_->setGeometry(0, 0, width(), stripHeight);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame starts one pixel above the strip's bottom edge so its top border sits under the
    // tabs. In a 200-pixel-high container with a 20-pixel strip, the frame starts at y 19 and is
    // 181 high.
    frame->setGeometry(0, stripHeight - 1, width(), height() - stripHeight + 1);
    for (int i = 0; i < captions.size(); ++i) {
        auto* page = new QWidget(this);
        page->setGeometry(0, 0, width(), height());
        page->setVisible(i == 0);
        pages_.push_back(page);
    }
    // The pages are created after the strip and would stack over it; raising the strip keeps the
    // tabs visible and clickable.
    strip_->raise();
    connect(strip_, &QTabBar::currentChanged, this, [this](int index) {
        for (std::size_t i = 0; i < pages_.size(); ++i)
            pages_[i]->setVisible(static_cast<int>(i) == index);
    });
}
