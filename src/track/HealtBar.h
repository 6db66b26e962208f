#pragma once
// A strength bar: an image whose fill amount (0..1) shows what is left.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace engine {
class Image;
}

class HealtBar : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;

    /// Fill amount = `val`, or 0 when `val` is negative.
    void SetFill(float val);
};
