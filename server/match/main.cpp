// diffaro-matchd: the match service for online Multi. --write-config makes a
// broker configuration in a run directory; otherwise it serves on the broker
// until SIGINT or SIGTERM.
#include "server/match/BrokerConfig.h"
#include "server/match/ClusterAccounts.h"
#include "server/match/MatchDaemon.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Set by the signal handler and handed to the daemon's run() as its stop flag. It is an atomic at
// namespace scope because a handler takes no argument of ours and may interrupt any thread.
std::atomic<bool> g_stop{false};

// Does nothing but store the flag: printing, allocating or locking is not allowed in a signal
// handler, so the shutdown work is left to run().
void onSignal(int) {
    g_stop = true;
}

// Goes to stdout for --help and to stderr after a refused option or when no mode is chosen. The
// option chain in main() is separate, so a new option has to be added in both places.
const char* const kUsage =
    "usage: diffaro-matchd --write-config RUN_DIR [--listen ADDR:PORT] [--tls ADDR:PORT [--tls-name NAME]...]\n"
    "       diffaro-matchd --write-cluster-auth RUN_DIR\n"
    "       diffaro-matchd --run-dir RUN_DIR [--broker HOST:PORT] [--stats SECONDS] [--limit NAME=VALUE]... "
    "[--cluster]\n"
    "  --write-config DIR  write mosquitto.conf, acl, passwd and a fresh matchd.secret into DIR\n"
    "  --write-cluster-auth DIR  write a fresh matchd.secret and the NATS users (auth.conf) into DIR\n"
    "  --listen ADDR:PORT  the broker's listener (default 127.0.0.1:1883; registration on PORT + 1)\n"
    "  --tls ADDR:PORT     a TLS listener too (registration on PORT + 1), its certificate made once\n"
    "                      in RUN_DIR/tls.crt for localhost, 127.0.0.1 and each --tls-name\n"
    "  --tls-name NAME     a host name or address clients reach the TLS listener by\n"
    "  --run-dir DIR       where matchd.secret is (written by --write-config)\n"
    "  --broker HOST:PORT  the broker to serve on (default 127.0.0.1:1883); a comma-separated list of\n"
    "                      a cluster's nodes: matchd moves to the next when it loses one\n"
    "  --stats SECONDS     a metrics line this often (default 60, 0 never)\n"
    "  --limit NAME=VALUE  one of the referee's limits (seconds, counts), e.g. openSeconds=300;\n"
    "                      the names are those of server/match/README.md\n"
    "  --cluster           the broker is a NATS cluster's MQTT listener (scripts/match-cluster):\n"
    "                      MQTT 3.1.1, presence from the wills, logins made by the cluster\n"
    "  --version           print the version and exit\n";

// The referee's limits an operator (or a test) may change, by name.
bool setLimit(match::Referee::Limits& limits, const std::string& text) {
    // Ties an option's name to a member of Limits through a member pointer, so one loop can set
    // any of them. The pointer type admits double fields only.
    struct Named {
        const char* name;
        double match::Referee::Limits::*field;
    };
    // A limit without a row here cannot be set from the command line: its name falls through the
    // loop below and is refused.
    static const Named kNamed[] = {
        {"burst", &match::Referee::Limits::burst},
        {"perSecond", &match::Referee::Limits::perSecond},
        {"banSeconds", &match::Referee::Limits::banSeconds},
        {"readySeconds", &match::Referee::Limits::readySeconds},
        {"forgetSeconds", &match::Referee::Limits::forgetSeconds},
        {"openSeconds", &match::Referee::Limits::openSeconds},
        {"findSeconds", &match::Referee::Limits::findSeconds},
        {"findBurst", &match::Referee::Limits::findBurst},
        {"pictureSeconds", &match::Referee::Limits::pictureSeconds},
        {"matchSeconds", &match::Referee::Limits::matchSeconds},
        {"inviteBurst", &match::Referee::Limits::inviteBurst},
        {"invitesPerMinute", &match::Referee::Limits::invitesPerMinute},
        {"invitedBurst", &match::Referee::Limits::invitedBurst},
        {"invitedPerMinute", &match::Referee::Limits::invitedPerMinute},
        {"registerBurst", &match::Referee::Limits::registerBurst},
        {"registersPerSecond", &match::Referee::Limits::registersPerSecond},
        {"reloadSeconds", &match::Referee::Limits::reloadSeconds},
    };
    // Splits at the first '=': openSeconds=300 gives the name openSeconds and the number 300. In
    // a=1=2 the number is 1=2, which strtod leaves half read, so it is refused.
    std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    std::string name = text.substr(0, equals);
    std::string number = text.substr(equals + 1);
    char* end = nullptr;
    double value = std::strtod(number.c_str(), &end);
    // An empty number needs its own test, since strtod stops at once on the terminator and *end
    // alone would look like a full read. !(value >= 0) also refuses NaN, which value < 0 would let
    // through, and the upper bound refuses infinity. Zero and 1e6 themselves pass.
    if (number.empty() || *end != '\0' || !(value >= 0) || value > 1e6)
        return false;
    // limits is written only here, after the number has passed, so a refused option leaves it as
    // it was. When a limit is given twice, the later one stands.
    for (const Named& named : kNamed) {
        if (name == named.name) {
            limits.*named.field = value;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // An empty directory means its mode was not asked for; the modes are chosen by that below. The
    // two addresses have defaults, while an empty tls means no TLS listener.
    std::string writeDir, clusterDir, runDir, listen = "127.0.0.1:1883", broker = "127.0.0.1:1883", tls;
    std::vector<std::string> tlsNames;
    double stats = 60;
    bool cluster = false;
    match::Referee::Limits limits;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Fetches the option's value and moves i onto it, so the loop's ++i then goes on to the
        // next option. With nothing left it returns false and leaves i on the option itself.
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        // Holds values that must pass a check before they count. The && chains below stop at the
        // first failure, so --tls-name stores a name only when it is not empty and has no comma,
        // slash, space or newline; it may be repeated.
        std::string text;
        bool ok = true;
        if (args[i] == "--write-config")
            ok = value(writeDir);
        else if (args[i] == "--write-cluster-auth")
            ok = value(clusterDir);
        else if (args[i] == "--listen")
            ok = value(listen);
        else if (args[i] == "--tls")
            ok = value(tls);
        else if (args[i] == "--tls-name")
            ok = value(text) && !text.empty() && text.find_first_of(",/ \n") == std::string::npos &&
                 (tlsNames.push_back(text), true);
        else if (args[i] == "--run-dir")
            ok = value(runDir);
        else if (args[i] == "--broker")
            ok = value(broker);
        else if (args[i] == "--stats")
            ok = value(text) && (stats = std::atof(text.c_str())) >= 0;
        else if (args[i] == "--limit")
            ok = value(text) && setLimit(limits, text);
        else if (args[i] == "--cluster")
            cluster = true;
        else if (args[i] == "--version") {
            // Answers at once: options after this one are not looked at, but a bad one before it
            // has already ended the program.
            std::cout << "diffaro-matchd " << DIFFARO_VERSION << "\n";
            return 0;
        } else if (args[i] == "--help") {
            std::cout << kUsage;
            return 0;
        } else
            ok = false;
        if (!ok) {
            // args[i] is the option when it is unknown or lacks a value, but the value when that
            // was refused, because value() has moved i: --limit foo=1 reports foo=1.
            std::cerr << "diffaro-matchd: bad option " << args[i] << "\n" << kUsage;
            return 2;
        }
    }

    // The modes are tried in a fixed order, and the first one given wins: --write-config, then
    // --write-cluster-auth, then serving. Exit codes are shared too: 2 for bad usage, 1 when the
    // work itself failed.
    if (!writeDir.empty()) {
        match::BrokerConfig config;
        config.runDir = writeDir;
        if (!match::parseHostPort(listen, config.address, config.port)) {
            std::cerr << "diffaro-matchd: --listen needs ADDR:PORT, not " << listen << "\n";
            return 2;
        }
        // Parsed only when --tls was given, since an empty string here stands for no TLS listener
        // and not for a bad address.
        if (!tls.empty() && !match::parseHostPort(tls, config.tlsAddress, config.tlsPort)) {
            std::cerr << "diffaro-matchd: --tls needs ADDR:PORT, not " << tls << "\n";
            return 2;
        }
        config.tlsNames = tlsNames;
        std::string error;
        if (!match::writeBrokerConfig(config, error)) {
            std::cerr << "diffaro-matchd: " << error << "\n";
            return 1;
        }
        // The path is all that goes to stdout, errors going to stderr, so a script can capture it
        // and start the broker with it.
        std::cout << config.configPath() << "\n";
        return 0;
    }
    if (!clusterDir.empty()) {
        std::string error;
        if (!match::ClusterAccounts::writeAuth(clusterDir, error)) {
            std::cerr << "diffaro-matchd: " << error << "\n";
            return 1;
        }
        return 0;
    }
    if (runDir.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    match::MatchDaemon::Options options;
    // A cluster's nodes, comma-separated: matchd moves to the next when it loses one.
    for (std::size_t begin = 0; begin <= broker.size();) {
        // find() gives npos after the last comma; min() turns that into the end of the string. For
        // a:1,b:2 (7 characters) the passes cover 0 to 3 and 4 to 7, then begin becomes 8 and the
        // loop ends. The <= in the loop hands an empty entry after a trailing comma to
        // parseHostPort too, instead of dropping it.
        std::size_t comma = std::min(broker.find(',', begin), broker.size());
        std::string one = broker.substr(begin, comma - begin);
        std::string host;
        int port = 0;
        if (!match::parseHostPort(one, host, port)) {
            std::cerr << "diffaro-matchd: --broker needs HOST:PORT[,HOST:PORT...], not " << broker << "\n";
            return 2;
        }
        // begin is 0 on the first pass only, so the first node becomes the main broker and the
        // others keep their order in the list.
        if (begin == 0) {
            options.host = host;
            options.port = port;
        } else {
            options.otherBrokers.emplace_back(host, port);
        }
        begin = comma + 1;
    }
    std::string error;
    // An empty secret is the sign of failure, with the reason in error; matchd then ends before it
    // has tried any broker.
    options.secret = match::readSecret(runDir + "/matchd.secret", error);
    if (options.secret.empty()) {
        std::cerr << "diffaro-matchd: " << error << "\n";
        return 1;
    }
    options.statsSeconds = stats;
    options.limits = limits;
    options.runDir = runDir;
    options.cluster = cluster;
    // Installed only now, so while options and files are handled a Ctrl-C still ends the program
    // in the default way.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a connection the broker has closed could kill the process; ignored,
    // the write fails with an error the code can handle.
    std::signal(SIGPIPE, SIG_IGN);
    return match::MatchDaemon(options).run(g_stop);
}
