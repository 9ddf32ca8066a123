#include "Listening.h"

#include "Text.h"

#ifndef VARNELO_OSC_HOST
// These defaults hold only when the build defines no destination; ThisBuildsDestination returns
// them.
#define VARNELO_OSC_HOST "127.0.0.1"
#endif
#ifndef VARNELO_OSC_PORT
#define VARNELO_OSC_PORT 7000
#endif

namespace varnelohost {

namespace {

// Where the host receives: 127.0.0.1, and localhost, which the plug-in
// sends to as 127.0.0.1.
bool IsListenHost(const std::string& host) {
    return host == "127.0.0.1" || Lower(host) == "localhost";
}

std::string Values(std::uint64_t count) {
    // Singular only for exactly one: "1 value", but "0 values" and "2 values".
    return std::to_string(count) + (count == 1 ? " value" : " values");
}

}  // namespace

BuiltInDestination ThisBuildsDestination() { return {VARNELO_OSC_HOST, VARNELO_OSC_PORT}; }

std::string ListenAddress(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// Where the plug-in sends, as the host can tell it; "" for nowhere.
std::string SendsTo(const ListenRequest& request, const CommandReport* command,
                    const BuiltInDestination& builtIn) {
    // A plug-in without an OSC command is treated as sending to its built-in destination.
    const Target target = command != nullptr ? command->target : Target::kBuiltIn;
    if (target == Target::kNowhere) return "";
    if (target == Target::kUrl)
        return command->targetHost + ":" + std::to_string(command->targetPort);
    if (request.listenPort) return ListenAddress(*request.listenPort);
    return Bare(builtIn.host) + ":" + std::to_string(builtIn.port);
}

Listening DecideListening(const ListenRequest& request, const CommandReport* command,
                          const BuiltInDestination& builtIn) {
    Listening listening;
    const Target target = command != nullptr ? command->target : Target::kBuiltIn;
    listening.sendsTo = SendsTo(request, command, builtIn);
    // This is checked before --no-listen, so the error stands even with listening off, and sendsTo
    // is already filled when it returns.
    if (request.listenPort && target != Target::kBuiltIn) {
        listening.error = "--listen " + std::to_string(*request.listenPort) +
                          " is for a plug-in's built-in destination, and the command names its "
                          "own: " +
                          (target == Target::kUrl ? command->TargetUrl() : "a refused URL") +
                          "; leave --listen out";
        return listening;
    }
    // Returning here leaves both port and note empty. A refused URL sends nothing, and --no-listen
    // asked for silence.
    if (!request.listen || target == Target::kNowhere) return listening;
    if (target == Target::kUrl) {
        if (IsListenHost(command->targetHost)) {
            listening.port = command->targetPort;
        } else {
            listening.note = "the command sends to " + command->TargetUrl() +
                             ", not to 127.0.0.1 where the host listens: watch your receiver "
                             "there; the summary counts the values due";
        }
        return listening;
    }
    // --listen wins over the build's destination, even when the build sends to another machine.
    if (request.listenPort) {
        listening.port = *request.listenPort;
    } else if (IsListenHost(builtIn.host)) {
        listening.port = builtIn.port;
    } else {
        listening.note = "the plug-ins of this build send to " + Bare(builtIn.host) + ":" +
                         std::to_string(builtIn.port) +
                         ", not to 127.0.0.1 where the host listens: watch your receiver there, "
                         "or give --listen PORT for a plug-in that sends to this machine";
    }
    return listening;
}

std::string SilenceHint(std::uint16_t port, std::optional<std::uint64_t> due,
                        const CommandReport* command, const ListenRequest& request,
                        const BuiltInDestination& builtIn) {
    // Only a known count of zero silences the hint; an unknown count still gets it.
    if (due && *due == 0) return "";
    std::string hint = "nothing arrived at " + ListenAddress(port);
    if (due) hint += ", though the plug-in was due to send " + Values(*due);
    const std::string example =
        Quote("osc.udp://127.0.0.1:" + std::to_string(port) + "/fader f[0:255]");
    // With a URL target the host listened at the URL's own port, so silence points to a plug-in
    // that ignored the URL.
    if (command != nullptr && command->target == Target::kUrl) {
        return hint +
               ": a plug-in that reads no destination URL sends to its built-in "
               "destination instead";
    }
    const bool builtInHere = IsListenHost(builtIn.host) && builtIn.port == port;
    if (request.listenPort && !builtInHere) {
        return hint + ": --listen " + std::to_string(port) +
               " listens for a plug-in built to send to port " + std::to_string(port) +
               ", and the plug-ins of this build send to " + Bare(builtIn.host) + ":" +
               std::to_string(builtIn.port) +
               ": leave --listen out for them, or name the port in the command, e.g. " + example;
    }
    return hint +
           ": a plug-in built for another destination sends there; give --listen PORT "
           "for its port on this machine, or name the destination in the command, e.g. " +
           example;
}

std::string UnheardHint(const std::string& sendsTo, std::optional<std::uint64_t> due,
                        const CommandReport* command) {
    if (command != nullptr && command->target == Target::kNowhere) {
        // The wording follows the count due. Unknown or 0 gives "sends nothing", 1 gives the
        // singular, and 3 gives "none of the 3 values due went out".
        std::string hint = !due || *due == 0 ? "the plug-in sends nothing"
                           : *due == 1       ? "the value due did not go out"
                                             : "none of the " + Values(*due) + " due went out";
        hint +=
            ": the command's destination URL is refused, and with it the plug-in sends "
            "nothing at all; ";
        // An empty suggestion means the host could not tell what URL was meant, so it points back
        // to the warning.
        if (command->suggestion.empty()) return hint + "correct the URL as the warning says";
        return hint + "correct the command, e.g. " + Quote(command->suggestion);
    }
    // With no destination known there is nothing to tell. Without a count, only the destination is
    // named.
    if (sendsTo.empty()) return "";
    if (!due) return "not listening here: the plug-in sends to " + sendsTo;
    return "not listening here: the plug-in was due to send " + Values(*due) + " to " + sendsTo +
           ", for whatever receives there";
}

}  // namespace varnelohost
