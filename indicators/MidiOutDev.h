#pragma once
// The MIDI output device of the tick sound: opened on first use, short messages only. The device
// is opened without a completion callback, so there is no worker thread, no event and no list of
// long-message headers to end or free when the library unloads.
#include <cstdint>
#include <mutex>

#include "Core/Txt.h"
#include "indicators/MidiPort.h"

class CMidiOutDev;

// A MIDI event that a device sends.
class CMidiEvent {
public:
    virtual ~CMidiEvent() = default;
    virtual void Send(CMidiOutDev& device) const = 0;
    virtual int GetLength() const = 0;
    virtual const void* GetData() const = 0;
};

// A three-byte channel message: status | channel, data1, data2 packed from the low byte up.
class CMidiShortMsg : public CMidiEvent {
public:
    CMidiShortMsg(int status, int channel, int data1, int data2);
    void Send(CMidiOutDev& device) const override;
    int GetLength() const override { return 3; }
    const void* GetData() const override { return &m_message; }
    uint32_t GetPacked() const { return m_message; }
    uint16_t GetDataWord() const { return m_data; }
    int GetTime() const { return m_time; }

private:
    int m_time = 0;
    uint32_t m_message;
    uint16_t m_data;  // data1 in the low byte, data2 in the high byte
};

class CMidiOutDev {
public:
    CMidiOutDev() = default;
    ~CMidiOutDev() { Close(); }
    CMidiOutDev(const CMidiOutDev&) = delete;
    CMidiOutDev& operator=(const CMidiOutDev&) = delete;

    // Opens device 0: 0 (also when the open failed: the device then stays closed for good);
    // -1 with "MIDI: No device available" when the machine has none.
    int InitDev(CTxt& msg);
    int Open(int deviceId);  // 0, or -1 with the error text kept
    void Close();
    void ShortMsg(uint32_t message);  // dropped while the device is closed
    // Note on, ms milliseconds on the calling thread, note off. 0.
    int PlayNote(int note, int velocity, int milliseconds);
    int ProgramChange(int program);  // sends the change, remembers program; 0

    int GetProgram() const { return m_program; }
    bool IsOpen() const { return m_open; }
    const CTxt& GetErrorText() const { return m_errorText; }
    // Tests replace the machine's port; null returns to it.
    void SetPortForTests(IMidiOutPort* port) { m_port = port ? port : &MidiSystemPort(); }

    std::mutex& Lock() { return m_lock; }

private:
    CTxt m_errorText;
    IMidiOutPort* m_port = &MidiSystemPort();
    bool m_open = false;
    int m_program = -1;  // the instrument last selected; -1 until a device was found
    std::mutex m_lock;
};
