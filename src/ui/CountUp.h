#pragma once
// A number on the screen that counts towards a new value instead of jumping to it: the counters
// race up as a reward is paid and settle on the exact total.
class CountUp {
public:
    /// Shows `value` at once (a purchase, a level load).
    void Jump(double value) {
        from_ = to_ = shown_ = value;
        elapsed_ = duration_ = 0.0f;
    }
    /// Counts from what shows now to `target` over `seconds`.
    void Start(double target, float seconds) {
        from_ = shown_;
        to_ = target;
        elapsed_ = 0.0f;
        duration_ = seconds;
        if (!(seconds > 0.0f)) Jump(target);
    }
    /// Advances by `dt` seconds; true while the shown value changed.
    bool Step(float dt) {
        if (!running()) return false;
        elapsed_ += dt;
        const float f = elapsed_ >= duration_ ? 1.0f : elapsed_ / duration_;
        // Ease out: the digits race, then settle.
        const double eased = 1.0 - (1.0 - f) * (1.0 - f);
        shown_ = f >= 1.0f ? to_ : from_ + (to_ - from_) * eased;
        if (f >= 1.0f) duration_ = 0.0f;
        return true;
    }
    bool running() const { return duration_ > 0.0f; }
    double value() const { return shown_; }
    double target() const { return to_; }

private:
    double from_ = 0.0, to_ = 0.0, shown_ = 0.0;
    float elapsed_ = 0.0f, duration_ = 0.0f;
};
