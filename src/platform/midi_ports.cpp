#include "platform/midi_ports.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <new>
#include <string>
#include <vector>

struct MidiPort {
    RtMidiIn* input;
    MidiPortCallback callback;
    uintptr_t instance;
};

static const char kClientName[] = "particle-demo";

static void silentAlsa(const char*, int, const char*, int, const char*, ...) {}
static void silentJack(const char*) {}
static void silentRtMidi(RtMidiError::Type, const std::string&, void*) {}

// alsa-lib and libjack print to standard error by default (alsa-lib when there
// is no /dev/snd/seq, libjack when no server answers); nothing here may print.
static void silenceLibraries() {
    snd_lib_error_set_handler(silentAlsa);
    jack_set_error_function(silentJack);
    jack_set_info_function(silentJack);
}

// Asks, without starting one, whether a JACK server runs. RtMidi's JACK input
// must not be made otherwise: it prints from its constructor and its port
// cannot be opened.
static bool jackServerRunning() {
    jack_status_t status;
    jack_client_t* probe = jack_client_open(kClientName, JackNoStartServer, &status);
    if (!probe) return false;
    jack_client_close(probe);
    return true;
}

// Whether the ALSA sequencer can be opened at all. RtMidi's ALSA input prints
// before it throws when it cannot, so it is made only after this asks quietly.
static bool alsaSequencerPresent() {
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_INPUT, 0) < 0) return false;
    snd_seq_close(sequencer);
    return true;
}

// A silenced input of one service, or null when the service is missing. Errors
// after construction go to the silent callback instead of printing or throwing.
static RtMidiIn* makeInput(RtMidi::Api api) {
    if (api == RtMidi::LINUX_ALSA && !alsaSequencerPresent()) return nullptr;
    if (api == RtMidi::UNIX_JACK && !jackServerRunning()) return nullptr;
    try {
        RtMidiIn* input = new RtMidiIn(api, kClientName);
        input->setErrorCallback(silentRtMidi, nullptr);
        return input;
    } catch (...) {
        return nullptr;
    }
}

static unsigned portCount(RtMidiIn* input) {
    try {
        return input ? input->getPortCount() : 0;
    } catch (...) {
        return 0;
    }
}

unsigned midiInputDeviceCount() {
    silenceLibraries();
    RtMidiIn* alsa = makeInput(RtMidi::LINUX_ALSA);
    unsigned count = portCount(alsa);
    delete alsa;
    RtMidiIn* jack = makeInput(RtMidi::UNIX_JACK);
    count += portCount(jack);
    delete jack;
    return count;
}

// Short messages only: one to three bytes, packed status byte lowest.
// System-exclusive, clock, time code and sensing stay out even if the service
// lets them through.
static void receive(double, std::vector<unsigned char>* message, void* userData) {
    MidiPort* port = (MidiPort*)userData;
    size_t n = message->size();
    if (n == 0 || n > 3) return;
    unsigned char status = (*message)[0];
    if (status == 0xF0 || status == 0xF1 || status == 0xF8 || status == 0xFE) return;
    uint32_t packed = status;
    if (n > 1) packed |= (uint32_t)(*message)[1] << 8;
    if (n > 2) packed |= (uint32_t)(*message)[2] << 16;
    port->callback(port, kMidiMessageData, port->instance, packed, 0);
}

// Opens port `local` of `input` with our callback; takes ownership of `input`.
static MidiPort* openPort(RtMidiIn* input, unsigned local, MidiPortCallback callback, uintptr_t instance) {
    MidiPort* port = new (std::nothrow) MidiPort{input, callback, instance};
    if (!port) {
        delete input;
        return nullptr;
    }
    try {
        input->ignoreTypes(true, true, true);
        input->setCallback(receive, port);
        input->openPort(local, "input");
        if (input->isPortOpen()) return port;
    } catch (...) {
    }
    delete input;
    delete port;
    return nullptr;
}

MidiPort* openMidiInputDevice(unsigned index, MidiPortCallback callback, uintptr_t instance) {
    silenceLibraries();
    RtMidiIn* alsa = makeInput(RtMidi::LINUX_ALSA);
    unsigned alsaCount = portCount(alsa);
    if (index < alsaCount) return openPort(alsa, index, callback, instance);
    delete alsa;
    RtMidiIn* jack = makeInput(RtMidi::UNIX_JACK);
    if (index - alsaCount < portCount(jack)) return openPort(jack, index - alsaCount, callback, instance);
    delete jack;
    return nullptr;
}

void closeMidiInputDevice(MidiPort* device) {
    if (!device) return;
    try {
        device->input->closePort();  // joins the service's thread for this port
    } catch (...) {
    }
    delete device->input;
    delete device;
}
