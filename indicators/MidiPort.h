#pragma once
// The MIDI output of the machine as the tick sound uses it: short messages to one device opened
// without a callback, so that nothing of ours runs on the driver's threads and nothing needs
// ending when the library unloads. Tests put a port of their own in its place.
#include <cstdint>

class IMidiOutPort {
public:
    virtual ~IMidiOutPort() = default;
    virtual int GetNumDevs() = 0;  // MIDI output devices of the machine
    // Opens device deviceId: true, or false with the system's error number.
    virtual bool Open(int deviceId, int* systemError) = 0;
    virtual void ShortMsg(uint32_t message) = 0;  // to the open device
    virtual void Close() = 0;                     // the open device
};

// The machine's port (MidiPort_win.cpp: the multimedia functions; elsewhere a machine without
// MIDI output). One per process.
IMidiOutPort& MidiSystemPort();
