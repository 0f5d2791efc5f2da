// The session's network options: EvalFile and Use NNUE, with their
// vardek.ini keys.
#include <cstring>

#include "common/Log.h"
#include "eval/EmbeddedNetwork.h"
#include "eval/NetworkFile.h"
#include "protocol/Session.h"

namespace {

// A name that asks for no network.
bool namesNoNetwork(const char* name) { return name[0] == '\0' || std::strcmp(name, EMPTY_PATH_TEXT) == 0; }

}  // namespace

// The built-in choice is set first and the configured keys then go through the same setters as the
// options, so a refused file leaves the built-in network in place.
void Session::startNetwork() {
    network = nnue::embeddedNetwork();
    evalFile = optionDefaultText(engineOption(Setting::EVAL_FILE));
    useNetwork = network != nullptr;
    char name[CONFIG_VALUE_SIZE] = "";
    if (readConfigured(Setting::EVAL_FILE, name)) {
        const std::string message = setEvalFile(name);
        if (!message.empty()) Log::print("vardek.ini: %s\n", message.c_str());
    }
    // Read after EvalFile, so that setUseNetwork judges the network finally chosen and complains
    // only when none is left.
    int use = 0;
    if (readConfigured(Setting::USE_NNUE, use)) {
        const std::string message = setUseNetwork(use != 0);
        if (!message.empty()) Log::print("vardek.ini: %s\n", message.c_str());
    }
}

// Without an engine object this does nothing; the session's fields keep the choice for a later
// call.
void Session::applyNetwork() {
    // A running search keeps its evaluation: the engine takes the change
    // when it is next idle (the sessions apply options between searches).
    if (board && !board->searching()) board->setEvaluation(network, useNetwork);
}

std::string Session::setEvalFile(const char* name) {
    std::string message;
    if (namesNoNetwork(name)) {
        // useNetwork stays as it is, so a network loaded later needs no second switching on.
        network.reset();
        evalFile = EMPTY_PATH_TEXT;
    } else if (nnue::embeddedNetwork() && std::strcmp(name, nnue::embeddedNetworkName()) == 0) {
        network = nnue::embeddedNetwork();
        evalFile = name;
    } else {
        // Loaded into a local first: a refusal returns before network, evalFile or the engine is
        // touched.
        std::string why;
        std::shared_ptr<const nnue::Network> loaded = nnue::loadNetwork(name, why);
        if (!loaded) {
            // evalFile names something in use only while a network is held.
            const char* kept = network ? evalFile.c_str() : "the hand-crafted evaluation";
            return "EvalFile " + std::string(name) + " refused: " + why + "; keeping " + kept;
        }
        network = std::move(loaded);
        evalFile = name;
        // The move has emptied loaded, so the size is read through network.
        message = "EvalFile " + evalFile + " loaded, hidden size " + std::to_string(network->hidden) +
                  (useNetwork ? "" : "; Use NNUE is off");
    }
    applyNetwork();
    return message;
}

std::string Session::setUseNetwork(bool on) {
    useNetwork = on;
    applyNetwork();
    if (on && !network) return "Use NNUE: no network loaded (set EvalFile), the hand-crafted evaluation stays";
    return "";
}
