/*
 * Fills in a widget's layout fields and computes its rectangle from them. Pin and Stretch
 * overwrite all five fields and return the object for chaining, while ComputeInParent only reads
 * them.
 */
#include "platform/ui/UiRect.h"

namespace engine {

UiRect& UiRect::Pin(const glm::vec2& anchor, const glm::vec2& size, const glm::vec2& offset) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    return *this;
}

UiRect& UiRect::Stretch(const glm::vec2& min, const glm::vec2& max, const glm::vec2& insetMin,
                        const glm::vec2& insetMax) {
    anchorMin = min;
    anchorMax = max;
    pivot = {0.5f, 0.5f};
    // With insets 10 and 20 on one axis, the size is -30 and the offset -5; a full stretch in a
    // parent 100 wide then runs from 10 to 80.
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = (insetMin - insetMax) * 0.5f;
    return *this;
}

glm::vec2 UiRect::ComputeInParent(const glm::vec2& parentSize, glm::vec2& outMin) const {
    const glm::vec2 regionMin = anchorMin * parentSize;
    const glm::vec2 regionMax = anchorMax * parentSize;
    // Clamped before the pivot is applied, so an over-shrunk rectangle collapses onto its pivot
    // point.
    const glm::vec2 size = glm::max(regionMax - regionMin + sizeDelta, glm::vec2(0.0f));
    const glm::vec2 pivotPoint = glm::mix(regionMin, regionMax, pivot) + anchoredPosition;
    outMin = pivotPoint - pivot * size;
    return size;
}

void UiRect::Reflect(FieldVisitor& v) {
    // The visitor knows vec3 only; widgets authored in level files are rare, so z is just unused.
    glm::vec3 a(anchorMin, 0.0f), b(anchorMax, 0.0f), p(pivot, 0.0f), pos(anchoredPosition, 0.0f),
        size(sizeDelta, 0.0f);
    v.Field("anchorMin", a);
    v.Field("anchorMax", b);
    v.Field("pivot", p);
    v.Field("anchoredPosition", pos);
    v.Field("sizeDelta", size);
    // Copied back so that values the visitor wrote into the locals reach the fields.
    anchorMin = glm::vec2(a);
    anchorMax = glm::vec2(b);
    pivot = glm::vec2(p);
    anchoredPosition = glm::vec2(pos);
    sizeDelta = glm::vec2(size);
}

} // namespace engine
