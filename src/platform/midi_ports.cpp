#include "platform/midi_ports.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <new>

#include "platform/midi_service.h"

const char kMidiClientName[] = "particle-demo";

struct MidiPorts {
    MidiSourceBudget budget;
    AlsaMidiInput* alsa;
    JackMidiInput* jack;
    unsigned atOpen;
};

namespace midi_ports {

void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
void silentJack(const char*) {}

// alsa-lib and libjack print to standard error by default (alsa-lib when there
// is no /dev/snd/seq, libjack when no server answers); nothing here may print.
void silenceLibraries() {
    snd_lib_error_set_handler(silentAlsa);
    jack_set_error_function(silentJack);
    jack_set_info_function(silentJack);
}

// The bytes of the short message that starts with `status`; 0 for system exclusive.
size_t shortMessageLength(unsigned char status) {
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure: 2
    if (status == 0xF0) return 0;
    if (status == 0xF1 || status == 0xF3) return 2;
    if (status == 0xF2) return 3;
    return 1;
}

// Clock, time code, sensing and the end of a system-exclusive message stay out.
bool passedOn(unsigned char status) { return status != 0xF1 && status != 0xF7 && status != 0xF8 && status != 0xFE; }

}  // namespace midi_ports

bool midiBudgetAllows(const MidiSourceBudget& budget, MidiService service, unsigned ownNow) {
    unsigned total = ownNow;
    for (int s = 0; s < kMidiServiceCount; ++s)
        if (s != service) total += budget.connected[s].load(std::memory_order_relaxed);
    return total < budget.limit;
}

void passShortMessages(MidiPort* port, const unsigned char* bytes, size_t count) {
    size_t at = 0;
    while (at < count) {
        const unsigned char status = bytes[at];
        if (status < 0x80) return;  // a data byte where a status belongs
        const size_t length = midi_ports::shortMessageLength(status);
        if (length == 0 || at + length > count) return;
        if (midi_ports::passedOn(status)) {
            uint32_t packed = status;
            if (length > 1) packed |= (uint32_t)bytes[at + 1] << 8;
            if (length > 2) packed |= (uint32_t)bytes[at + 2] << 16;
            port->callback(port, kMidiMessageData, port->instance, packed, 0);
        }
        at += length;
    }
}

MidiPorts* openMidiPorts(MidiPortCallback callback, uintptr_t instance, unsigned sourceLimit) {
    midi_ports::silenceLibraries();
    MidiPorts* ports = new (std::nothrow) MidiPorts{};
    if (!ports) return nullptr;
    ports->budget.limit = sourceLimit;
    // ALSA's sources are taken first, as they come first in the device order.
    ports->alsa = openAlsaMidiInput(callback, instance, &ports->budget);
    ports->jack = openJackMidiInput(callback, instance, &ports->budget);
    if (!ports->alsa && !ports->jack) {
        delete ports;
        return nullptr;
    }
    for (int s = 0; s < kMidiServiceCount; ++s) ports->atOpen += ports->budget.connected[s].load();
    return ports;
}

unsigned midiSourcesAtOpen(const MidiPorts* ports) { return ports ? ports->atOpen : 0; }

void closeMidiPorts(MidiPorts* ports) {
    if (!ports) return;
    closeJackMidiInput(ports->jack);
    closeAlsaMidiInput(ports->alsa);
    delete ports;
}
