#pragma once

// The Mifare contactless card reader: the vendor's reader library (MF_API) loaded
// through QLibrary by its function names, from the program folder or the system's
// library path. One reader serves every sale window.

#include <QByteArray>
#include <QString>
#include <functional>

class QLibrary;

namespace sale {

class MifareReader {
 public:
  static MifareReader& Shared();

  // What one read of a card gives.
  struct Read {
    int initResult = -1;  // MF_InitComm: 0 = the reader opened
    QString serial;       // the four serial bytes' decimal values, concatenated ("0000": no card)
    QByteArray block;     // the 64-byte block buffer after reading block 1
  };
  // Opens the reader on the port ("USB" or "COMn"), reads the card with the sector key
  // and leaves the connection open. Without the library, initResult stays -1.
  Read ReadCard(const QByteArray& port, const QByteArray& sectorKey);
  // Closes a connection left open (MF_ExitComm); nothing when no read loaded the library.
  void Close();

  // The port name of the setting PortNo/RFIDCard: 1 the USB reader, n the serial port n - 1.
  static QByteArray PortName(int setting);
  // The block as ANSI text read as a number, written back as text.
  static QString BlockNumber(const QByteArray& block);
  // Waits the reader's pauses take (tests pass a function that does not sleep).
  static void SetPause(std::function<void(int milliseconds)> pause);

 private:
  MifareReader() = default;
  bool Load();
  void Pause(int milliseconds);
  QLibrary* library_ = nullptr;
  bool tried_ = false;
};

}  // namespace sale
