#pragma once
// Test tracks place only what their test is about, but a level is only played when it can end: it
// needs a floor, a merge table in the formation's way and an end platform. These entries, appended
// to a track's "objects", stand far beyond anything a test reaches.

/// A merge table and an end platform far down the track (after a comma, to follow other entries).
constexpr const char* kFarFinale = R"(, { "template": "MergeTable", "position": [0, 0, 900] },
    { "template": "EndPlatform", "position": [0, 0, 950] })";

/// The end platform alone, for tracks that place their own merge table.
constexpr const char* kFarEndPlatform = R"(, { "template": "EndPlatform", "position": [0, 0, 950] })";

/// The merge table alone, for tracks that place their own end platform.
constexpr const char* kFarMergeTable = R"(, { "template": "MergeTable", "position": [0, 0, 900] })";
