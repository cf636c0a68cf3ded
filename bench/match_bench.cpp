// The match service under load: many simulated players over one broker and
// one matchd on loopback, through sign-in, quick match and a race to 20 with
// every match in flight at once. Prints pairing and relay latency (median,
// p99) and matchd's CPU time per match.
//   bench_match [--clients N] [--find-ms MS]
#include "server/match/LocalMatchServer.h"
#include "server/match/MatchProtocol.h"
#include "server/match/Registration.h"

#include <mosquitto.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Player i belongs to worker i % kWorkers for the whole run, so a player's own fields and its
// relay list need no lock.
constexpr int kWorkers = 4;

// Milliseconds since the first call, which fixes the zero point; all time stamps compared in this
// program share it.
double sinceStart(Clock::time_point at) {
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double, std::milli>(at - start).count();
}
double nowMs() {
    return sinceStart(Clock::now());
}

// One match as both players see it, indexed by seat. sentAt holds when a seat sent each total, 1
// to kWinningTotal, with 0 for not sent yet. It is atomic because the two players may run on
// different workers.
struct Room {
    int seats[2] = {-1, -1};
    double quickAt[2] = {0, 0};
    double opponentAt[2] = {0, 0};
    std::atomic<double> sentAt[2][match::kWinningTotal + 1];
};

// The main thread opens each phase by setting a flag, and the workers answer through the counters
// it waits on. pairingAt and arrivalMs are plain doubles, so they must be written before pairing
// is set. roomsMutex guards the map and the seats and times in each room.
struct Shared {
    std::atomic<int> welcomed{0};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<bool> pairing{false};
    std::atomic<bool> racing{false};
    std::atomic<bool> stop{false};
    double findMs = 150;
    double pairingAt = 0;
    double arrivalMs = 1;
    std::mutex roomsMutex;
    std::map<std::string, std::unique_ptr<Room>> rooms;
};

// Set up by the main thread, then used by one worker alone. nextFindAt at 0 means the first find
// has not been scheduled, and seat stays -1 until an opponent is announced.
struct Player {
    int index = 0;
    mosquitto* client = nullptr;
    std::string id, secret, session, room;
    int seat = -1;
    Room* roomData = nullptr;
    bool welcomed = false, quickSent = false, started = false, done = false;
    int total = 0;
    double nextFindAt = 0;
    double quickAt = 0;
    Shared* shared = nullptr;
    std::vector<double>* relays = nullptr;
};

// Sent at QoS 1 and not retained. Writing at once keeps a message from waiting for the worker's
// next pass, which would add to the measured latency.
void publish(Player& player, const match::Message& message) {
    std::string topic = match::upTopic(player.id);
    std::string payload = match::encode(message);
    mosquitto_publish(player.client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                      false);
    mosquitto_loop_write(player.client, 1);
}

match::Message make(const char* op, const std::string& room = {}, int total = 0) {
    match::Message message;
    message.op = op;
    message.room = room;
    message.total = total;
    return message;
}

// Whichever player asks first creates the room. The map holds pointers, so a Room keeps its
// address while others are added. The lock is taken here and is not recursive, so a caller must
// not hold it already.
Room* roomOf(Shared& shared, const std::string& id) {
    std::lock_guard<std::mutex> lock(shared.roomsMutex);
    std::unique_ptr<Room>& room = shared.rooms[id];
    if (!room)
        room = std::make_unique<Room>();
    return room.get();
}

// Runs inside mosquitto_loop_read on the worker that owns the player, and moves that player from
// welcome through room, opponent and start to the scores.
void onMessage(mosquitto*, void* self, const mosquitto_message* raw) {
    auto& player = *static_cast<Player*>(self);
    // matchd's beat: every player here sits in a room and hears it, as the desktop host does.
    if (raw->topic && std::string(raw->topic).rfind(match::kHeartbeatPrefix, 0) == 0)
        return;
    // Stamped before decoding, so parsing time does not count as latency.
    double at = nowMs();
    std::optional<match::Message> message =
        match::decode(std::string(static_cast<const char*>(raw->payload), static_cast<std::size_t>(raw->payloadlen)));
    if (!message)
        return;
    Shared& shared = *player.shared;
    if (message->op == "welcome") {
        player.welcomed = true;
        ++shared.welcomed;
    } else if (message->op == "room") {
        // Kept for later: the opponent step looks up its room by this name and not by its own
        // message.
        player.room = message->room;
    } else if (message->op == "opponent") {
        Room* room = roomOf(shared, player.room);
        std::lock_guard<std::mutex> lock(shared.roomsMutex);
        // The first player to get here takes seat 0 and the other seat 1; a repeated message gives
        // a player the same seat again.
        player.seat = room->seats[0] < 0 || room->seats[0] == player.index ? 0 : 1;
        room->seats[player.seat] = player.index;
        room->quickAt[player.seat] = player.quickAt;
        room->opponentAt[player.seat] = at;
        // Set before "ready" goes out, since scoring uses this pointer as soon as the match has
        // started.
        player.roomData = room;
        publish(player, make("ready", player.room));
    } else if (message->op == "start") {
        player.started = true;
        ++shared.started;
    } else if (message->op == "score" && player.roomData) {
        // The total is the opponent's, so its send time is under the other seat: seat 0 hearing 7
        // reads sentAt[1][7]. A zero there gives no sample.
        double sent = player.roomData->sentAt[1 - player.seat][message->total].load();
        if (sent > 0)
            player.relays->push_back(at - sent);
        // The losing side finishes here, on hearing the winning total; the winner counts itself in
        // drive(). The done flag keeps each player to one count.
        if (message->total == match::kWinningTotal && !player.done) {
            player.done = true;
            ++shared.finished;
        }
    }
}

// Sends what is due for one player: quick once pairing opens, then a find every
// findMs (the second seat a little slower, so the first one wins).
void drive(Player& player, double now) {
    Shared& shared = *player.shared;
    // Arrivals spread over one second, as players pressing Multi at random moments would be.
    if (player.welcomed && !player.quickSent && shared.pairing &&
        now >= shared.pairingAt + player.index * shared.arrivalMs) {
        player.quickSent = true;
        player.quickAt = now;
        publish(player, make("quick"));
    }
    if (!player.started || !shared.racing || player.done || now < player.nextFindAt)
        return;
    // The first pass just sets a date, staggered by index so that finds do not come in step: at
    // 150 ms, seat 1 with index 3 waits 150 * 1.25 * 1.3 = 243.75 ms.
    if (player.nextFindAt == 0) {
        player.nextFindAt = now + shared.findMs * (player.seat == 0 ? 1.0 : 1.25) * (1 + (player.index % 7) / 10.0);
        return;
    }
    ++player.total;
    // Stored before publishing, or a quick relay could reach the opponent's worker before the time
    // stamp is there.
    player.roomData->sentAt[player.seat][player.total].store(nowMs());
    publish(player, make("score", player.room, player.total));
    // Counted from now and not from the missed date, so a late pass shifts the pace instead of
    // causing a burst of finds.
    player.nextFindAt = now + shared.findMs * (player.seat == 0 ? 1.0 : 1.25);
    if (player.total == match::kWinningTotal) {
        player.done = true;
        ++shared.finished;
    }
}

// One thread does all reading, sending and upkeep for its players until stop is set, so their
// clients are not shared between threads while it runs.
void work(std::vector<Player*> players, Shared& shared) {
    int poll = epoll_create1(0);
    for (Player* player : players) {
        epoll_event event{};
        event.events = EPOLLIN;
        // Leads from a ready socket straight back to its player.
        event.data.ptr = player;
        epoll_ctl(poll, EPOLL_CTL_ADD, mosquitto_socket(player->client), &event);
    }
    epoll_event ready[256];
    double lastMisc = 0;
    while (!shared.stop) {
        // The 2 ms limit lets drive() run on time when no traffic arrives. Polling is
        // level-triggered, so sockets beyond the 256 slots are reported on a later pass.
        int count = epoll_wait(poll, ready, 256, 2);
        for (int i = 0; i < count; ++i)
            mosquitto_loop_read(static_cast<Player*>(ready[i].data.ptr)->client, 8);
        double now = nowMs();
        // Twice a second is ample for the library's keepalive work, as the connections use a 30
        // second interval.
        bool misc = now - lastMisc > 500;
        for (Player* player : players) {
            drive(*player, now);
            // The poll set watches for input alone, so output that did not fit the socket earlier
            // has to be pushed from here.
            if (mosquitto_want_write(player->client))
                mosquitto_loop_write(player->client, 8);
            if (misc)
                mosquitto_loop_misc(player->client);
        }
        if (misc)
            lastMisc = now;
    }
    close(poll);
}

// Takes a copy because it sorts. The index is fraction * size, cut to a whole number and held to
// the last element: the median of 5 values is index 2, of 4 values also index 2. An empty list
// gives 0.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t at =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
    return values[at];
}

// utime + stime of a process, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or brackets, so splitting starts
    // after the last ")", where field 3 begins.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atof(field.c_str());
    // Ticks become seconds through the system's clock rate: 250 ticks at 100 per second are 2.5 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Checks every 10 ms until the target or the time limit is reached. The closing read still accepts
// a count that arrived at the last moment.
bool waitFor(const std::atomic<int>& counter, int target, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (counter < target && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter >= target;
}

} // namespace

const char* const kUsage = "usage: bench_match [--clients N] [--find-ms MS]\n"
                           "  --clients N   simulated players, an even number (default 1000)\n"
                           "  --find-ms MS  each player finds a difference this often (default 150)\n";

// Every player's login, issued by matchd through the registration listener, many at once.
bool registerPlayers(int port, std::vector<Player>& players) {
    constexpr std::size_t kRegistrars = 64;
    // Threads claim players by raising this counter, so each element is written by one thread and
    // needs no lock.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> registrars;
    for (std::size_t r = 0; r < kRegistrars; ++r) {
        registrars.emplace_back([&] {
            match::RegistrationOptions options;
            options.port = match::registrationPort(port);
            options.seconds = 30;
            for (std::size_t i = next++; i < players.size() && !failed; i = next++) {
                std::string error;
                std::optional<match::Credentials> issued = match::registerPlayer(options, error).credentials;
                if (!issued) {
                    std::fprintf(stderr, "bench_match: player %zu not registered: %s\n", i, error.c_str());
                    // Stops the other threads before their next registration; those already under
                    // way run to their end.
                    failed = true;
                    return;
                }
                players[i].id = issued->id;
                players[i].secret = issued->secret;
            }
        });
    }
    // The threads use this function's locals by reference, so they must all end before it returns.
    for (std::thread& registrar : registrars)
        registrar.join();
    return !failed;
}

// Runs the phases in order: registration, sign-in, pairing, race, report. Returns 0 when every
// player finished, 1 on a failure or stall and 2 for bad options.
int main(int argc, char** argv) {
    int clients = 1000;
    Shared shared;
    for (int i = 1; i < argc; i += 2) {
        std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc || (name != "--clients" && name != "--find-ms")) {
            std::fprintf(stderr, "bench_match: bad option %s\n%s", name.c_str(), kUsage);
            return 2;
        }
        // Players come in pairs, so the number is rounded down to even and is at least 2: 7
        // becomes 6, and text that is no number becomes 2.
        if (name == "--clients")
            clients = std::max(2, std::atoi(argv[i + 1]) / 2 * 2);
        else
            shared.findMs = std::max(1.0, std::atof(argv[i + 1]));
    }
    // One socket per player here and in the broker.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit to the hard one, before the server starts, because child processes
    // inherit it. The check below keeps 64 spare: 1000 clients need 1064.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < static_cast<rlim_t>(clients) + 64) {
        std::fprintf(stderr, "bench_match: only %lu file descriptors for %d clients\n",
                     static_cast<unsigned long>(files.rlim_cur), clients);
        return 1;
    }

    std::string matchd = std::string(DIFFARO_BINARY_DIR) + "/server/match/diffaro-matchd";
    if (const char* given = std::getenv("DIFFARO_MATCHD"))
        matchd = given;
    match::LocalMatchServer server;
    match::LocalMatchServer::Options options;
    options.matchdPath = matchd;
    // Every referee check runs; the pace fits a simulated player who finds every --find-ms.
    char findSeconds[32];
    // Six tenths of the find interval, in seconds: the default 150 ms gives "findSeconds=0.09".
    std::snprintf(findSeconds, sizeof findSeconds, "findSeconds=%g", shared.findMs / 1000 * 0.6);
    options.matchdArgs = {"--limit", findSeconds,
                          "--limit", "pictureSeconds=0",
                          "--limit", "registerBurst=100000",
                          "--limit", "registersPerSecond=100000"};
    std::string error;
    if (!server.start(options, error)) {
        std::fprintf(stderr, "bench_match: %s\n", error.c_str());
        return 1;
    }

    mosquitto_lib_init();
    // Sized once and never grown, because the clients and workers keep pointers to its elements.
    std::vector<Player> players(static_cast<std::size_t>(clients));
    auto registering = Clock::now();
    if (!registerPlayers(server.port(), players))
        return 1;
    std::printf("registration: %d players in %.1f s (64 at a time)\n", clients,
                std::chrono::duration<double>(Clock::now() - registering).count());
    // A baseline that keeps the cost of registration out of the sign-in figure.
    double cpuAfterRegistration = cpuSeconds(server.matchdPid());
    std::vector<std::vector<double>> relays(kWorkers);
    for (int i = 0; i < clients; ++i) {
        Player& player = players[static_cast<std::size_t>(i)];
        player.index = i;
        player.session = match::randomHex(64);
        player.shared = &shared;
        // Must use the same split as the worker lists below, or two threads would append to one
        // vector.
        player.relays = &relays[static_cast<std::size_t>(i % kWorkers)];
        std::string offered = std::string(match::kOfferedIdPrefix) + match::randomHex(128);
        // The last argument comes back to onMessage as its self pointer.
        player.client = mosquitto_new(offered.c_str(), true, &player);
        mosquitto_username_pw_set(player.client, player.id.c_str(), player.secret.c_str());
        mosquitto_message_callback_set(player.client, onMessage);
        // Without this, small packets could be held back to be merged, and that wait would show up
        // as relay latency.
        mosquitto_int_option(player.client, MOSQ_OPT_TCP_NODELAY, 1);
        if (mosquitto_connect(player.client, "127.0.0.1", server.port(), 30) != MOSQ_ERR_SUCCESS) {
            std::fprintf(stderr, "bench_match: client %d cannot connect\n", i);
            return 1;
        }
        std::string down = match::downTopic(player.id);
        // Subscribed before "hello" is sent, so that the welcome has a subscription to arrive on.
        mosquitto_subscribe(player.client, nullptr, down.c_str(), 1);
        std::string beats = match::heartbeatTopic(player.id);
        mosquitto_subscribe(player.client, nullptr, beats.c_str(), 0);
        match::Message hello = make("hello");
        hello.version = match::kProtocolVersion;
        hello.session = player.session;
        hello.name = "Bench " + std::to_string(i);
        hello.nation = "us";
        publish(player, hello);
    }
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        std::vector<Player*> mine;
        // Every fourth player from w on: worker 1 gets 1, 5, 9 and so forth.
        for (int i = w; i < clients; i += kWorkers)
            mine.push_back(&players[static_cast<std::size_t>(i)]);
        workers.emplace_back(work, mine, std::ref(shared));
    }
    int matches = clients / 2;
    bool ok = waitFor(shared.welcomed, clients, 30);
    double cpuAfterSignIn = cpuSeconds(server.matchdPid());
    if (ok) {
        shared.pairingAt = nowMs();
        // Spreads the arrivals over one second whatever the number: 1 ms apart for 1000 clients, 5
        // ms for 200.
        shared.arrivalMs = 1000.0 / clients;
        shared.pairing = true;
        ok = waitFor(shared.started, clients, 60);
    }
    if (ok) {
        // Opened after every player has started, so that all matches race together. A phase that
        // timed out skips the later ones, but the report and clean-up still run.
        shared.racing = true;
        ok = waitFor(shared.finished, clients, 120);
    }
    // Read before the server stops, as the figures vanish from /proc with the process.
    double cpuAtEnd = cpuSeconds(server.matchdPid());
    shared.stop = true;
    // Once the workers have ended, rooms and relay lists can be read without the lock.
    for (std::thread& worker : workers)
        worker.join();
    if (!ok)
        std::fprintf(stderr, "bench_match: stalled (%d welcomed, %d started, %d finished of %d)\n",
                     shared.welcomed.load(), shared.started.load(), shared.finished.load(), clients);

    std::vector<double> pairing, relay;
    // Timed from the later "quick" to the later announcement: quicks at 100 and 130, told at 134
    // and 135, give 5 ms. Rooms with an empty seat are left out.
    for (const auto& [id, room] : shared.rooms)
        if (room->seats[0] >= 0 && room->seats[1] >= 0)
            pairing.push_back(std::max(room->opponentAt[0], room->opponentAt[1]) -
                              std::max(room->quickAt[0], room->quickAt[1]));
    for (const std::vector<double>& part : relays)
        relay.insert(relay.end(), part.begin(), part.end());
    std::printf("match bench: %d clients, %d matches racing at once, a find every %.0f ms per player\n", clients,
                matches, shared.findMs);
    std::printf("pairing latency (second quick to both told, %d quicks/s): median %.2f ms, p99 %.2f ms (%zu rooms)\n",
                clients, percentile(pairing, 0.5), percentile(pairing, 0.99), pairing.size());
    std::printf("relay latency (total sent to opponent told):  median %.2f ms, p99 %.2f ms (%zu totals)\n",
                percentile(relay, 0.5), percentile(relay, 0.99), relay.size());
    // The match figure covers pairing as well as the race: 1.5 s over 500 matches prints as 3.00
    // ms each.
    std::printf("matchd CPU: %.2f s signing in %d players, %.2f s for the matches: %.2f ms per match\n",
                cpuAfterSignIn - cpuAfterRegistration, clients, cpuAtEnd - cpuAfterSignIn,
                1000 * (cpuAtEnd - cpuAfterSignIn) / matches);
    std::printf("target p99 relay < 20 ms with %d matches in flight: %s\n", matches,
                percentile(relay, 0.99) < 20 ? "met" : "missed");
    // Comes after the join, since a worker still running would use the destroyed clients.
    for (Player& player : players)
        mosquitto_destroy(player.client);
    mosquitto_lib_cleanup();
    server.stop();
    // The latency target is just printed; the exit code depends on whether the phases completed.
    return ok ? 0 : 1;
}
