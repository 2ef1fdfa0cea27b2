#pragma once
// Sums everything the bank adds and subtracts while the driver runs, per currency, so a bot or
// a test can tell suns spent from suns earned even when both happen between two looks.
#include <map>
#include <string>

#include "engine/json.h"

#include "engine/event.h"
#include "engine/object.h"

namespace BankSpace {
class BankManager;
}

namespace Tillwright::Driver {

class BankLedger {
 public:
  // Follows the bank of the running game; call once a frame (the bank changes on a restart).
  void Follow();
  // {"added": {currency: amount...}, "subtracted": {...}} since the driver started.
  engine::Json ToJson() const;

 private:
  engine::Ref<BankSpace::BankManager> bank_;  // a new game's bank may reuse the address
  engine::SubscriptionBag subscriptions_;
  std::map<std::string, long long> added_, subtracted_;
};

}  // namespace Tillwright::Driver
