// Every check logs one line naming the client and what was wrong, and drops
// only that message: nothing a client sends reaches a room it does not sit in.
#include "server/match/Referee.h"

#include <algorithm>
#include <cstdio>

namespace match {

namespace {

// A list longer than a client reads is cut from its end rather than lost whole.
void fitList(Message& list) {
    // The size that counts is the encoded payload's, so the list is encoded again after each
    // removal. An empty list ends the loop even if the rest of the message were still too long.
    while (!list.entries.empty() && encode(list).size() > kMaxDownPayloadBytes)
        list.entries.pop_back();
}

Message make(const char* op, const std::string& room = {}) {
    Message message;
    message.op = op;
    message.room = room;
    return message;
}

// Log lines show a prefix of the id: enough to follow one client, not enough to act as it.
std::string shortId(const std::string& clientId) {
    return clientId.substr(0, 8);
}

} // namespace

Referee::Referee() : Referee(Limits{}, nullptr) {}

// A null sink falls back to stderr here, so m_log can be called elsewhere without a check. The
// default constructor takes this path.
Referee::Referee(Limits limits, LogSink log) : m_limits(limits), m_log(std::move(log)) {
    if (!m_log)
        m_log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

// Counted afresh from the maps on each call. Paired and Ended rooms appear only in rooms, so
// playing and waiting need not add up to it. dropped sums all the reasons, including the "banned"
// and "flood" counts that admit makes without drop.
Referee::Stats Referee::stats() const {
    Stats stats;
    for (const auto& [id, player] : m_players)
        stats.present += player.present ? 1 : 0;
    stats.rooms = m_rooms.size();
    for (const auto& [id, room] : m_rooms) {
        stats.playing += room.state == RoomState::Playing ? 1 : 0;
        stats.waiting += room.state == RoomState::Open ? 1 : 0;
    }
    for (const auto& [reason, count] : m_refused)
        stats.dropped += count;
    stats.refused = m_refused;
    stats.matchesStarted = m_matchesStarted;
    return stats;
}

void Referee::drop(const std::string& clientId, const std::string& reason, const std::string& why) {
    ++m_refused[reason];
    m_log("MATCHD: dropped from " + shortId(clientId) + ": " + why);
}

// Tells the client, while drop only counts and logs; handlers that want both call both. The reason
// goes out to the client and need not equal the key counted: invite counts "invited" but answers
// "busy".
void Referee::refuse(Output& out, const std::string& clientId, const char* reason) {
    Message refused = make("refused");
    refused.reason = reason;
    send(out, clientId, refused);
}

void Referee::send(Output& out, const std::string& clientId, Message message) {
    out.messages.push_back({clientId, std::move(message)});
}

// Gives -1 for a client without a seat. ready, score and rematch use the result as an index
// unchecked, so they rely on ownRoom having matched the player to the room first.
int Referee::seatOf(const Room& room, const std::string& clientId) const {
    for (int seat = 0; seat < room.seatCount; ++seat)
        if (room.seats[seat].client == clientId)
            return seat;
    return -1;
}

void Referee::handle(const std::string& clientId, const std::string& payload, double now, Output& out) {
    // Checked before m_players is touched, because the lookup below creates a record for an id it
    // does not know.
    if (!isClientId(clientId))
        return;
    Player& player = m_players[clientId];
    // Set before admit, so messages ignored during a ban also keep the record from being forgotten
    // in tick.
    player.lastSeen = now;
    // Admission comes before decoding: an unreadable message uses up the sender's allowance like
    // any other, and a banned client's payload is not parsed at all.
    if (!admit(clientId, player, now, out))
        return;
    std::optional<Message> message = decode(payload);
    if (!message) {
        drop(clientId, "format", "not a message (" + std::to_string(payload.size()) + " bytes)");
        return;
    }
    dispatch(clientId, player, *message, now, out);
}

bool Referee::admit(const std::string& clientId, Player& player, double now, Output& out) {
    if (now < player.bannedUntil) {
        // One line per ban: a flooder must not flood the log as well.
        if (!player.banLogged)
            m_log("MATCHD: ignoring " + shortId(clientId) + " until its ban ends");
        player.banLogged = true;
        ++m_refused["banned"];
        return false;
    }
    // With the default limits a client may send 40 messages at once and then 20 a second; the
    // first message beyond that starts the ban below.
    if (player.messages.take(now, m_limits.burst, m_limits.perSecond))
        return true;
    m_log("MATCHD: " + shortId(clientId) + " sends too fast: disconnected and ignored for " +
          std::to_string(static_cast<int>(m_limits.banSeconds)) + " s");
    ++m_refused["flood"];
    // Signing off first closes the flooder's room and settles its invitations, so an opponent or
    // inviter is told now rather than when the ban ends.
    signOff(clientId, player, out);
    player.bannedUntil = now + m_limits.banSeconds;
    player.banLogged = false;
    // The bucket was just found empty. Filling it lets the client start with a full burst after
    // the ban instead of tripping the limit again at once.
    player.messages.refill(now, m_limits.burst);
    refuse(out, clientId, "flood");
    out.disconnect.push_back(clientId);
    return false;
}

void Referee::dispatch(const std::string& clientId, Player& player, const Message& message, double now, Output& out) {
    const std::string& op = message.op;
    if (op == "hello")
        return hello(clientId, player, message, out);
    // Handled ahead of the presence check below, since the end of a session may be reported twice.
    // signOff leaves player.session in place, which is how a second notice for the same session is
    // recognised and passed over without being counted as dropped.
    if (op == "bye" || op == "gone") {
        // The broker's notice of the connection's end often comes first; its will is then no news.
        if (!player.present && !message.session.empty() && message.session == player.session)
            return;
        // A will from an earlier connection must not end the session that replaced it.
        if (!player.present || message.session != player.session)
            return drop(clientId, "session", op + " of an old session");
        return signOff(clientId, player, out);
    }
    if (!player.present)
        return drop(clientId, "state", op + " before hello");
    if (op == "quick")
        return quickMatch(clientId, player, now, out);
    if (op == "invite")
        return invite(clientId, player, message, now, out);
    if (op == "accept")
        return accept(clientId, player, message, now, out);
    if (op == "decline")
        return decline(clientId, message, out);
    if (op == "players") {
        Message list = make("players");
        for (const auto& [id, other] : m_players) {
            if (id == clientId || !other.present)
                continue;
            // The limit applies in the map's own order, before sorting. Above it the client gets
            // some of the players present, not the first by name; fitList then cuts from the end
            // of the sorted list.
            if (list.entries.size() >= kMaxListedPlayers)
                break;
            list.entries.push_back({other.handle, other.name, other.nation});
        }
        std::sort(list.entries.begin(), list.entries.end(),
                  [](const Message::Entry& a, const Message::Entry& b) { return a.name < b.name; });
        fitList(list);
        return send(out, clientId, list);
    }
    if (op == "invitations") {
        Message list = make("invitations");
        for (const auto& [id, invitation] : m_invitations) {
            if (invitation.to != clientId)
                continue;
            const Player& from = m_players[invitation.from];
            // The entry's first field carries the invitation's id here, the key that accept and
            // decline look up, whereas "players" puts the player's public handle there.
            list.entries.push_back({id, from.name, from.nation});
        }
        fitList(list);
        return send(out, clientId, list);
    }
    if (op == "ready" || op == "score" || op == "rematch" || op == "leave") {
        // The one gate for all operations inside a room: past it, the message names the room the
        // player is in and that room exists.
        Room* room = ownRoom(clientId, player, message);
        if (!room)
            return;
        if (op == "ready")
            return ready(*room, clientId, now, out);
        if (op == "score")
            return score(*room, clientId, message.total, now, out);
        if (op == "rematch")
            return rematch(*room, clientId, now, out);
        return leaveRoom(clientId, player, out);
    }
    drop(clientId, "format", "unknown op " + cleanName(op, "?"));
}

// A repeated hello with the same session keeps the handle and the room and only refreshes name and
// nation. One with another session signs the old one off first, so the player gets a new handle
// and starts without a room.
void Referee::hello(const std::string& clientId, Player& player, const Message& message, Output& out) {
    if (message.version != kProtocolVersion || message.session.empty() || message.session.size() > 64) {
        drop(clientId, "version", "hello of version " + std::to_string(message.version));
        return refuse(out, clientId, "version");
    }
    // The same id with a new session: the old connection is gone (taken over or
    // restarted), and with it whatever it was doing.
    if (player.present && player.session != message.session) {
        m_log("MATCHD: " + shortId(clientId) + " is back with a new session");
        signOff(clientId, player, out);
    }
    if (!player.present) {
        // Others address a player by this random handle, so the client id need not be shown to
        // them. It lasts for one sign-in: signOff removes it from m_handles, so that map holds
        // present players only.
        player.handle = randomHex(64);
        m_handles[player.handle] = clientId;
    }
    player.present = true;
    player.session = message.session;
    player.name = cleanName(message.name);
    player.nation = cleanNation(message.nation);
    Message welcome = make("welcome");
    welcome.session = player.session;
    welcome.handle = player.handle;
    welcome.name = player.name;
    send(out, clientId, welcome);
}

// Ends a player's presence and everything that hangs on it. Invitations it sent go with its room,
// through leaveRoom and closeRoom; those it received are found by the loop over all invitations.
// The record itself stays, with its session, ban and buckets, until tick forgets it.
void Referee::signOff(const std::string& clientId, Player& player, Output& out) {
    if (!player.room.empty())
        leaveRoom(clientId, player, out);
    for (auto it = m_invitations.begin(); it != m_invitations.end();) {
        if (it->second.to == clientId) {
            // The inviter keeps waiting in vain otherwise.
            std::string room = it->second.room;
            // Erased before leaveRoom closes the inviter's room: closeRoom would otherwise find
            // the invitation, send "withdrawn" to the client that is signing off, and erase it a
            // second way. Seat 0 is the inviter because openRoom puts the opener there.
            it = m_invitations.erase(it);
            auto found = m_rooms.find(room);
            if (found != m_rooms.end()) {
                found->second.invitation.clear();
                Player& inviter = m_players[found->second.seats[0].client];
                leaveRoom(found->second.seats[0].client, inviter, out, "declined");
            }
        } else {
            ++it;
        }
    }
    if (player.present)
        m_handles.erase(player.handle);
    player.present = false;
    player.handle.clear();
}

Referee::Room* Referee::ownRoom(const std::string& clientId, const Player& player, const Message& message) {
    // The empty name is refused separately because a player without a room has an empty room field
    // too, and the two would compare equal.
    if (message.room.empty() || message.room != player.room) {
        drop(clientId, "room", message.op + " for room " + cleanName(message.room, "-") + ", not its own");
        return nullptr;
    }
    auto found = m_rooms.find(player.room);
    if (found == m_rooms.end()) {
        drop(clientId, "room", message.op + " for a closed room");
        return nullptr;
    }
    return &found->second;
}

Referee::Room& Referee::openRoom(const std::string& clientId, Player& player, bool invitationOnly, double now,
                                 Output& out) {
    Room room;
    room.id = randomHex(64);
    room.openedAt = now;
    room.invitationOnly = invitationOnly;
    room.seats[0].client = clientId;
    room.seatCount = 1;
    player.room = room.id;
    // An invitation-only room stays out of the queue, so a quick match cannot take the seat kept
    // for the invited player.
    if (!invitationOnly)
        m_queue.push_back(room.id);
    send(out, clientId, make("room", room.id));
    // The returned reference stays valid while other rooms are added or erased, since
    // unordered_map does not move its elements. It ends when this room is closed.
    return m_rooms[room.id] = room;
}

// Fills seat 1 of an Open room; callers check the state first and take the player out of any
// earlier room. From here pairedAt, not openedAt, decides the timeout in tick.
void Referee::join(Room& room, const std::string& clientId, Player& player, double now, Output& out) {
    room.seats[1] = Seat{};
    room.seats[1].client = clientId;
    room.seatCount = 2;
    room.state = RoomState::Paired;
    room.pairedAt = now;
    player.room = room.id;
    send(out, clientId, make("room", room.id));
    // Each side learns the other's name and nation; ids stay with matchd.
    for (int seat = 0; seat < 2; ++seat) {
        const Player& other = m_players[room.seats[1 - seat].client];
        Message opponent = make("opponent", room.id);
        opponent.name = other.name;
        opponent.nation = other.nation;
        send(out, room.seats[seat].client, opponent);
    }
    // Both may have reported their waiting panel already (an inviter always has).
    if (room.seats[0].ready && room.seats[1].ready)
        startMatch(room, now, out);
}

void Referee::quickMatch(const std::string& clientId, Player& player, double now, Output& out) {
    // A player already waiting gives up its own room first, so it cannot be paired with itself:
    // the id left in the queue no longer leads to a room and is skipped below.
    if (!player.room.empty())
        leaveRoom(clientId, player, out);
    while (!m_queue.empty()) {
        // Each id taken off the front is either stale and dropped for good, or a room that gets
        // its second player at once. Either way it need not go back, and the longest waiting
        // player is served first.
        std::string roomId = m_queue.front();
        m_queue.pop_front();
        auto found = m_rooms.find(roomId);
        if (found == m_rooms.end() || found->second.state != RoomState::Open)
            continue;
        return join(found->second, clientId, player, now, out);
    }
    openRoom(clientId, player, false, now, out);
}

void Referee::invite(const std::string& clientId, Player& player, const Message& message, double now, Output& out) {
    auto target = m_handles.find(message.handle);
    if (target == m_handles.end() || target->second == clientId) {
        drop(clientId, "offline", "invitation for a player who is not online");
        return refuse(out, clientId, "offline");
    }
    std::string targetId = target->second;
    // Both ends are limited: many fresh ids each inviting a little must not flood one player either.
    if (!player.invitesSent.take(now, m_limits.inviteBurst, m_limits.invitesPerMinute / 60)) {
        drop(clientId, "invitations", "too many invitations sent");
        return refuse(out, clientId, "invitations");
    }
    if (!m_players[targetId].invitesReceived.take(now, m_limits.invitedBurst, m_limits.invitedPerMinute / 60)) {
        drop(clientId, "invited", "invitation for a player who has too many");
        return refuse(out, clientId, "busy");
    }
    // Only now, with the checks passed, is the old room given up; a refused invitation leaves the
    // player where it was.
    if (!player.room.empty())
        leaveRoom(clientId, player, out);
    Room& room = openRoom(clientId, player, true, now, out);
    std::string invitationId = randomHex(64);
    // Room and invitation point at each other: the room's field lets closeRoom withdraw the
    // invitation, and the invitation's room lets accept and decline find where to go. Whoever
    // removes one side must clear the other.
    room.invitation = invitationId;
    m_invitations[invitationId] = Invitation{clientId, targetId, room.id};
    Message invited = make("invited");
    invited.invite = invitationId;
    invited.name = player.name;
    invited.nation = player.nation;
    send(out, targetId, invited);
}

void Referee::accept(const std::string& clientId, Player& player, const Message& message, double now, Output& out) {
    auto found = m_invitations.find(message.invite);
    if (found == m_invitations.end() || found->second.to != clientId) {
        drop(clientId, "invitation", "accept of an invitation it does not hold");
        return refuse(out, clientId, "withdrawn");
    }
    // Copied out because the erase below destroys the invitation. It is used up from here on, even
    // if the room turns out to be unavailable.
    std::string roomId = found->second.room;
    m_invitations.erase(found);
    if (!player.room.empty())
        leaveRoom(clientId, player, out);
    auto room = m_rooms.find(roomId);
    if (room == m_rooms.end() || room->second.state != RoomState::Open)
        return refuse(out, clientId, "withdrawn");
    // The link is cleared once the invitation is answered, so closing the room later looks for
    // nothing to withdraw.
    room->second.invitation.clear();
    join(room->second, clientId, player, now, out);
}

void Referee::decline(const std::string& clientId, const Message& message, Output& out) {
    auto found = m_invitations.find(message.invite);
    if (found == m_invitations.end() || found->second.to != clientId)
        return drop(clientId, "invitation", "decline of an invitation it does not hold");
    std::string inviter = found->second.from;
    std::string roomId = found->second.room;
    m_invitations.erase(found);
    auto room = m_rooms.find(roomId);
    if (room == m_rooms.end())
        return;
    room->second.invitation.clear();
    // The inviter sits alone in the room, so leaveRoom sends it "ended" with this reason and
    // closes the room.
    leaveRoom(inviter, m_players[inviter], out, "declined");
}

void Referee::ready(Room& room, const std::string& clientId, double now, Output& out) {
    room.seats[seatOf(room, clientId)].ready = true;
    // The state check keeps a late or repeated ready from restarting a match that is already
    // running or over.
    if (room.state == RoomState::Paired && room.seats[0].ready && room.seats[1].ready)
        startMatch(room, now, out);
}

void Referee::startMatch(Room& room, double now, Output& out) {
    room.state = RoomState::Playing;
    room.startedAt = now;
    ++m_matchesStarted;
    // One seed for both: the same four pictures and the same patches on both devices.
    Message start = make("start", room.id);
    // Setting the lowest bit makes the seed odd and therefore never 0.
    start.seed = static_cast<std::uint32_t>(std::stoul(randomHex(32), nullptr, 16)) | 1u;
    for (int seat = 0; seat < 2; ++seat) {
        room.seats[seat].total = 0;
        room.seats[seat].rematch = false;
        // Totals and rematch wishes start over, and the find allowance is full again, so a rematch
        // in the same room is judged like a first match. The ready flags stay set, since a rematch
        // does not ask for them.
        room.seats[seat].finds.refill(now, m_limits.findBurst);
        send(out, room.seats[seat].client, start);
    }
}

std::string Referee::implausible(Room& room, Seat& seat, int total, double now, std::string& reason) const {
    std::string said = "score " + std::to_string(total);
    if (total < 1 || total > kWinningTotal) {
        reason = "score range";
        return said + " out of 1..20";
    }
    // seat.total moves on only when score accepts a total, so a skipped or repeated number is
    // refused and the expected next one stays the same.
    if (total != seat.total + 1) {
        reason = "score jump";
        return said + " after " + std::to_string(seat.total) + ": one find at a time";
    }
    // The times below count from matchd's start message: the device hears it later, never earlier,
    // so a delay in the network only ever makes an honest total look slower.
    double elapsed = now - room.startedAt;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", elapsed);
    if (elapsed > m_limits.matchSeconds) {
        reason = "score late";
        return said + " " + seconds + " after the start: the match is over";
    }
    // One is taken off first so that a picture's last find still counts for that picture. With
    // five finds a picture, total 8 gives picture 1 and 3 finds in it; at the default limits that
    // cannot come before 1 * 4 + 3 * 0.4 = 5.2 seconds.
    int picture = (total - 1) / kFindsPerPicture;
    int findsInPicture = total - picture * kFindsPerPicture;
    double earliest = picture * m_limits.pictureSeconds + findsInPicture * m_limits.findSeconds;
    if (elapsed < earliest) {
        reason = "score early";
        return said + " " + seconds + " after the start: picture " + std::to_string(picture + 1) +
               " cannot be that far yet";
    }
    // Checked last, so a total refused for another reason uses up none of the allowance. The
    // default 0.4 seconds gives 2.5 finds a second after a burst of 3. A findSeconds of 0 turns
    // the check off and avoids dividing by zero.
    if (m_limits.findSeconds > 0 && !seat.finds.take(now, m_limits.findBurst, 1 / m_limits.findSeconds)) {
        reason = "score fast";
        return said + ": finds faster than a person taps";
    }
    return {};
}

void Referee::score(Room& room, const std::string& clientId, int total, double now, Output& out) {
    int seat = seatOf(room, clientId);
    if (room.state != RoomState::Playing)
        return drop(clientId, "score state", "score outside a running match");
    std::string reason;
    if (std::string why = implausible(room, room.seats[seat], total, now, reason); !why.empty())
        return drop(clientId, reason, why);
    room.seats[seat].total = total;
    Message relay = make("score", room.id);
    relay.total = total;
    send(out, room.seats[1 - seat].client, relay);
    // The first player to reach the winning total ends the match, and scores arriving after it are
    // dropped as outside a running match. The room stays open for a rematch.
    if (total == kWinningTotal)
        room.state = RoomState::Ended;
}

void Referee::rematch(Room& room, const std::string& clientId, double now, Output& out) {
    // Playing counts too: when both gauges run out only the devices know the match is over.
    if (room.state != RoomState::Playing && room.state != RoomState::Ended)
        return drop(clientId, "state", "rematch before a match");
    int seat = seatOf(room, clientId);
    room.seats[seat].rematch = true;
    // The second wish starts the match directly, so "rematch" is relayed only for a player who
    // asks while the other has not.
    if (room.seats[1 - seat].rematch)
        return startMatch(room, now, out);
    send(out, room.seats[1 - seat].client, make("rematch", room.id));
}

// When either player leaves, the room closes for both. The other player's room field is cleared as
// well, so it can queue or invite again without leaving first. A player without a room passes
// through with no effect.
void Referee::leaveRoom(const std::string& clientId, Player& player, Output& out, const std::string& endReason) {
    auto found = m_rooms.find(player.room);
    player.room.clear();
    if (found == m_rooms.end())
        return;
    Room& room = found->second;
    if (int seat = seatOf(room, clientId); seat >= 0 && room.seatCount == 2) {
        const std::string& other = room.seats[1 - seat].client;
        m_players[other].room.clear();
        if (endReason.empty()) {
            send(out, other, make("left", room.id));
        } else {
            Message ended = make("ended", room.id);
            ended.reason = endReason;
            send(out, other, ended);
        }
    } else if (!endReason.empty()) {
        // Reached when the client sits alone and there is a reason to give, as for an inviter who
        // was declined. A lone client leaving on its own has no reason set and is sent nothing.
        Message ended = make("ended", room.id);
        ended.reason = endReason;
        send(out, clientId, ended);
    }
    std::string roomId = room.id;
    closeRoom(roomId, out);
}

// Removes the room and withdraws an unanswered invitation to it. It does not touch the players'
// room fields or tell those seated; leaveRoom and tick do that before calling it.
void Referee::closeRoom(const std::string& roomId, Output& out) {
    auto found = m_rooms.find(roomId);
    if (found == m_rooms.end())
        return;
    if (!found->second.invitation.empty()) {
        auto invitation = m_invitations.find(found->second.invitation);
        if (invitation != m_invitations.end()) {
            Message withdrawn = make("withdrawn");
            withdrawn.invite = invitation->first;
            send(out, invitation->second.to, withdrawn);
            m_invitations.erase(invitation);
        }
    }
    // The queue keeps the id until pairing skips it: erasing from the middle of a deque is linear.
    m_rooms.erase(found);
}

void Referee::connectionClosed(const std::string& clientId, Output& out) {
    // Uses find so that a notice about an unknown id creates no record. After a bye or a will the
    // player is no longer present, and this does nothing.
    auto found = m_players.find(clientId);
    if (found == m_players.end() || !found->second.present)
        return;
    // The usual end of a vanished client is its will; a clean disconnect without bye sends none.
    m_log("MATCHD: " + shortId(clientId) + " left the broker while signed in");
    signOff(clientId, found->second, out);
}

void Referee::tick(double now, Output& out) {
    // Collected first and closed afterwards, because closeRoom erases from m_rooms and would break
    // the loop over it.
    std::vector<std::pair<std::string, const char*>> stale;
    for (auto& [id, room] : m_rooms) {
        if (room.state == RoomState::Paired && now - room.pairedAt > m_limits.readySeconds)
            stale.emplace_back(id, "the match never started");
        else if (room.state == RoomState::Open && now - room.openedAt > m_limits.openSeconds)
            stale.emplace_back(id, "nobody joined");
    }
    for (const auto& [id, why] : stale) {
        Room& room = m_rooms[id];
        m_log("MATCHD: room " + id.substr(0, 8) + " closed: " + why);
        for (int seat = 0; seat < room.seatCount; ++seat) {
            Message ended = make("ended", id);
            ended.reason = "timeout";
            send(out, room.seats[seat].client, ended);
            m_players[room.seats[seat].client].room.clear();
        }
        closeRoom(id, out);
    }
    // Closed rooms leave their ids in the queue until pairing skips them; a client opening
    // and leaving rooms without end must not grow it.
    std::erase_if(m_queue, [this](const std::string& id) {
        auto found = m_rooms.find(id);
        return found == m_rooms.end() || found->second.state != RoomState::Open;
    });
    for (auto it = m_players.begin(); it != m_players.end();) {
        const Player& player = it->second;
        // A ban keeps its record alive, so a flooder cannot shed it by staying silent. By default
        // a client last heard at 100 s is forgotten after 220 s, and its buckets start anew if it
        // returns.
        bool forget = !player.present && now >= player.bannedUntil && now - player.lastSeen > m_limits.forgetSeconds;
        it = forget ? m_players.erase(it) : std::next(it);
    }
}

} // namespace match
