#pragma once

// The questions of saves whose outcome is not known yet, kept by the station beyond the
// window that held them: a file of its own in the station's settings folder
// (HeldSaves.json), one entry per held key. A window of new documents holds its key in a
// Keeper; its question is written to the file when held and removed when settled, so a
// new document, a closed window or a closed program never drops it. A question left by a
// closed window is settled at the window's next opening or at program start.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/SaveKey.h"
#include "platform/ErrObject.h"

class QWidget;

namespace HeldSaves {

// The windows whose keys are kept: frmSale, frmBuy, frmSaleInter, frmBuyInter.
bool IsKeptKind(const QString& kind);

struct Question {
  QString kind;         // the window's class name
  QString key;          // the save key, 32 hexadecimal digits
  QString fingerprint;  // of the document saved (db::Fingerprint), 64 hexadecimal digits
  QString number;       // the document's number as proposed (digits)
  double amount = 0;    // its total
  QString catalogue;    // the database it belongs to (CurrentCatalogue)
  qint64 processId = 0; // the cut session's server process, 0 when not known
  QString processStart;
  qint64 heldAt = 0;    // seconds since the epoch
};

// The file's path: HeldSaves.json in platform::SettingsFolder().
QString FilePath();
// The database the shared connection string names, as a question records it: backend,
// database (or folder) and catalogue; no user or password.
QString CurrentCatalogue();

// The questions in the file. A damaged or foreign file (format tag, version, checksum)
// is refused: the clerk is told, the fault logged, the file put aside as
// HeldSaves.json.refused, and no question is taken from it. A question out of shape in
// an intact file is refused alone (told, logged, the file put aside and written again
// without it).
QList<Question> Load();
// Adds or replaces the question of q.key / removes the question of key.
void Put(const Question& q);
void Remove(const QString& key);

// The text and the file of Load, for a test: the questions, or none when the file is
// refused (why in *fault); a question refused alone is left out, why in *refused.
std::optional<QList<Question>> Parse(const QByteArray& text, QString* fault, QStringList* refused = nullptr);
QByteArray Serialize(const QList<Question>& questions);

// Program start, once the server answers: every question of the current database that
// no open window holds is settled and the clerk told what became of its document
// (stored as number N with amount M, not stored, or, held longer than keys are kept
// and not found, to be checked). Questions the server does not answer for stay.
void SettleAtStart(QWidget* form);

// A kind whose numbers are taken at the commit: its writer's step after the commit,
// reading back a stored save's Ref with the numbers it was stored under, so a question
// settled without its window (opening, program start) names the document as stored.
using StoredRef = std::function<QString(db::Connection& connection, const QString& ref)>;
void SetStoredRef(const QString& kind, StoredRef read);

// The save key of a window of new documents.
class Keeper final : public db::SaveKey::Watcher {
 public:
  explicit Keeper(const QString& kind);
  ~Keeper();
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  db::SaveKey& Key() { return key_; }
  bool Holds(const QString& key) const { return key_.Pending() && key_.Current() == key; }
  // The document the next save writes: its fingerprint, proposed number and total.
  void For(const QString& fingerprint, const QString& number, double amount);
  // The window begins a new document (SaveKey::NewDocument).
  void NewDocument() { key_.NewDocument(); }
  // The outcome of a save of the document on screen is not known yet (its question kept).
  bool HoldsShown() const { return key_.HoldsShown(); }

  // At the window's opening, once the server answers: the station's questions of this
  // window that no open window holds are settled and the clerk told; one the server does
  // not answer for is taken up by this window's key (its next save settles it).
  void SettleKept(QWidget* form);

  enum class Answer {
    NotHeld,  // the error is no held question's: the window reports it as before
    SaveToo,  // the earlier document was stored; the clerk wants this one saved too
    Keep,     // the clerk was told; the document on screen stays, unsaved
  };
  // After a save raised: a held question of another document found stored (the clerk
  // is told its number and amount and asked whether to save the one on screen too), or
  // held longer than keys are kept (told to check). NotHeld, nothing shown, otherwise.
  Answer Answered(const platform::ErrObject& err, QWidget* form);

  // Runs a save with Key(): a held question of another document settled stored on the
  // way is told (Answered); Yes runs the save again with the new key, No gives none.
  // Any other error is raised.
  template <typename Save>
  auto Run(QWidget* form, Save save) -> std::optional<decltype(save())> {
    for (;;) {
      try {
        return save();
      } catch (const platform::RuntimeError& e) {
        const Answer answer = Answered(e.Err(), form);
        if (answer == Answer::NotHeld) throw;
        if (answer == Answer::Keep) return std::nullopt;
      }
    }
  }

 private:
  void Held(const db::SaveKey& key) override;
  void Settled(const db::SaveKey& key, db::SaveKey::Outcome outcome) override;

  QString kind_;
  db::SaveKey key_;
  QString number_;
  double amount_ = 0;
  // The question held (or last settled).
  QString heldNumber_;
  double heldAmount_ = 0;
};

}  // namespace HeldSaves
