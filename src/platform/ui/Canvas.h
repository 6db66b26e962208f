#pragma once
// The root of a tree of widgets. Every active canvas is drawn each frame by the UiSystem, widgets in
// hierarchy order (parents before children, siblings in order).
//
// SCREEN: the rectangle is the whole screen in reference pixels; the scale from reference pixels to
//   screen pixels follows `scaleMode`. With the default EXPAND the whole 540x960 reference area always
//   fits, so a portrait layout stays readable on a landscape window (the canvas just grows wider).
// WORLD: the canvas is a flat rectangle in the 3D world at its object's transform (its UiRect's
//   sizeDelta is the size in canvas units, the pivot sits at the object's position, the transform's
//   scale turns canvas units into world units, 0.01 is typical). It is projected through the main
//   camera each frame, so it shrinks with distance, and hidden while its pivot is behind the camera.
//   World canvases draw before screen canvases, under them, and never take the pointer.
// Canvases inside another canvas's tree are plain groups of that canvas.
#include "platform/Component.h"

#include <glm/glm.hpp>

namespace engine {

enum class CanvasMode { SCREEN, WORLD };

enum class CanvasScaleMode {
    /// The smaller of the width and height ratios: the reference area always fits on the screen.
    EXPAND,
    /// The larger ratio: the reference area always covers the screen.
    SHRINK,
    /// Blend of the width ratio (0) and the height ratio (1) by `matchWidthOrHeight`, in log space.
    MATCH_WIDTH_OR_HEIGHT,
    /// One reference pixel is `scaleFactor` screen pixels whatever the screen.
    CONSTANT,
};

class Canvas : public Component {
public:
    CanvasMode mode = CanvasMode::SCREEN;
    /// Reference resolution of a SCREEN canvas, pixels. Default 540x960 (portrait phone).
    glm::vec2 referenceResolution{540.0f, 960.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::EXPAND;
    /// 0 matches the width, 1 the height (MATCH_WIDTH_OR_HEIGHT only). Default 0.5.
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per reference pixel (CONSTANT only). Default 1.
    float scaleFactor = 1.0f;
    /// Screen canvases with a higher order draw over lower ones; equal orders keep enabling order.
    int sortingOrder = 0;
    /// WORLD only: the label gives way rather than pile onto others. Each frame, world canvases that
    /// give way are placed after every screen text, highest `declutterPriority` first and then the
    /// nearest first; one whose text would overlap a text placed before it, or would show smaller
    /// than `minReadableHeight` screen pixels, fades out until it has room again. Default false.
    bool declutter = false;
    /// See `declutter`. Default 0.
    int declutterPriority = 0;
    /// See `declutter`: text shorter than this on the screen is too small to read. Default 9 pixels.
    float minReadableHeight = 9.0f;
    /// How much of the canvas shows after giving way, 0..1 (1 unless `declutter` hides it). A world
    /// canvas that gives way is hidden while its object sleeps far along the track (World::
    /// SleepUntilNear): beyond the wake line a label is too far to read, so it takes no part in giving
    /// way, costs nothing a frame, and fades in from hidden once it wakes and has room.
    float declutterAlpha() const { return declutterAlpha_; }
    /// Whether it is such a sleeping label.
    bool asleep() const;

    /// Screen pixels per reference pixel of a SCREEN canvas on a screen of the given size.
    float ScaleFor(const glm::vec2& screenPixels) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDormancyChanged(bool dormant) override;

private:
    friend class UiSystem;
    float declutterAlpha_ = 1.0f;
};

} // namespace engine
