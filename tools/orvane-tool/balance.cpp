// "balance": flight and progression figures from the shipped tables and the real flight physics,
// flown without drawing.
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "Command.h"
#include "Flight/FlightBalance.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

namespace {

// Measures game balance by running the flight code and printing two reports: heights per rocket,
// stage count and tapping mix, then a model player's path from planet to planet. balance() parses
// the options, points the shared FileUtils at the resource root and a scratch folder, fixes the
// random seed and clock, and only then calls flight_balance, so that order must hold. group() is
// declared ahead because balance() needs it for usage errors while its own lambda calls balance().
const CommandGroup& group();

// The calling thread's CPU time: what the flights cost on one core, whatever else the machine runs.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A negative time means the event never happened and prints as "-". Fractions are dropped and the
// unit switches at one hour: 125 gives "2m05s", 7325 gives "2h02m".
std::string clock(double seconds) {
    if (seconds < 0) return "-";
    const auto s = static_cast<long long>(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lldh%02lldm", s / 3600, s / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
    return text;
}

int balance(const std::vector<std::string>& args) {
    int seeds = 3;
    flight_balance::PlayerOptions player;
    bool heightsOnly = false;
    std::string root = defaultResourceRoot();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Reads the number after the current option and advances the loop's own i, so the value
        // isn't taken for an option or ROOT on the next pass. The whole word must parse, so "3x"
        // is refused, and NaN fails the range comparisons.
        auto value = [&](double& out, double lo, double hi) {
            if (i + 1 >= args.size()) return false;
            char* end = nullptr;
            out = std::strtod(args[++i].c_str(), &end);
            return end && !*end && out >= lo && out <= hi;
        };
        double v = 0;
        if (a == "--seeds") {
            if (!value(v, 1, 99)) return usageError(group(), "--seeds wants a whole number 1..99");
            seeds = static_cast<int>(v);
        } else if (a == "--share") {
            if (!value(v, 0.0, 1.0)) return usageError(group(), "--share wants a number 0..1");
            player.share = v;
        } else if (a == "--hours") {
            if (!value(v, 0.01, 10000)) return usageError(group(), "--hours wants a number of hours");
            player.maxSeconds = v * 3600.0;
        } else if (a == "--heights-only") {
            heightsOnly = true;
        } else if (!a.empty() && a[0] != '-') {
            root = a;
        } else {
            return usageError(group(), "unknown balance option " + a);
        }
    }
    player.seeds = seeds;
    // Paths are joined by plain concatenation, so "res" must become "res/" before
    // "Data/Static/Pool" is added.
    if (!root.empty() && root.back() != '/') root += '/';
    auto* fu = e2d::FileUtils::getInstance();
    if (!fu->isDirectoryExist(root + "Data/Static/Pool")) return fail(root + ": no Data/Static/Pool folder");
    fu->setResourceRoot(root);
    // The model player's saves go to a folder of their own, removed afterwards.
    char pattern[] = "/tmp/orvane-balance-XXXXXX";
    // mkdtemp fills in the X's inside pattern and returns a pointer to it, so pattern has to be a
    // writable array that lives as long as scratch.
    const char* scratch = ::mkdtemp(pattern);
    if (!scratch) return fail("cannot make a scratch folder for the model player");
    fu->setWritablePath(std::string(scratch) + "/");
    // Replaces the time-based seed that main() sets before running a command, so the random
    // sequence starts from the same point on each run.
    e2d::Random::seed(1);
    // The cast comes before the multiplication because the product, 1.7e12, doesn't fit in 32
    // bits.
    e2d::Clock::setManual(int64_t(1700000000) * 1000, 0);

    // Wall time and CPU time are both taken around heights() alone; printing and the later
    // progression run stay out of the flight rate.
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = cpuSeconds();
    const auto& mixes = flight_balance::standardMixes();
    const auto rows = flight_balance::heights(mixes, seeds);
    const double heightSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double heightCpu = cpuSeconds() - cpuStarted;
    std::printf(
        "Heights reached (median of %d flights among the stones; the planet reached from home at that "
        "height)\n\n",
        seeds);
    std::printf("%-10s %6s", "rocket", "stages");
    for (const auto& mix : mixes)
        std::printf(" %8s %6s", (mix.name + " ").c_str(), "planet");
    std::printf("\n");
    // Groups the rows into one printed line per rocket and stage count, sorted by rocket id. The
    // cells point into rows, which must stay alive and unchanged while the table is used. Cells
    // keep the order heights() returned, so they match the header only if that order follows
    // mixes.
    std::map<std::pair<int32_t, int>, std::vector<const flight_balance::HeightRow*>> table;
    for (const auto& row : rows)
        table[{row.rocketId, row.stages}].push_back(&row);
    std::string last;
    for (const auto& [key, cells] : table) {
        // The rocket's key is printed only where it differs from the line above. Cells is never
        // empty here, since a key enters the map only together with its first row.
        std::printf("%-10s %6d", cells.front()->rocketKey == last ? "" : cells.front()->rocketKey.c_str(),
                    key.second);
        last = cells.front()->rocketKey;
        for (const auto* cell : cells)
            std::printf(" %8lld %6lld", static_cast<long long>(cell->height),
                        static_cast<long long>(cell->planet));
        std::printf("\n");
    }
    // Each row is the median of seeds flights, so 60 rows at 3 seeds count as 180 flights.
    const double flights = double(rows.size()) * seeds;
    std::printf(
        "\n%.0f flights flown in %.2f s (%.2f s of this thread's CPU): %.0f flights a second on one core\n",
        flights, heightSeconds, heightCpu, flights / heightCpu);
    // This path returns before the progression, so it has to remove the scratch folder itself.
    if (heightsOnly) {
        fu->removeDirectory(std::string(scratch) + "/");
        return kExitOk;
    }

    const flight_balance::Progress p = flight_balance::progression(player);
    std::printf("\nA player tapping every window at %.2f, from a fresh start (play time only)\n\n",
                player.share);
    std::printf("%5s %-10s %9s %9s %7s %12s  %s\n", "index", "planet", "reached", "colonised", "flights",
                "gold spent", "first reached with");
    for (const auto& m : p.planets) {
        std::printf("%5lld %-10s %9s %9s %7lld %12lld  %s\n", static_cast<long long>(m.index), m.key.c_str(),
                    clock(m.reachedSeconds).c_str(), clock(m.colonisedSeconds).c_str(),
                    static_cast<long long>(m.flights), static_cast<long long>(m.goldSpent), m.rocket.c_str());
        // The first planet not colonised is still printed, with "-" in that column, and ends the
        // list.
        if (m.colonisedSeconds < 0) break;
    }
    std::printf("\n%s after %s of play, %lld flights and %lld upgrades or launchers\n",
                p.finished ? "every planet colonised" : ("stuck: " + p.stuck).c_str(),
                clock(p.seconds).c_str(), static_cast<long long>(p.flights),
                static_cast<long long>(p.improvements));
    if (!p.state.empty()) std::printf("%s\n", p.state.c_str());
    fu->removeDirectory(std::string(scratch) + "/");
    // A model player that gets stuck makes the command fail, so a script can tell from the exit
    // code.
    return p.finished ? kExitOk : kExitFailed;
}

const CommandGroup& group() {
    // A function-local static is built on first use, so the registrar below can call group()
    // during static initialisation.
    static const CommandGroup g{
        "balance",
        {"balance [--seeds N] [--share S] [--hours H] [--heights-only] [ROOT]   heights per rocket, stages "
         "and "
         "tapping, and a model player's path through the planets (default: the packaged resources)"},
        [](const std::vector<std::string>& args, ToolContext&) { return balance(args); }};
    return g;
}

const CommandRegistrar registrar(group());

}  // namespace
