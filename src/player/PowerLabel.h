#pragma once
// The formation's power floating over its leader. It steps aside while the formation merges: the
// merge table's POWER counter starts from the same number and counts each merge onto it, and two
// numbers that disagree on the screen tell the player nothing. It also goes when the run is lost on
// the track (it would only float a "0"). It shows again with the next level.
#include "platform/Component.h"

class PowerLabel : public engine::Component {
public:
    /// Hides the label until the next level loads (a run lost on the track).
    void Hide() { Show(false); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void MergeAreaArrivalFunc();
    void LevelLoadedFunc();
    void Show(bool shown);
};
