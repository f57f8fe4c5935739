// A stand-in for the Mifare reader library: one card on the reader, set by the test
// through FakeMifare_SetCard, and a log of the calls that carry data.

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Plays the reader in memory, so code calling the MF_ functions runs with no device attached.
// FakeMifare_SetCard must come first in a test: it fills the one shared card and empties the
// shared log. MF_InitComm then returns the chosen result, while MF_Anticoll and MF_Read copy out
// the serial and block. The other MF_ calls return 0 whatever they are given, so a failure can be
// played only at MF_InitComm.
struct Card {
  int initResult = 0;
  unsigned char serial[4] = {0, 0, 0, 0};
  unsigned char block[16] = {};
};

Card card;
std::string calls;

void Log(const std::string& line) { calls += line + "\n"; }

// Two uppercase digits for each byte, with no separator: bytes 0x0A and 0xFF give "0AFF". The
// third char of pair holds the terminating NUL.
std::string Hex(const unsigned char* bytes, int count) {
  std::string out;
  char pair[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    out += pair;
  }
  return out;
}

}  // namespace

extern "C" {

void FakeMifare_SetCard(int initResult, const unsigned char* serial, const unsigned char* block) {
  // Starts from zeros, so a null serial or block leaves that part zero instead of keeping the last
  // test's bytes.
  card = Card{};
  card.initResult = initResult;
  if (serial) std::memcpy(card.serial, serial, 4);
  if (block) std::memcpy(card.block, block, 16);
  calls.clear();
}

// The pointer goes into the shared log, so copy the text before the next logged call or
// FakeMifare_SetCard, which may invalidate it.
const char* FakeMifare_Calls() { return calls.c_str(); }

int MF_ExitComm() {
  Log("ExitComm");
  return 0;
}

int MF_InitComm(const char* port, long baud) {
  Log(std::string("InitComm ") + port + " " + std::to_string(baud));
  return card.initResult;
}

int MF_Request(int, int, unsigned char* type) {
  type[0] = 4;
  return 0;
}

int MF_Anticoll(int, unsigned char* serial) {
  std::memcpy(serial, card.serial, 4);
  return 0;
}

int MF_ControlLED(int, int, int) { return 0; }
int MF_Select(int, unsigned char*) { return 0; }

int MF_LoadKey(int, unsigned char* key) {
  Log("LoadKey " + Hex(key, 6));
  return 0;
}

int MF_Authentication(int, int, int, unsigned char*) { return 0; }

int MF_Read(int, int, int, unsigned char* buffer) {
  std::memcpy(buffer, card.block, 16);
  return 0;
}

int MF_ControlBuzzer(int, int* value) {
  Log("Buzzer " + std::to_string(*value));
  return 0;
}

int MF_SetRF_OFF(int) { return 0; }
int MF_DeviceReset(int) { return 0; }

}  // extern "C"
