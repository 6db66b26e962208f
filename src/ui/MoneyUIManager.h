#pragma once
// The pool of floating money labels: each payout takes the first idle label; when all are rising the
// payout shows no label (the money is paid all the same).
#include "platform/Component.h"
#include "platform/Ref.h"

#include <vector>

class MoneyGameUI;

class MoneyUIManager : public engine::Component {
public:
    std::vector<engine::Ref<MoneyGameUI>> moneys;

    void ShowMoneyAnimFunc(float val);
    /// Payouts heard so far in this process (for the state summary).
    int payoutCount() const { return payouts_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int payouts_ = 0;
};
