#pragma once
// The runner's commands of the services layer:
//   ad OUTCOME          what the next rewarded video does: earn, load-fail, show-fail, close
//   push KEY=VALUE ...  delivers a push message with that data map
//   events              {"events": [names]} analytics events since the last `events`
//   sounds              {"sounds": [{channel, clip, pitch, volume, muted}]} since the last `sounds`
namespace Services {

struct Context;

// The commands reach the stand-ins of `services`, which outlive the registration.
void RegisterServiceCommands(Context& services);

}  // namespace Services
