// The program's own JACK MIDI input: client "particle-demo", port "input".
//
// The server's process thread reads the port every cycle and hands the
// messages on. Sources are connected at open (the MIDI outputs present) and
// as they appear: the server announces each new port on its notification
// thread, which may not ask the server anything, so a connector thread of
// ours makes the connection. Registered only while the client is open; the
// server is never started (JackNoStartServer).
#include <jack/jack.h>
#include <jack/midiport.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/midi_service.h"

struct JackMidiInput {
    MidiPort port;  // what the callback gets as its device
    MidiSourceBudget* budget;
    jack_client_t* client;
    jack_port_t* input;
    std::mutex connecting;  // one connection decision at a time
    std::mutex queue;       // guards `announced` and `stopping`
    std::condition_variable wake;
    std::vector<jack_port_id_t> announced;
    bool stopping;
    std::atomic<bool> serverGone;
    std::thread connector;
};

// Named, not anonymous: unity batches put several files in one unit.
namespace jack_midi {

int readInput(jack_nframes_t frames, void* context) {
    JackMidiInput* in = (JackMidiInput*)context;
    void* buffer = jack_port_get_buffer(in->input, frames);
    const jack_nframes_t events = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < events; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) == 0) passShortMessages(&in->port, event.buffer, event.size);
    }
    return 0;
}

void keepCount(JackMidiInput* in) {
    in->budget->connected[kMidiJack].store((unsigned)jack_port_connected(in->input), std::memory_order_relaxed);
}

// Connects `source` when it is another client's MIDI output, not connected
// yet, and the budget allows.
void connectSource(JackMidiInput* in, jack_port_t* source) {
    if (!source || in->serverGone.load()) return;
    if (!(jack_port_flags(source) & JackPortIsOutput) || jack_port_is_mine(in->client, source)) return;
    const char* type = jack_port_type(source);
    if (!type || std::strcmp(type, JACK_DEFAULT_MIDI_TYPE) != 0) return;
    std::lock_guard<std::mutex> lock(in->connecting);
    const char* name = jack_port_name(source);
    if (jack_port_connected_to(in->input, name)) return;
    if (!midiBudgetAllows(*in->budget, kMidiJack, (unsigned)jack_port_connected(in->input))) return;
    jack_connect(in->client, name, jack_port_name(in->input));
    keepCount(in);
}

// Notification thread: no requests to the server here.
void onPortRegistration(jack_port_id_t id, int registered, void* context) {
    if (!registered) return;
    JackMidiInput* in = (JackMidiInput*)context;
    std::lock_guard<std::mutex> lock(in->queue);
    in->announced.push_back(id);
    in->wake.notify_one();
}

// Notification thread; reading the port's connections asks the server nothing.
void onConnection(jack_port_id_t, jack_port_id_t, int, void* context) { keepCount((JackMidiInput*)context); }

void onServerGone(void* context) { ((JackMidiInput*)context)->serverGone.store(true); }

void connectAnnounced(JackMidiInput* in) {
    for (;;) {
        std::vector<jack_port_id_t> ids;
        {
            std::unique_lock<std::mutex> lock(in->queue);
            in->wake.wait(lock, [in] { return in->stopping || !in->announced.empty(); });
            if (in->stopping) return;
            ids.swap(in->announced);
        }
        for (jack_port_id_t id : ids) connectSource(in, jack_port_by_id(in->client, id));
    }
}

void connectPresentSources(JackMidiInput* in) {
    const char** names = jack_get_ports(in->client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (!names) return;
    for (const char** name = names; *name; ++name) connectSource(in, jack_port_by_name(in->client, *name));
    jack_free(names);
}

void stopConnector(JackMidiInput* in) {
    {
        std::lock_guard<std::mutex> lock(in->queue);
        in->stopping = true;
    }
    in->wake.notify_one();
    if (in->connector.joinable()) in->connector.join();
}

}  // namespace jack_midi

JackMidiInput* openJackMidiInput(MidiPortCallback callback, uintptr_t instance, MidiSourceBudget* budget) {
    jack_status_t status;
    jack_client_t* client = jack_client_open(kMidiClientName, JackNoStartServer, &status);
    if (!client) return nullptr;
    JackMidiInput* in = new (std::nothrow) JackMidiInput();
    if (!in) {
        jack_client_close(client);
        return nullptr;
    }
    in->port = {callback, instance};
    in->budget = budget;
    in->client = client;
    in->input = jack_port_register(client, "input", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    bool ready = in->input && jack_set_process_callback(client, jack_midi::readInput, in) == 0 &&
                 jack_set_port_registration_callback(client, jack_midi::onPortRegistration, in) == 0 &&
                 jack_set_port_connect_callback(client, jack_midi::onConnection, in) == 0;
    if (ready) {
        jack_on_shutdown(client, jack_midi::onServerGone, in);
        try {
            in->connector = std::thread(jack_midi::connectAnnounced, in);
        } catch (...) {
            ready = false;
        }
    }
    // Ports registered from here on are announced to the connector, so none
    // slips between the activation and the look at what is there.
    if (!ready || jack_activate(client) != 0) {
        jack_midi::stopConnector(in);
        jack_client_close(client);
        delete in;
        return nullptr;
    }
    jack_midi::connectPresentSources(in);
    return in;
}

void closeJackMidiInput(JackMidiInput* in) {
    if (!in) return;
    jack_midi::stopConnector(in);
    // Closing deactivates the client: the process thread has stopped when it returns.
    jack_client_close(in->client);
    delete in;
}
