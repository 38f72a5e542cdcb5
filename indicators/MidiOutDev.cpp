/*
 * Plays the tick sound by packing MIDI events into 32-bit short messages and handing them to the
 * port while a device is open. KLX_TickSound holds the device's lock for the whole call, so the
 * device search, instrument change and note of two threads do not mix. InitDev has to come before
 * the first note, since ShortMsg drops what arrives while the device is closed.
 */
#include "indicators/MidiOutDev.h"

#include <chrono>
#include <exception>
#include <thread>

#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

namespace {
constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kProgramChange = 0xC0;
constexpr int kNoteMs = 5;
}  // namespace

// Each part is cut to one byte: note on 0x90, channel 0, note 60 and velocity 100 give the message
// 0x643C90 and the data word 0x643C.
CMidiShortMsg::CMidiShortMsg(int status, int channel, int data1, int data2)
    : m_message(static_cast<uint32_t>((status | channel) & 0xFF) | (static_cast<uint32_t>(data1 & 0xFF) << 8) |
                (static_cast<uint32_t>(data2 & 0xFF) << 16)),
      m_data(static_cast<uint16_t>((data1 & 0xFF) | ((data2 & 0xFF) << 8))) {}

void CMidiShortMsg::Send(CMidiOutDev& device) const { device.ShortMsg(m_message); }

int CMidiOutDev::InitDev(CTxt& msg) {
    try {
        if (m_port->GetNumDevs() <= 0) {
            msg = "MIDI: No device available";
            return -1;
        }
        Open(0);
        m_program = 0;
        return 0;
    } catch (const std::exception&) {
        msg = "MIDI: Error during InitDev";
        return -2;
    }
}

int CMidiOutDev::Open(int deviceId) {
    // An open device is closed first, so a failed reopen leaves none open.
    Close();
    int error = 0;
    if (!m_port->Open(deviceId, &error)) {
        m_errorText.Format("MIDI: OutOpen error (%d)", error);
        return -1;
    }
    m_open = true;
    return 0;
}

void CMidiOutDev::Close() {
    if (!m_open) return;
    m_open = false;
    m_port->Close();
}

void CMidiOutDev::ShortMsg(uint32_t message) {
    if (m_open) m_port->ShortMsg(message);
}

int CMidiOutDev::PlayNote(int note, int velocity, int milliseconds) {
    CMidiShortMsg(kNoteOn, 0, note, velocity).Send(*this);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    CMidiShortMsg(kNoteOff, 0, note, 0).Send(*this);
    return 0;
}

int CMidiOutDev::ProgramChange(int program) {
    CMidiShortMsg(kProgramChange, 0, program, 0).Send(*this);
    m_program = program;
    return 0;
}

int KLX_FN_CC KLX_TickSound(int, int note, int velocity, int program) {
    CMidiOutDev& device = FnObjects().midi;
    std::lock_guard<std::mutex> hold(device.Lock());
    // Until a device was found every call looks again; the instrument is chosen once.
    if (device.GetProgram() < 0) {
        CTxt scratch;
        if (device.InitDev(scratch) == 0) device.ProgramChange(program);
    }
    note = note < 30 ? 30 : note > 60 ? 60 : note;
    // The floor of 20 also keeps velocity 0 out, which MIDI takes as a note off.
    velocity = velocity < 20 ? 20 : velocity > 127 ? 127 : velocity;
    device.PlayNote(note, velocity, kNoteMs);
    return 0;
}
