#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QTabBar;

// The tabbed container: a tab strip over pages that all share the
// container's own coordinates, so every control sits where it is laid out,
// measured from the container's top-left corner (a QTabWidget would shift
// the pages down by its strip).
class TabPages : public QWidget {
    Q_OBJECT
  public:
    TabPages(QWidget* parent, const char* name, QRect geometry, const QStringList& captions);

    QTabBar& Strip() { return *strip_; }
    QWidget& Page(int index) { return *pages_.at(static_cast<std::size_t>(index)); }

  private:
    QTabBar* strip_;
    std::vector<QWidget*> pages_;
};
