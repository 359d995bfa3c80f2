#pragma once
// The runner's commands of the start-up services (splash and leaderboard):
//   leader              {"signedIn", "signInSucceeds", "onlineBest", "reports": [{"score", "ok"}],
//                        "shown", "overlay"}: reports and screen openings since the last `leader`
//   leader-fail         the next sign-ins fail
//   leader-ok           the next sign-ins succeed (the default)
//   leader-best N|none  the player's online entry, as if reached on another device
//   leader-login        the start-up sign-in (Leader LogIn)
//   leader-show         what a leaderboard button does (report, open the screen, event)
//   leader-logout       signs out
//   adkeys              {"stored": ids or null, "storedText", "inUse": ids or null,
//                        "adNetwork": {"initialized", "appId"}}; ids read back in plain form
namespace Services {

struct Context;

void RegisterStartupCommands(Context& services);

}  // namespace Services
