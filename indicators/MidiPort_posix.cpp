#include "indicators/MidiPort.h"

namespace {
// No MIDI output here: the library answers as on a machine without a device.
class CNoMidiPort : public IMidiOutPort {
public:
    int GetNumDevs() override { return 0; }
    bool Open(int, int* systemError) override {
        *systemError = 2;  // the system's "bad device id"
        return false;
    }
    void ShortMsg(uint32_t) override {}
    void Close() override {}
};
}  // namespace

IMidiOutPort& MidiSystemPort() {
    static CNoMidiPort port;
    return port;
}
