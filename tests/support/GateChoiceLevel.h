#pragma once
// A short level for bot and session tests: two free stacks, a raising gate on the left beside a
// lowering one, spikes in the middle, the merge table and the end platform, so there is a row of
// gates to choose between and a reason to steer.
inline constexpr const char* kGateChoiceLevel = R"({ "objects": [
  { "template": "Floor", "position": [0, 0, -8], "fields": { "TrackFloor": { "length": 40 } } },
  { "template": "FreeStack", "position": [1.2, 0.7, 4] },
  { "template": "StackGate", "position": [-1.1, 0, 9], "fields": { "StackGate": { "addLevelCount": 1 } } },
  { "template": "DecStackGate", "position": [1.1, 0, 9], "fields": { "DecStackGate": { "decLevelCount": 2 } } },
  { "template": "Obstacle", "position": [0, 0, 14] },
  { "template": "MergeTable", "position": [0, 0, 20] },
  { "template": "EndPlatform", "position": [0, 0, 32] }
] })";
