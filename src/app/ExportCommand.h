#pragma once

#include <QString>

#include "app/FileDialog.h"
#include "app/WindowSeam.h"
#include "job/Report.h"

// Export Drawing: the drawing for the fields as they stand, as SVG or DXF in
// the cutting order, laid out, ordered and written on the worker. While the
// letters are V-carved it is the carve's drawing: the carved area filled
// (SVG) or the carve's paths as 3D polylines (DXF).
class ExportCommand {
  public:
    explicit ExportCommand(WindowSeam& window) : window_(window) {}

    // File > Export Drawing...: asks for the file (an SVG or a DXF drawing),
    // then writes it.
    void Choose();
    // Writes the drawing of `kind` to `path` (chosen by the user).
    void Run(const QString& path, DrawingKind kind);

  private:
    WindowSeam& window_;
    // Exports keep a name of their own, apart from the program's.
    FileDialog dialog_;
};
