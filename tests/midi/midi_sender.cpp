// A MIDI source for the tests: one JACK client with one MIDI output port.
//
//   midi_sender CLIENT-NAME SECONDS MESSAGE... [--then FILE MESSAGE...]...
//
// Each MESSAGE is its bytes in decimal separated by commas ("176,14,64").
// Prints "ready" once the port exists, waits (at most SECONDS) until something
// is connected to it and two process cycles more, sends the first group of
// messages in one process cycle, waits four more cycles so that the
// receivers have read them and prints "delivered". Each "--then FILE" group waits (at most SECONDS) until FILE
// exists, then is sent the same way. Ends after the last group. Exit status 2
// when nothing connected or no FILE appeared in time, 1 on other failures.
// Never starts a JACK server: it uses the one JACK_DEFAULT_SERVER names.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static jack_port_t* output;
static std::vector<std::vector<unsigned char>> messages;  // the group being sent
static std::atomic<bool> sendNow{false};
static std::atomic<int> cyclesSinceSent{-1};
static std::atomic<long> cycles{0};

static int process(jack_nframes_t frames, void*) {
    cycles.fetch_add(1);
    void* buffer = jack_port_get_buffer(output, frames);
    jack_midi_clear_buffer(buffer);
    // Counts up to four cycles after a group went out, then leaves the count
    // alone, so the main thread can reset it without a race.
    int since = cyclesSinceSent.load();
    if (since >= 0 && since < 4) {
        cyclesSinceSent.store(since + 1);
    } else if (since < 0 && sendNow.load()) {
        jack_nframes_t offset = 0;
        for (const std::vector<unsigned char>& m : messages) {
            jack_midi_event_write(buffer, offset, m.data(), m.size());
            if (offset + 1 < frames) ++offset;
        }
        cyclesSinceSent.store(0);
    }
    return 0;
}

static bool parse(const char* text, std::vector<unsigned char>* bytes) {
    std::string s = text;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long value = strtol(part.c_str(), &end, 10);
        if (part.empty() || *end || value < 0 || value > 255) return false;
        bytes->push_back((unsigned char)value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !bytes->empty();
}

static bool waitUntil(double seconds, bool (*condition)()) {
    for (int waited = 0; waited < (int)(seconds * 100); ++waited) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

struct Group {
    std::string trigger;  // empty: sent once connected
    std::vector<std::vector<unsigned char>> messages;
};

static std::string triggerPath;
static bool triggerExists() { return access(triggerPath.c_str(), F_OK) == 0; }

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: midi_sender CLIENT-NAME SECONDS MESSAGE... [--then FILE MESSAGE...]...\n");
        return 1;
    }
    double seconds = atof(argv[2]);
    std::vector<Group> groups(1);
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--then") == 0 && i + 1 < argc) {
            groups.push_back({argv[++i], {}});
            continue;
        }
        std::vector<unsigned char> bytes;
        if (!parse(argv[i], &bytes)) {
            fprintf(stderr, "midi_sender: bad message %s\n", argv[i]);
            return 1;
        }
        groups.back().messages.push_back(bytes);
    }
    jack_status_t status;
    jack_client_t* client = jack_client_open(argv[1], JackNoStartServer, &status);
    if (!client) {
        fprintf(stderr, "midi_sender: no JACK server\n");
        return 1;
    }
    output = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!output || jack_set_process_callback(client, process, nullptr) != 0 || jack_activate(client) != 0) {
        fprintf(stderr, "midi_sender: cannot make the port\n");
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    if (!waitUntil(seconds, [] { return jack_port_connected(output) > 0; })) {
        fprintf(stderr, "midi_sender: nothing connected\n");
        jack_client_close(client);
        return 2;
    }
    // The port counts the connection as soon as the server has taken it, but
    // the cycle that carries it may be the next one: two cycles more, and
    // the receiver is surely on the other end.
    static long connectedAt;
    connectedAt = cycles.load();
    if (!waitUntil(seconds, [] { return cycles.load() >= connectedAt + 2; })) {
        fprintf(stderr, "midi_sender: the server stopped cycling\n");
        jack_client_close(client);
        return 1;
    }
    for (const Group& group : groups) {
        if (!group.trigger.empty()) {
            triggerPath = group.trigger;
            if (!waitUntil(seconds, triggerExists)) {
                fprintf(stderr, "midi_sender: %s never appeared\n", group.trigger.c_str());
                jack_client_close(client);
                return 2;
            }
        }
        // The process callback reads the group only once sendNow is set; the
        // count stands at 4 (or -1) here and the callback leaves it alone.
        messages = group.messages;
        cyclesSinceSent.store(-1);
        sendNow.store(true);
        if (!waitUntil(seconds, [] { return cyclesSinceSent.load() >= 4; })) {
            fprintf(stderr, "midi_sender: the server stopped cycling\n");
            jack_client_close(client);
            return 1;
        }
        sendNow.store(false);
        printf("delivered\n");
        fflush(stdout);
    }
    jack_client_close(client);
    return 0;
}
