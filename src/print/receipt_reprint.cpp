/*
 * Turns a stored receipt text file back into one printer job and sends it. The bytes are joined
 * into lines ending at CR LF, then each line is handled as a code line, as text without a line
 * end, or as an ordinary printed line. A flag carried from line to line remembers that the paper
 * was just cut, so a reprint can mark the next copy. The identification number line may get a
 * barcode line after it.
 */
#include "print/receipt_reprint.h"

#include <QFile>
#include <QList>
#include <stdexcept>

#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "print/basPrinter.h"
#include "chit/sale_state.h"


namespace orv::print {
namespace {

const QByteArray kLineEnd("\r\n");
const QByteArray kBars("||||");
const QByteArray kStars("****");

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One byte from a piece of a code line: its leading hex digits; none gives 00.
char codeByte(const QByteArray &piece) {
  // "1B" gives 1 * 16 + 11 = 27. The limit is tested after each digit, so "1B0" (432) throws while
  // leading zeros do no harm.
  int value = 0;
  for (char c : piece) {
    const int d = hexDigit(c);
    if (d < 0) break;
    value = value * 16 + d;
    if (value > 0xFF)
      throw std::runtime_error(
          QStringLiteral("영수증 파일의 코드가 잘못되었습니다: %1").arg(QString::fromLatin1(piece)).toStdString());
  }
  return char(value);
}

QByteArray trimBlanks(const QByteArray &b) {
  qsizetype s = 0, e = b.size();
  while (s < e && b[s] == ' ') ++s;
  while (e > s && b[e - 1] == ' ') --e;
  return b.mid(s, e - s);
}

}  // namespace

QByteArray IdBarcode(const QByteArray &number, int16_t printModel) {
  // The length is given because the bytes are codes, not text. The zero that follows is added on
  // its own, since a literal appended without a length would end at it.
  QByteArray b("\x1dh\x3c\x1dw\x02\x1dH", 8);
  b += char(0);
  b += "\x1dk";
  b += char(printModel == 5 ? 0x49 : 0x48);
  // One byte holds the length, so a number must stay within 255 bytes.
  b += char(number.size());
  b += number;
  return b;
}

QByteArray ReceiptFileJob(const QByteArray &file, int16_t reprint, int16_t printBarcode,
                          int16_t printModel) {
  static const QByteArray idLabel = codepage::Encode(QStringLiteral("식별번호:"));
  static const QByteArray banner = codepage::Encode(QStringLiteral("[재 발 행 영 수 증]")) + kLineEnd;
  static const QByteArray cut("\x1bi");
  QByteArray job;
  if (reprint != 0) job += banner;
  // Every piece of paper after a cut is a copy of its own and carries the mark too, so
  // that no copy of a reprint passes for the original.
  bool afterCut = false;
  // The banner waits for the next content instead of following the cut directly, so a cut that
  // ends the file leaves no stray banner on the paper.
  auto markCopy = [&] {
    if (afterCut && reprint != 0) job += banner;
    afterCut = false;
  };
  QList<QByteArray> lines = file.split('\n');
  // Lines end at CR LF; a lone LF stays inside its line.
  QList<QByteArray> joined;
  QByteArray pending;
  bool open = false;
  // Splitting at LF also breaks at lone LFs, so pieces are glued together again until one ends in
  // CR. "A", "B" and CR, "C" become the lines "A LF B" and "C".
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray piece = lines[i];
    const bool last = i == lines.size() - 1;
    if (open) pending += '\n';
    pending += piece;
    open = true;
    // No LF followed the last piece, so a CR at its end is data and stays.
    if (!last && pending.endsWith('\r')) {
      pending.chop(1);
      joined.append(pending);
      pending.clear();
      open = false;
    }
  }
  // A file ending in CR LF leaves an empty last piece, which must not print as a blank line.
  if (open && !pending.isEmpty()) joined.append(pending);

  for (const QByteArray &line : joined) {
    if (line.endsWith(kBars)) {
      QByteArray rest = line;
      rest.replace(kBars, QByteArray());
      // Bars without stars mean text that is sent without a line end, so what follows continues on
      // the same paper line.
      if (!rest.contains(kStars)) {
        if (!rest.isEmpty()) markCopy();
        job += rest;
        continue;
      }
      // The text before the first "****" is no code.
      QList<QByteArray> codes;
      // "****1B****69||||" gives the codes 1B and 69, which together are the cut sequence. A
      // closing "****" would add an empty code and so a 00 byte.
      qsizetype from = rest.indexOf(kStars) + 4;
      while (true) {
        const qsizetype next = rest.indexOf(kStars, from);
        codes.append(rest.mid(from, next < 0 ? -1 : next - from));
        if (next < 0) break;
        from = next + 4;
      }
      QByteArray bytes;
      for (const QByteArray &code : codes) bytes += codeByte(code);
      // Must come before afterCut is set again: the banner belongs to the cut before these codes,
      // not to one they contain.
      markCopy();
      job += bytes;
      afterCut = bytes.endsWith(cut);
      continue;
    }
    markCopy();
    job += line + kLineEnd;
    if (printBarcode == 1 && line.startsWith(idLabel)) {
      // Just 14 bytes get a barcode; any other length prints as text alone.
      const QByteArray number = trimBlanks(line.mid(idLabel.size()));
      if (number.size() == 14) job += IdBarcode(number, printModel) + kLineEnd;
    }
  }
  return job;
}

}  // namespace orv::print

void PrintReceiptFile(const QString &path, int16_t reprint) {
  PrnClear();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        (QStringLiteral("영수증 파일을 읽을 수 없습니다: ") + path + " (" + f.errorString() + ")").toStdString());
  const QByteArray bytes = f.readAll();
  // readAll reports no failure itself and may return part of the file, so the error state is asked
  // for before a shortened receipt could print.
  if (f.error() != QFileDevice::NoError)
    throw std::runtime_error(
        (QStringLiteral("영수증 파일을 읽을 수 없습니다: ") + path + " (" + f.errorString() + ")").toStdString());
  f.close();
  // The whole job is built before the call, so a bad code throws with nothing added to the buffer.
  PrnAddBytes(orv::print::ReceiptFileJob(bytes, reprint, giSetPrintBarcode, giSetPrint), 1);
  PrnFlush();
}
