/*
 * Sends MIDI short messages through the Windows multimedia functions to the device whose handle
 * Open stored. The handle is set only on success, and ShortMsg and Close do nothing while it is
 * null.
 */
#include "indicators/MidiPort.h"

#include "Core/WinPrelude.h"

#include <mmsystem.h>

namespace {
class CWinMidiPort : public IMidiOutPort {
public:
    int GetNumDevs() override { return static_cast<int>(midiOutGetNumDevs()); }
    bool Open(int deviceId, int* systemError) override {
        HMIDIOUT device = nullptr;
        const MMRESULT rc = midiOutOpen(&device, static_cast<UINT>(deviceId), 0, 0, CALLBACK_NULL);
        if (rc != MMSYSERR_NOERROR) {
            *systemError = static_cast<int>(rc);
            return false;
        }
        m_device = device;
        return true;
    }
    void ShortMsg(uint32_t message) override {
        if (m_device) midiOutShortMsg(m_device, message);
    }
    void Close() override {
        if (!m_device) return;
        // The reset turns off notes still sounding before the handle goes.
        midiOutReset(m_device);
        midiOutClose(m_device);
        m_device = nullptr;
    }

private:
    HMIDIOUT m_device = nullptr;
};
}  // namespace

IMidiOutPort& MidiSystemPort() {
    static CWinMidiPort port;
    return port;
}
