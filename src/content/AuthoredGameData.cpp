#include "content/AuthoredGameData.h"

std::shared_ptr<MyGameData> MakeAuthoredGameData(int totalLevel) {
    auto data = std::make_shared<MyGameData>();
    data->name = "GameData";
    data->levelData.totalLevel = totalLevel;
    GeneralData& g = data->generalData;
    // Projectile damage per tier: each tier hits about 1.4 times as hard as the one below it.
    g.powerValue = {1, 2, 3, 4, 6, 8, 11, 15, 21, 29, 40, 56, 78, 110, 150};
    // Shown power per stack: doubles with every tier, because two stacks of a tier merge into one of
    // the next, so merging never shows a drop in power.
    g.powerUIValue = {10, 20, 40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20480, 40960, 81920, 163840};
    g.powerMergeLevel = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
    // Rows of end targets by chests opened (capped at 8): the platform grows as the player progresses,
    // slowly, so that a level with a long platform still ends within a minute.
    g.endTargetCount = {3, 4, 4, 5, 5, 6, 6, 7, 8};
    // Hit points of each target by row: every row is worth more than the one before, and the last
    // rows take an attacker of a high tier with its rate and range upgraded.
    g.endTargetValue = {10, 30, 80, 180, 360, 640, 1000, 1500, 2100, 2800, 3600, 4500};
    data->shippedLevels = totalLevel;
    data->shippedTables = g;
    return data;
}
