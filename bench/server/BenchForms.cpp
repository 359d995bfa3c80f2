// Prints COUNT valid tournament posts, one per line: "ID<TAB>POINTS<TAB>BODY".
// The same SEED gives the same ids, so a second run with POINTS=0 makes
// zero-point posts that read back each id's total.
#include <iostream>
#include <random>
#include <string>

#include "quorvel/protocol/TournamentForm.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: quorvel-bench-forms COUNT SEED [POINTS]\n";
        return 2;
    }
    const long count = std::stol(argv[1]);
    std::mt19937 idEngine(static_cast<unsigned>(std::stoul(argv[2])));
    std::mt19937 otherEngine(static_cast<unsigned>(std::stoul(argv[2])) ^ 0x5bd1e995u);
    const quorvel::protocol::RandomInt idRandom = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(idEngine);
    };
    const quorvel::protocol::RandomInt otherRandom = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(otherEngine);
    };
    for (long i = 0; i < count; ++i) {
        const std::string id = quorvel::protocol::MakeTournamentId(idRandom);
        const int points = argc == 4 ? std::stoi(argv[3]) : otherRandom(1, 5001);
        const std::string name = "Bench " + std::to_string(i);
        std::cout << id << '\t' << points << '\t'
                  << quorvel::protocol::BuildTournamentFormBody(
                         quorvel::protocol::MakeTournamentForm(id, points, name, otherRandom))
                  << '\n';
    }
    return 0;
}
