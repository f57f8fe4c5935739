#pragma once

// A small mutation driver for the readers of outside input: the seeds of a target
// (every file of tests/fuzz/corpus/<target>/, the inputs that once failed among them)
// are run first, then mutations of them from a fixed seed, so every run sees the same
// inputs. A failing input is printed in hexadecimal with its number. Targets that
// compare what was stored with what the input said make their inputs (RunMade).

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace fuzz {

inline QString CorpusFolder(const char* target) {
  return QStringLiteral(DOVRIN_TEST_DATA_DIR "/../fuzz/corpus/") + QLatin1String(target);
}

inline QList<QByteArray> Seeds(const char* target) {
  QList<QByteArray> seeds;
  const QDir folder(CorpusFolder(target));
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly)) seeds << file.readAll();
  }
  return seeds;
}

class Mutator {
 public:
  Mutator(QList<QByteArray> seeds, std::uint64_t seed) : seeds_(std::move(seeds)), random_(seed) {}

  QByteArray Next() {
    QByteArray data = seeds_.isEmpty() ? QByteArray() : seeds_.at(Below(seeds_.size()));
    const int steps = 1 + static_cast<int>(Below(4));
    for (int i = 0; i < steps; ++i) Mutate(data);
    return data;
  }

 private:
  qsizetype Below(qsizetype n) { return n <= 0 ? 0 : static_cast<qsizetype>(random_() % static_cast<std::uint64_t>(n)); }

  void Mutate(QByteArray& data) {
    // Texts that once broke a reader or sit at a limit of one.
    static const QByteArray kTokens[] = {
        "\0",   "\r\n", "\n",    "\r",    ",",      "\"",    "-",          ".",     "e",           "1e141",
        "nan",  "inf",  "-inf",  "1e308", "1e999",  "40000", "-32769",     "32767", "2147483648",  "&H",
        "&O",   "&HFFFFFFFFFFFFFFFFFF",   "18446744073709551616",          "9.2e18", "-0.75",      "0",
        "\xef\xbb\xbf", "\xff\xfe", "\xd9\xbe", "\xe4\xb8\xad", "1403/12/30", "23:59",  "RS002", "CallerID:", "L",
        "/",    ":",    " ",     "\t",    "'",      "00",    "98",         "+"};
    const qsizetype size = data.size();
    switch (Below(8)) {
      case 0:  // flip a bit
        if (size > 0) data[Below(size)] = static_cast<char>(data[Below(size)] ^ (1 << Below(8)));
        break;
      case 1:  // any byte
        if (size > 0) data[Below(size)] = static_cast<char>(Below(256));
        break;
      case 2:  // a token in
        data.insert(Below(size + 1), kTokens[Below(std::size(kTokens))]);
        break;
      case 3: {  // a token over a stretch
        const qsizetype at = Below(size + 1);
        data.replace(at, std::min<qsizetype>(Below(8), size - at), kTokens[Below(std::size(kTokens))]);
        break;
      }
      case 4:  // a stretch out
        if (size > 0) {
          const qsizetype at = Below(size);
          data.remove(at, 1 + Below(std::min<qsizetype>(16, size - at)));
        }
        break;
      case 5:  // a stretch repeated
        if (size > 0) {
          const qsizetype at = Below(size);
          const QByteArray part = data.mid(at, 1 + Below(32));
          data.insert(Below(size + 1), part.repeated(1 + static_cast<int>(Below(8))));
        }
        break;
      case 6:  // a piece of another seed
        if (!seeds_.isEmpty()) {
          const QByteArray& other = seeds_.at(Below(seeds_.size()));
          if (!other.isEmpty()) data.insert(Below(size + 1), other.mid(Below(other.size()), 1 + Below(64)));
        }
        break;
      default:  // cut short
        if (size > 0) data.truncate(Below(size));
        break;
    }
  }

  QList<QByteArray> seeds_;
  std::mt19937_64 random_;
};

// A generator's seed fixed per target: the target's name hashed (FNV-1a).
inline std::uint64_t TargetSeed(const char* target) {
  std::uint64_t seed = 1469598103934665603u;
  for (const char* c = target; *c; ++c) seed = (seed ^ static_cast<unsigned char>(*c)) * 1099511628211u;
  return seed;
}

// Runs check on every seed, then on `count` mutations of them; stops
// early when `budgetMs` have passed (inputs already run stay checked). Returns how
// many ran. check reports failures through gtest; the first input that fails is shown.
// The seeds may also be made by the test (files the program writes itself).
inline int Run(const char* target, const QList<QByteArray>& seeds, int count,
               const std::function<void(const QByteArray&)>& check, int budgetMs = 1500) {
  EXPECT_FALSE(seeds.isEmpty()) << "no seeds for " << target;
  Mutator mutator(seeds, TargetSeed(target));
  QElapsedTimer clock;
  clock.start();
  int ran = 0;
  for (int i = -static_cast<int>(seeds.size()); i < count; ++i) {
    const QByteArray input = i < 0 ? seeds.at(i + seeds.size()) : mutator.Next();
    const bool failedBefore = ::testing::Test::HasFailure();
    check(input);
    ++ran;
    if (!failedBefore && ::testing::Test::HasFailure()) {
      ADD_FAILURE() << target << " input " << i << ": " << input.toHex().toStdString();
      return ran;
    }
    if (i >= 0 && clock.elapsed() > budgetMs) break;
  }
  std::printf("fuzz %s: %d inputs in %lld ms\n", target, ran, static_cast<long long>(clock.elapsed()));
  return ran;
}

// Runs check on `count` inputs the target makes itself (its values first, the file
// written from them), input i from a generator seeded by the target and i, so that a
// failing input is made again from its number; stops early when `budgetMs` have passed.
inline int RunMade(const char* target, int count, const std::function<void(std::mt19937_64&)>& check,
                   int budgetMs = 1500) {
  QElapsedTimer clock;
  clock.start();
  int ran = 0;
  for (int i = 0; i < count; ++i) {
    std::mt19937_64 random(TargetSeed(target) + static_cast<std::uint64_t>(i));
    const bool failedBefore = ::testing::Test::HasFailure();
    check(random);
    ++ran;
    if (!failedBefore && ::testing::Test::HasFailure()) {
      ADD_FAILURE() << target << " input " << i;
      return ran;
    }
    if (clock.elapsed() > budgetMs) break;
  }
  std::printf("fuzz %s: %d inputs in %lld ms\n", target, ran, static_cast<long long>(clock.elapsed()));
  return ran;
}

inline int Run(const char* target, int count, const std::function<void(const QByteArray&)>& check,
               int budgetMs = 1500) {
  const QList<QByteArray> seeds = Seeds(target);
  EXPECT_FALSE(seeds.isEmpty()) << "no seeds in " << CorpusFolder(target).toStdString();
  return Run(target, seeds, count, check, budgetMs);
}

}  // namespace fuzz
