#pragma once
// Ends a run that can no longer reach the merge table with a soldier. While the run is under way
// and the formation is empty, it looks ahead for a free stack the player could still pick up before
// the table; when there is none, the run is lost at once instead of rolling on over an empty track:
// the player stops (and the camera with it), the power label goes, and `lossPause` seconds later
// LevelMergeEnd is raised, as the table does for an empty formation, so the retry panel follows.
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class PowerLabel;
class TriggerResult;
class SoliderStack;
namespace engine {
class GameObject;
}

class WipeOutWatch : public engine::Component {
public:
    /// The player's roster, watched for emptiness.
    engine::Ref<TriggerResult> triggerResult;
    /// Hidden when the run is lost (it would only float a "0").
    engine::Ref<PowerLabel> powerLabel;
    /// Seconds of game time between the loss and LevelMergeEnd: long enough to see the last
    /// soldiers go, short enough that the retry panel is up within two seconds.
    float lossPause = 0.9f;

    /// Whether the current run has been lost on the track.
    bool lost() const { return lost_; }
    /// A free stack the player can still reach before the merge table, ahead of `playerZ`.
    static bool FreeStackAhead(const engine::GameObject& level, float playerZ, float tableZ,
                               std::vector<SoliderStack*>& scratch);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void LevelLoadedFunc();
    void Lose();

    bool lost_ = false;
    std::vector<SoliderStack*> scratch_;
};
