#pragma once

#include <QChar>

#include "font/Point3D.h"
#include "preview/PreviewView.h"

// Keys, rubber-band zoom and right-button pan over the preview: a small
// state machine over the flags below. Idle (no flag), Armed
// (ZoomWindowArmed), Dragging (ZoomWindowArmed and RubberBandActive),
// Panning (Panning). Pointer-down and pointer-move are dropped while a
// drawing pass runs; keys and pointer-up still act.
class PreviewNavigation {
  public:
    explicit PreviewNavigation(PreviewView& view) : view_(view) {}

    bool ZoomWindowArmed = false;
    bool RubberBandActive = false;
    Point3D RubberBandStart{};  // window coordinates
    bool Panning = false;
    Point3D PanAnchor{};  // X in window, Y in drawing coordinates

    // C zooms in, V out, X fits the drawing, Z toggles zoom-window mode;
    // lower case alike, anything else nothing.
    void KeyTyped(QChar character);
    // Esc: an armed zoom window (and its rubber band) is given up.
    void Escape();
    void PointerDown(int button, float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(int button, float x, float y);

  private:
    void SetPointer(Qt::CursorShape shape);
    void EndRubberBand();

    PreviewView& view_;
};
