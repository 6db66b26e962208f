// The saved-game text through the loader the game runs at start-up: parse, overwrite the authored
// values, range-check. Whatever the text, the result must hold sound values that write back as a
// text that reads again to the same values.
#include "content/AuthoredGameData.h"
#include "core/MyGameData.h"
#include "platform/Json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto save = MakeAuthoredGameData(2);
    std::vector<engine::JsonProblem> problems;
    engine::LoadFromJsonText(*save, text, problems);
    engine::FieldChecks checks;
    save->CheckFields(checks);

    const PlayerData& p = save->playerData;
    Require(std::isfinite(p.moneyVal) && p.moneyVal >= 0);
    Require(p.startSoliderLevel >= 0 && p.startSoliderLevel <= 15);
    Require(p.openCastCount >= 0 && p.diamontVal >= 0);
    // Every table covers what the game indexes: a tier, a chest count up to 8, each row asked for.
    const GeneralData& g = save->generalData;
    Require(g.powerValue.size() >= 15 && g.powerUIValue.size() >= 15 && g.endTargetCount.size() >= 9);
    for (int rows : g.endTargetCount)
        Require(rows >= 0 && static_cast<size_t>(rows) <= g.endTargetValue.size());
    Require(save->levelData.level >= 0 && save->levelData.totalLevel >= 1 && save->levelData.totalLevel <= 2);

    // Written and read back, the checked values come out the same and raise no problem.
    const std::string written = engine::ToJson(*save).dump();
    auto again = MakeAuthoredGameData(2);
    std::vector<engine::JsonProblem> second;
    Require(engine::LoadFromJsonText(*again, written, second));
    engine::FieldChecks recheck;
    again->CheckFields(recheck);
    Require(recheck.empty());
    Require(engine::ToJson(*again).dump() == written);
    return 0;
}
