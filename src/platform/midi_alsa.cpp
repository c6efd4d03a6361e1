// The program's own ALSA sequencer input: client "particle-demo" with a
// writable port "particle-demo" that any source may subscribe to.
//
// A second, private port listens to the system's announcements, so that a
// port that starts later (a controller plugged in, a program started) is
// connected when it appears. One reading thread of ours waits on the
// sequencer and a stop signal: it decodes the MIDI events that reach the
// public port, hands them on, and makes the connections announced.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <thread>

#include "platform/midi_service.h"

struct AlsaMidiInput {
    MidiPort port;  // what the callback gets as its device
    MidiSourceBudget* budget;
    snd_seq_t* sequencer;
    snd_midi_event_t* decoder;
    int client, input, announcements;  // our client number and our two ports
    int stop;                          // eventfd: the reading thread ends when it is written
    std::thread reader;
};

namespace alsa_midi {

// A readable MIDI port of another client that others may subscribe to.
bool isSource(const AlsaMidiInput* in, const snd_seq_port_info_t* info) {
    const int client = snd_seq_port_info_get_client(info);
    if (client == SND_SEQ_CLIENT_SYSTEM || client == in->client) return false;
    const unsigned caps = snd_seq_port_info_get_capability(info);
    const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    if ((caps & readable) != readable || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return false;
    const unsigned midi = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_APPLICATION;
    return (snd_seq_port_info_get_type(info) & midi) != 0;
}

// The subscriptions that write into our public port now.
unsigned connectedNow(const AlsaMidiInput* in) {
    snd_seq_query_subscribe_t* query;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_addr_t root;
    root.client = (unsigned char)in->client;
    root.port = (unsigned char)in->input;
    snd_seq_query_subscribe_set_root(query, &root);
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(query, 0);
    // With no subscription the query fails (index 0 does not exist).
    if (snd_seq_query_port_subscribers(in->sequencer, query) < 0) return 0;
    return (unsigned)snd_seq_query_subscribe_get_num_subs(query);
}

void keepCount(AlsaMidiInput* in) {
    in->budget->connected[kMidiAlsa].store(connectedNow(in), std::memory_order_relaxed);
}

void connectSource(AlsaMidiInput* in, const snd_seq_port_info_t* info) {
    if (!isSource(in, info)) return;
    if (!midiBudgetAllows(*in->budget, kMidiAlsa, connectedNow(in))) return;
    // A source already connected answers EBUSY: nothing changes.
    snd_seq_connect_from(in->sequencer, in->input, snd_seq_port_info_get_client(info),
                         snd_seq_port_info_get_port(info));
    keepCount(in);
}

void connectPresentSources(AlsaMidiInput* in) {
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(in->sequencer, client) >= 0) {
        snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(in->sequencer, port) >= 0) connectSource(in, port);
    }
}

void connectAnnounced(AlsaMidiInput* in, const snd_seq_addr_t& address) {
    snd_seq_port_info_t* port;
    snd_seq_port_info_alloca(&port);
    if (snd_seq_get_any_port_info(in->sequencer, address.client, address.port, port) == 0) connectSource(in, port);
}

void handleEvent(AlsaMidiInput* in, const snd_seq_event_t* event) {
    switch (event->type) {
    case SND_SEQ_EVENT_PORT_START:
        connectAnnounced(in, event->data.addr);
        return;
    case SND_SEQ_EVENT_PORT_EXIT:
    case SND_SEQ_EVENT_CLIENT_EXIT:
    case SND_SEQ_EVENT_PORT_SUBSCRIBED:
    case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
        keepCount(in);
        return;
    case SND_SEQ_EVENT_SYSEX:
    case SND_SEQ_EVENT_CLOCK:
    case SND_SEQ_EVENT_QFRAME:
    case SND_SEQ_EVENT_SENSING:
        return;
    default:
        break;
    }
    if (event->dest.port != in->input) return;
    // Each event decodes with its own status byte (running status is off);
    // events that are no MIDI message decode to nothing.
    unsigned char bytes[16];
    snd_midi_event_reset_decode(in->decoder);
    const long count = snd_midi_event_decode(in->decoder, bytes, sizeof bytes, event);
    if (count > 0) passShortMessages(&in->port, bytes, (size_t)count);
}

void readEvents(AlsaMidiInput* in) {
    enum { kMostDescriptors = 8 };
    pollfd descriptors[kMostDescriptors + 1];
    int count = snd_seq_poll_descriptors_count(in->sequencer, POLLIN);
    if (count > kMostDescriptors) count = kMostDescriptors;
    count = snd_seq_poll_descriptors(in->sequencer, descriptors, (unsigned)count, POLLIN);
    descriptors[count] = {in->stop, POLLIN, 0};
    for (;;) {
        if (poll(descriptors, (nfds_t)count + 1, -1) < 0 && errno != EINTR) return;
        if (descriptors[count].revents) return;
        // Non-blocking: reads until the queue is empty (-EAGAIN); -ENOSPC says
        // events were lost to an overrun, and reading goes on.
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(in->sequencer, &event);
            if (result == -ENOSPC) continue;
            if (result < 0) break;
            if (event) handleEvent(in, event);
        }
    }
}

void release(AlsaMidiInput* in) {
    if (in->decoder) snd_midi_event_free(in->decoder);
    if (in->sequencer) snd_seq_close(in->sequencer);  // the ports and their subscriptions go with it
    if (in->stop >= 0) close(in->stop);
    delete in;
}

}  // namespace alsa_midi

AlsaMidiInput* openAlsaMidiInput(MidiPortCallback callback, uintptr_t instance, MidiSourceBudget* budget) {
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return nullptr;
    AlsaMidiInput* in = new (std::nothrow) AlsaMidiInput();
    if (!in) {
        snd_seq_close(sequencer);
        return nullptr;
    }
    in->port = {callback, instance};
    in->budget = budget;
    in->sequencer = sequencer;
    in->stop = eventfd(0, EFD_CLOEXEC);
    snd_seq_set_client_name(sequencer, kMidiClientName);
    in->client = snd_seq_client_id(sequencer);
    in->input = snd_seq_create_simple_port(sequencer, kMidiClientName,
                                           SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // Private: writable by us only (no SUBS_WRITE), and no one may route to it.
    in->announcements = snd_seq_create_simple_port(sequencer, "announcements",
                                                   SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                   SND_SEQ_PORT_TYPE_APPLICATION);
    if (in->stop < 0 || in->client < 0 || in->input < 0 || in->announcements < 0 ||
        snd_midi_event_new(16, &in->decoder) < 0) {
        alsa_midi::release(in);
        return nullptr;
    }
    snd_midi_event_no_status(in->decoder, 1);
    // Announcements first, then the look at what is there: a port that starts
    // in between is met twice, and its second connection changes nothing.
    snd_seq_connect_from(sequencer, in->announcements, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    alsa_midi::connectPresentSources(in);
    try {
        in->reader = std::thread(alsa_midi::readEvents, in);
    } catch (...) {
        alsa_midi::release(in);
        return nullptr;
    }
    return in;
}

void closeAlsaMidiInput(AlsaMidiInput* in) {
    if (!in) return;
    // An eventfd write fails only when its count would overflow: the thread is woken then too.
    const uint64_t one = 1;
    const ssize_t written = write(in->stop, &one, sizeof one);
    (void)written;
    in->reader.join();
    alsa_midi::release(in);
}
