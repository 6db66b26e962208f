/*
 * Passes the fill on, raising negatives to 0; without an image it does nothing.
 */
#include "track/HealtBar.h"

#include "platform/ui/Image.h"

void HealtBar::SetFill(float val) {
    if (engine::Image* image = fillImage.Get()) image->SetFillAmount(val < 0.0f ? 0.0f : val);
}
