// Receipt text files back into printer jobs.
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/printer_port.h"
#include "print/basPrinter.h"
#include "print/receipt_reprint.h"
#include "print_support.h"
#include "test_support.h"

#include <QFile>

using orv::print::ReceiptFileJob;
using printtest::Cp949;

namespace {

// Checks how saved receipt text is turned back into raw printer bytes. One test runs a table of
// file contents through ReceiptFileJob and compares whole jobs byte for byte; the other goes
// through PrintReceiptFile and a capture to show that a failed file leaves no job behind.
QByteArray H(const char *hex) { return QByteArray::fromHex(hex); }

TEST(ReceiptFileJob, ControlAndTextLines) {
  // Expected first in a reprint, even for an empty file, and again after a cut (1b69) when more
  // follows. The last cut gets no banner after it.
  const QByteArray banner = Cp949(QStringLiteral("[재 발 행 영 수 증]")) + "\r\n";
  const QByteArray id14 = Cp949(QStringLiteral("식별번호: 24120500005719"));
  // The last hex byte, 0e, is the length 14 of the digits that follow, so a different id length
  // would need another value here.
  const QByteArray bars = H("1d683c1d77021d48001d6b480e") + "24120500005719\r\n";
  struct Case {
    const char *name;
    QByteArray file;
    // With barcode 0 the model has no effect; with 1, model 3 expects 1d6b48 and model 5 expects
    // 1d6b49.
    int reprint, barcode, model;
    // Bytes containing NUL are built with H, because a QByteArray made from a plain literal ends
    // at the first NUL.
    QByteArray job;
  };
  const Case cases[] = {
      {"empty, reprint", "", 1, 0, 0, banner},
      {"empty", "", 0, 0, 0, ""},
      {"text before codes is dropped", "abc****1B||||\r\n", 0, 0, 0, H("1b")},
      {"codes then text", QByteArray("****1B****21****0||||\r\n") + Cp949(QStringLiteral("한글")) + "\r\n", 0,
       0, 0, H("1b2100") + Cp949(QStringLiteral("한글")) + "\r\n"},
      {"text without line end joins the next line", "A ||||\r\nB\r\n", 0, 0, 0, "A B\r\n"},
      {"bars alone send nothing", "||||\r\nx", 0, 0, 0, "x\r\n"},
      {"empty and non-hex pieces are NUL", "********zz1||||\r\n", 0, 0, 0, H("0000")},
      {"bytes go out as written", "\xb0\xa1\xff\r\n\r\n", 0, 0, 0, "\xb0\xa1\xff\r\n\r\n"},
      {"a lone LF stays in its line", "a\nb\r\n", 0, 0, 0, "a\nb\r\n"},
      {"barcode under the id line", id14 + "\r\n", 0, 1, 3, id14 + "\r\n" + bars},
      {"CODE128 on model 5", id14 + "  \r\n", 0, 1, 5,
       id14 + "  \r\n" + H("1d683c1d77021d48001d6b490e") + "24120500005719\r\n"},
      {"barcodes off", id14 + "\r\n", 0, 0, 5, id14 + "\r\n"},
      {"13 characters", Cp949(QStringLiteral("식별번호: 2412050000571")) + "\r\n", 0, 1, 3,
       Cp949(QStringLiteral("식별번호: 2412050000571")) + "\r\n"},
      {"blank before the colon", Cp949(QStringLiteral("식별번호 : 24120500005719")) + "\r\n", 0, 1, 3,
       Cp949(QStringLiteral("식별번호 : 24120500005719")) + "\r\n"},
      {"a control line is no id line", id14 + "||||\r\n", 0, 1, 3, id14},
      {"every copy after a cut is marked", "A\r\n****1B****69||||\r\n****1B****21||||\r\nB\r\n****1B****69||||\r\n",
       1, 0, 0, banner + "A\r\n" + H("1b69") + banner + H("1b21") + "B\r\n" + H("1b69")},
      {"copies of a first print are not marked", "A\r\n****1B****69||||\r\nB\r\n", 0, 0, 0,
       "A\r\n" + H("1b69") + "B\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_BYTES(c.job, ReceiptFileJob(c.file, int16_t(c.reprint), int16_t(c.barcode), int16_t(c.model)));
  }
  // Hex 100 is 256, one more than a byte holds, so it throws, whereas the non-hex piece in the
  // table becomes NUL.
  EXPECT_THROW(ReceiptFileJob("****100||||\r\n", 0, 0, 0), std::runtime_error);
}

TEST(ReceiptFileJob, FailuresSendNothing) {
  orv::state::ResetProgramState();
  gsSetPrnPort = "LPT1";
  auto dir = orvtest::MakeTempDir();
  printtest::Capture cap;
  EXPECT_THROW(PrintReceiptFile(dir->filePath("missing.txt"), 1), std::runtime_error);
  const QString bad = dir->filePath("bad.txt");
  {
    // The inner block closes the file, flushing its bytes to disk before PrintReceiptFile reads
    // it.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A good line comes before the bad code (1FF is 511), so sending line by line would already
    // have printed "ok" and failed the last check.
    f.write("ok\r\n****1FF||||\r\n");
  }
  EXPECT_THROW(PrintReceiptFile(bad, 0), std::runtime_error);
  EXPECT_TRUE(cap.jobs.isEmpty());
}

}  // namespace
