#pragma once
// A picture or a plain colour filling the widget's rectangle, optionally only in part: a fill amount
// of 0..1 grows it from one edge (progress bars) or sweeps it around the centre (cool-down rings).
#include "platform/ui/UiGraphic.h"

#include <cstdint>

namespace engine {

enum class ImageFill { NONE, HORIZONTAL, VERTICAL, RADIAL_360 };

/// Where a fill starts. DEFAULT is the left edge for HORIZONTAL, the bottom for VERTICAL and the top
/// (twelve o'clock) for RADIAL_360.
enum class FillOrigin { DEFAULT, LEFT, RIGHT, BOTTOM, TOP };

class Image : public UiGraphic {
public:
    /// A UiSystem::CreateTexture id; 0 draws the plain colour. Default 0.
    uint32_t texture = 0;
    /// Part of the texture shown: x, y, width, height in 0..1 with (0,0) the top left. Default all.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Border of the picture kept unstretched, texture pixels: left, bottom, right, top. Non-zero
    /// (with a texture and no fill) draws it 9-sliced: corners keep their size, edges and middle
    /// stretch. Default none.
    glm::vec4 sliceBorder{0.0f};
    /// Reference pixels per texture pixel of the slice border. Default 1.
    float sliceScale = 1.0f;
    ImageFill fillMethod = ImageFill::NONE;
    FillOrigin fillOrigin = FillOrigin::DEFAULT;
    /// Direction of a RADIAL_360 sweep as seen on the screen. Default true.
    bool fillClockwise = true;

    /// 0 shows nothing, 1 the whole picture; clamped to 0..1. Only used when fillMethod is not NONE.
    void SetFillAmount(float amount);
    float fillAmount() const { return fillAmount_; }

    void Paint(const UiFrame& frame, UiDrawWriter& out) override;
    void Reflect(FieldVisitor& v) override;

private:
    void PaintRadial(const UiFrame& frame, UiDrawWriter& out, uint32_t rgba);
    bool PaintSliced(const UiFrame& frame, UiDrawWriter& out, uint32_t rgba);
    float fillAmount_ = 1.0f;
};

} // namespace engine
