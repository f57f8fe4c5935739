/*
 * Drives the card reader through functions resolved by name at run time, so the program starts
 * without the vendor library. ReadCard loads it on demand, opens the port and takes one card
 * through request, anticollision, select, key, authentication and block read, in that order. Close
 * ends the connection but leaves the library loaded for the next read. PortName and BlockNumber
 * convert the setting before a read and the block after it.
 */
#include "sale/MifareReader.h"

#include <QDir>
#include <QLibrary>
#include <QThread>

#include "core/MainModule.h"
#include "core/Numeric.h"
#include "sale/SaleRoutines.h"

namespace sale {

namespace {

using ExitComm = int (*)();
using InitComm = int (*)(const char*, long);
using DeviceBuffer = int (*)(int, unsigned char*);
using Request = int (*)(int, int, unsigned char*);
using ControlLED = int (*)(int, int, int);
using Authentication = int (*)(int, int, int, unsigned char*);
using ReadBlock = int (*)(int, int, int, unsigned char*);
using ControlBuzzer = int (*)(int, int*);
using Device = int (*)(int);

// Holding the function in a local static creates it on first use, whatever the order in which
// other files' statics are initialised. All readers share it, and an empty function turns the
// pauses off.
std::function<void(int)>& PauseHook() {
  static std::function<void(int)> pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  return pause;
}

}  // namespace

MifareReader& MifareReader::Shared() {
  static MifareReader reader;
  return reader;
}

void MifareReader::SetPause(std::function<void(int)> pause) { PauseHook() = std::move(pause); }

void MifareReader::Pause(int milliseconds) {
  if (PauseHook()) PauseHook()(milliseconds);
}

// The copy in the program folder takes precedence over one on the system's search path. After a
// failure the next call tries both again.
bool MifareReader::Load() {
  if (library_ && library_->isLoaded()) return true;
  if (!library_) library_ = new QLibrary;
  for (const QString& name : {QDir(MainModule::ProgramFolder()).filePath(QStringLiteral("MF_API")), QStringLiteral("MF_API")}) {
    library_->setFileName(name);
    if (library_->load()) return true;
  }
  return false;
}

void MifareReader::Close() {
  if (!library_ || !library_->isLoaded()) return;
  if (auto exitComm = reinterpret_cast<ExitComm>(library_->resolve("MF_ExitComm"))) exitComm();
}

MifareReader::Read MifareReader::ReadCard(const QByteArray& port, const QByteArray& sectorKey) {
  Read read;
  if (!Load()) return read;
  const auto fn = [this](const char* name) { return library_->resolve(name); };
  auto exitComm = reinterpret_cast<ExitComm>(fn("MF_ExitComm"));
  auto initComm = reinterpret_cast<InitComm>(fn("MF_InitComm"));
  auto request = reinterpret_cast<Request>(fn("MF_Request"));
  auto anticoll = reinterpret_cast<DeviceBuffer>(fn("MF_Anticoll"));
  auto led = reinterpret_cast<ControlLED>(fn("MF_ControlLED"));
  auto select = reinterpret_cast<DeviceBuffer>(fn("MF_Select"));
  auto loadKey = reinterpret_cast<DeviceBuffer>(fn("MF_LoadKey"));
  auto authentication = reinterpret_cast<Authentication>(fn("MF_Authentication"));
  auto readBlock = reinterpret_cast<ReadBlock>(fn("MF_Read"));
  auto buzzer = reinterpret_cast<ControlBuzzer>(fn("MF_ControlBuzzer"));
  auto rfOff = reinterpret_cast<Device>(fn("MF_SetRF_OFF"));
  auto reset = reinterpret_cast<Device>(fn("MF_DeviceReset"));
  // All twelve functions must be present before the first is called, so a library lacking one
  // leaves the device untouched and initResult at -1.
  if (!exitComm || !initComm || !request || !anticoll || !led || !select || !loadKey || !authentication || !readBlock ||
      !buzzer || !rfOff || !reset)
    return read;

  // The serial path closes a connection left open first; the USB reader opens as it is.
  if (port != "USB") {
    exitComm();
    Pause(100);
  }
  read.initResult = initComm(port.constData(), 9600);
  // A failed open still closes the connection and returns the library's code with serial and block
  // empty.
  if (read.initResult != 0) {
    exitComm();
    return read;
  }
  unsigned char cardType[16] = {};
  unsigned char serial[4] = {};
  request(0, 0, cardType);
  Pause(300);
  anticoll(0, serial);
  led(0, 1, 0);
  Pause(300);
  // Each byte is written without padding: 4, 160, 27 and 9 give "4160279". Four zero bytes, the
  // buffer's starting value, give "0000", which is tested below.
  for (unsigned char byte : serial) read.serial += QString::number(byte);
  select(0, serial);
  unsigned char key[6] = {};
  // A MIFARE Classic key has six bytes: a longer sectorKey is cut, and a shorter one is filled up
  // with zeros.
  for (int i = 0; i < 6 && i < sectorKey.size(); ++i) key[i] = static_cast<unsigned char>(sectorKey[i]);
  loadKey(0, key);
  // The card grants access to a block only after its sector has been authenticated, so the key
  // load and this call must precede the read.
  authentication(0, 0, 1, serial);
  unsigned char block[64] = {};
  readBlock(0, 1, 1, block);
  // The whole buffer is copied with an explicit size, so zero bytes do not end the block early.
  read.block = QByteArray(reinterpret_cast<const char*>(block), sizeof block);
  led(0, 0, 0);
  // Without a card the buzzer and the other LED signal the failure, with a pause before the device
  // is reset.
  if (read.serial == QLatin1String("0000")) {
    int two = 2;
    buzzer(0, &two);
    led(0, 0, 1);
    Pause(300);
  } else {
    led(0, 0, 0);
  }
  rfOff(0);
  reset(0);
  return read;
}

QByteArray MifareReader::PortName(int setting) {
  if (setting == 1) return QByteArrayLiteral("USB");
  return QByteArrayLiteral("COM") + QByteArray::number(setting - 1);
}

QString MifareReader::BlockNumber(const QByteArray& block) {
  // One character per byte, a zero byte included.
  return PlainNumber(Numeric::NumericPrefix(QString::fromLatin1(block.constData(), block.size())));
}

}  // namespace sale
