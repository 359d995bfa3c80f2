/*
 * Builds the HTML privacy page from one fixed template held in the program. The template carries a
 * marker where the contact belongs; a call copies the template into a string of its own, escapes
 * the contact for HTML and puts it in place of the marker. No state is kept between calls and no
 * file is read, so the result depends on the contact alone. QuorvelServer asks for the page once,
 * in its constructor, and answers later requests from that copy.
 */
#include "PrivacyPolicy.h"

namespace quorvel::server {
namespace {

// Works in one pass over the input, so the ampersands it writes itself are not escaped again:
// a<b&c becomes a&lt;b&amp;c. Two replacement passes in the wrong order would turn &lt; into
// &amp;lt;. Bytes outside the five special characters are copied as they are, which leaves
// multi-byte UTF-8 text intact. Empty input gives an empty string.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Element text would do without the two quote cases; with them the result also fits
            // inside a quoted attribute value.
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// Changes text in place. The from argument must not be empty, because an empty pattern matches at
// every position and the loop would not end. Neither view may point into text, since replace can
// move or overwrite its buffer.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // pattern is not expanded again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The wording describes what the server does, for example names of 3 to 24 characters and at most
// four characters of an id in the log, so a change to such behaviour needs a change here too. The
// contact marker near the end must stay spelled exactly as in PrivacyPolicyPage, or it would be
// shown to the reader.
constexpr std::string_view kPage = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quorvel — Privacy Policy</title>
<style>
  body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; line-height: 1.6;
         color: #1f2430; background: #f6f4ef; margin: 0; }
  main { max-width: 44rem; margin: 0 auto; padding: 2rem 1.25rem 3rem; }
  h1 { font-size: 1.8rem; margin-bottom: 0.25rem; }
  h2 { font-size: 1.2rem; margin-top: 2rem; border-bottom: 1px solid #ddd6c8; padding-bottom: 0.25rem; }
  .updated { color: #6b6f7a; margin-top: 0; }
  table { border-collapse: collapse; width: 100%; margin: 1rem 0; }
  th, td { text-align: left; vertical-align: top; padding: 0.5rem; border-bottom: 1px solid #ddd6c8; }
  th { background: #ece7dc; }
  code { background: #ece7dc; padding: 0 0.25rem; border-radius: 3px; }
</style>
</head>
<body>
<main>
<h1>Quorvel — Privacy Policy</h1>
<p class="updated">This policy covers the Quorvel game and the game's own web server.</p>

<h2>In short</h2>
<p>Quorvel does not ask who you are. The only things our server keeps are what the weekly
tournament needs: a random tournament id that your copy of the game makes up, the tournament
name you choose, and your tournament points. Nothing else about you or your device is stored
on our server.</p>

<h2>What the tournament stores</h2>
<table>
<tr><th>Data</th><th>What it is</th><th>Why</th></tr>
<tr><td>Tournament id</td><td>20 random characters made by the game the first time you open the
tournament. It is not derived from your phone, your account or any hardware identifier.</td>
<td>To recognise your entries from one week to the next, so that your points add up and a prize
you won reaches you.</td></tr>
<tr><td>Tournament name</td><td>The name you type into the game (3 to 24 characters).</td>
<td>Shown in the ranking to every player of the tournament. Please do not use your real name
unless you want others to see it.</td></tr>
<tr><td>Points</td><td>Your best scores sent from the game, added up per weekly tournament,
and the prize coins won in a finished tournament.</td>
<td>To rank the players and to pay the prizes of the first three places.</td></tr>
</table>
<p>We also keep the time of your first and last tournament entry (the last to the hour), so
that old entries can be removed.</p>

<h2>What we do not collect</h2>
<ul>
<li>No e-mail address, phone number, real name, contacts, photos or location.</li>
<li>No device identifier: the tournament id is random and can be thrown away by clearing the
game's data.</li>
<li>No passwords: the game has no account of its own.</li>
</ul>

<h2>Server logs</h2>
<p>Like any web server, ours writes a short access log to keep the service running and to stop
abuse: the time, the network address the request came from, the page asked for, the result and
how long it took. The log never contains your full tournament id (at most its first four
characters) and never contains your name or points. Network addresses are also held in memory
for a few minutes to limit how often one address may send entries.</p>

<h2>Advertising and other services</h2>
<p>The game shows advertisements and may use the platform's game services (leaderboard),
analytics and push messages. These services are run by their providers under their own privacy
policies; our server only tells the game which advertising units to use and receives nothing
from those services.</p>

<h2>Who sees your data</h2>
<p>Your tournament name and points appear in the ranking that every player of the tournament
receives. The tournament id is never shown to other players. We do not sell or share the data
with anyone.</p>

<h2>How long we keep it</h2>
<p>Entries are kept while the tournament runs and for as long as needed to pay its prizes and
show past results; entries of players who have not taken part for a long time are deleted.
Backups of the server follow the same rule.</p>

<h2>Your choices</h2>
<ul>
<li>You can stop taking part at any time by not opening the tournament.</li>
<li>Clearing the game's data or reinstalling the game gives you a new tournament id; the old
one is then no longer linked to your copy of the game.</li>
<li>To have your entries deleted, write to us with your tournament name and the first four
characters of your tournament id, and we will remove them.</li>
</ul>

<h2>Children</h2>
<p>The game is suitable for all ages. Because the tournament asks for nothing but a chosen name,
we advise younger players not to use their real name.</p>

<h2>Security</h2>
<p>The server checks every entry it receives and stores it in a database on our own machine,
with backups. No system is perfectly secure, but we keep the data to the minimum described here
so that there is very little to lose.</p>

<h2>Changes and contact</h2>
<p>If this policy changes, the new version will be published on this page. Questions and
deletion requests: <strong>{{CONTACT}}</strong>.</p>
</main>
</body>
</html>
)HTML";

}  // namespace

std::string PrivacyPolicyPage(std::string_view contact) {
    std::string page(kPage);
    // Escaping comes before the insertion; done afterwards it would also escape the tags of the
    // page itself.
    ReplaceAll(page, "{{CONTACT}}", EscapeHtml(contact));
    return page;
}

}  // namespace quorvel::server
