/*
 * Checks the settings parser, the handshaking mapping and the COM-number-to-device mapping on
 * their own, then drives a real port object against a pseudo-terminal. The fixture sets the port
 * up but leaves it closed, so each test calls Open itself after changing what it needs. Received
 * bytes arrive through Qt's event loop, so the tests wait on the buffer count before reading.
 * Failures come out of Open, Input and Output as SerialError. The device overrides are environment
 * variables shared by the whole process, so the tests clear what they set.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/dialogs.h"
#include "pseudo_terminal.h"

namespace serial = orv::serial;
namespace dialogs = orv::dialogs;

TEST(SerialSettings, ParsesTheSettingsText) {
  struct Case {
    const char *text;
    bool ok;
    qint32 baud;
    QSerialPort::Parity parity;
    int data;
    QSerialPort::StopBits stop;
  };
  // Blanks around a field and either case of the parity letter are accepted. Each rejected row
  // breaks one thing: no text, three fields, unknown parity, a baud that is no number or is zero,
  // nine data bits, three stop bits.
  const Case cases[] = {
      {"9600,N,8,1", true, 9600, QSerialPort::NoParity, 8, QSerialPort::OneStop},
      {"19200,e,7,2", true, 19200, QSerialPort::EvenParity, 7, QSerialPort::TwoStop},
      {" 115200 , O , 8 , 1.5 ", true, 115200, QSerialPort::OddParity, 8, QSerialPort::OneAndHalfStop},
      {"4800,M,5,1", true, 4800, QSerialPort::MarkParity, 5, QSerialPort::OneStop},
      {"", false, 0, {}, 0, {}},
      {"9600,N,8", false, 0, {}, 0, {}},
      {"9600,X,8,1", false, 0, {}, 0, {}},
      {"fast,N,8,1", false, 0, {}, 0, {}},
      {"0,N,8,1", false, 0, {}, 0, {}},
      {"9600,N,9,1", false, 0, {}, 0, {}},
      {"9600,N,8,3", false, 0, {}, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = serial::ParseSettings(c.text);
    // Must be an ASSERT: the lines below dereference the optional, which is empty after a failed
    // parse.
    ASSERT_EQ(s.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s->baud, c.baud);
    EXPECT_EQ(s->parity, c.parity);
    EXPECT_EQ(int(s->dataBits), c.data);
    EXPECT_EQ(s->stopBits, c.stop);
  }
}

TEST(SerialSettings, HandshakingThreeRunsAsRtsCts) {
  EXPECT_EQ(serial::FlowControlOf(0), QSerialPort::NoFlowControl);
  EXPECT_EQ(serial::FlowControlOf(1), QSerialPort::SoftwareControl);
  EXPECT_EQ(serial::FlowControlOf(2), QSerialPort::HardwareControl);
  // QSerialPort has no value for both kinds of flow control at once, so the combined mode 3 keeps
  // the hardware lines.
  EXPECT_EQ(serial::FlowControlOf(3), QSerialPort::HardwareControl);
}

TEST(SerialSettings, ComNumbersMapToDevicesOnePlaceForEveryPort) {
  // A value left in the environment would replace the default path that is checked first.
  qunsetenv("ORVPOS_COM3");
  // COM numbers count from 1 and ttyS devices from 0, so COM3 is ttyS2.
  EXPECT_EQ(serial::DevicePath(1), "/dev/ttyS0");
  EXPECT_EQ(serial::DevicePath(3), "/dev/ttyS2");
  EXPECT_EQ(serial::DevicePath(0), "");  // never /dev/ttyS-1
  EXPECT_EQ(serial::DevicePath(-2), "");
  // The variable is looked up on each call: COM3 was already resolved above, and the new value
  // still takes effect.
  qputenv("ORVPOS_COM3", "/dev/ttyUSB0");
  EXPECT_EQ(serial::DevicePath(3), "/dev/ttyUSB0");
  qunsetenv("ORVPOS_COM3");
}

namespace {

class SerialPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest leave out the test body, so no test runs without a
    // terminal.
    ASSERT_TRUE(pty_.Ok());
    // Must be the number given to pty_ below, or Open would look for another device.
    port_.SetCommPort(7);
    port_.SetSettings("9600,N,8,1");
  }
  // Declared before port_, so the port is destroyed first, while its terminal still exists.
  orvtest::Pty pty_{7};
  serial::Port port_;
};

// Turns the outcome of Open into a number that can be compared. 0 means it succeeded, and the port
// is then left open.
int PortError(serial::Port &port) {
  try {
    port.Open();
  } catch (const serial::SerialError &e) {
    return e.Number;
  }
  return 0;
}

}  // namespace

TEST_F(SerialPty, ReadsAndWritesThroughTheDevice) {
  port_.SetHandshaking(serial::kRtsXonXoff);
  ASSERT_NO_THROW(port_.Open());
  EXPECT_TRUE(port_.PortOpen());
  EXPECT_EQ(port_.DeviceName(), pty_.Name());

  ASSERT_TRUE(pty_.Send("8801234567890\r"));
  // 13 digits and the carriage return make 14 bytes. Waiting for the full count keeps Input from
  // returning half a barcode.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port_.InBufferCount() == 14; }, 2000));
  // Input hands over the whole buffer and empties it, as the next count shows.
  EXPECT_EQ(port_.Input(), "8801234567890\r");  // raw: the carriage return stays
  EXPECT_EQ(port_.InBufferCount(), 0);

  port_.Output("\x1b@hello");
  EXPECT_EQ(pty_.Received(7), "\x1b@hello");

  port_.Close();
  EXPECT_FALSE(port_.PortOpen());
  port_.Close();  // closing twice is harmless
}

TEST_F(SerialPty, ReceiveEventsOnlyWithAThreshold) {
  QSignalSpy spy(&port_, &serial::Port::OnComm);
  ASSERT_NO_THROW(port_.Open());
  pty_.Send("12");
  // The bytes must have arrived before the spy is checked, or a count of 0 would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port_.InBufferCount() == 2; }, 2000));
  EXPECT_EQ(spy.count(), 0);
  port_.Input();
  port_.Close();

  // Set while the port is closed, so the reopened port starts with the threshold.
  port_.SetRThreshold(1);
  ASSERT_NO_THROW(port_.Open());
  pty_.Send("34");
  // Two bytes may come in one piece or two, so the exact number of events is left open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 2000));
}

TEST_F(SerialPty, Failures) {
  ASSERT_NO_THROW(port_.Open());
  EXPECT_EQ(PortError(port_), serial::kErrPortOpen);
  EXPECT_TRUE(port_.PortOpen());  // the open port stays open
  port_.Close();
  EXPECT_THROW(port_.Input(), serial::SerialError);
  EXPECT_THROW(port_.Output("x"), serial::SerialError);

  // SetSettings takes the bad text without complaint; it is Open that parses it and fails.
  port_.SetSettings("9600,N,8");
  EXPECT_EQ(PortError(port_), serial::kErrInvalidProperty);
  EXPECT_FALSE(port_.PortOpen());

  // Valid settings again, so that the port number is the only thing wrong.
  port_.SetSettings("9600,N,8,1");
  port_.SetCommPort(0);
  EXPECT_EQ(PortError(port_), serial::kErrInvalidPort);

  // An override naming a path that does not exist counts as an invalid port, just like number 0.
  qputenv("ORVPOS_COM9", "/nonexistent/ttyX");
  port_.SetCommPort(9);
  EXPECT_EQ(PortError(port_), serial::kErrInvalidPort);
  EXPECT_FALSE(port_.PortOpen());
  // A device that is no serial port: why, in words.
  qputenv("ORVPOS_COM9", "/dev/null");
  try {
    port_.Open();
    // Without this an Open that succeeds would pass unnoticed, as the checks sit in the catch
    // block.
    ADD_FAILURE() << "opened /dev/null";
  } catch (const serial::SerialError &e) {
    EXPECT_EQ(e.Number, serial::kErrDevice);
    EXPECT_EQ(e.Description, QStringLiteral("직렬 포트 장치가 아닙니다"));
  }
  EXPECT_FALSE(port_.PortOpen());
  qunsetenv("ORVPOS_COM9");
}

// A notice with one button that names the port and says why in words, whatever failed.
TEST(SerialOpenFailure, MessagesOfTheLoad) {
  qunsetenv("ORVPOS_COM2");
  qunsetenv("ORVPOS_COM9");
  dialogs::Script script;
  script.StrictOk().Ok().Ok();
  serial::ShowOpenFailure(9, serial::SerialError(serial::kErrInvalidPort, "x"), QStringLiteral("CDP"));
  serial::ShowOpenFailure(
      2, serial::SerialError(serial::kErrPortInUse, QStringLiteral("다른 프로그램이 쓰고 있거나 사용 권한이 없습니다")),
      QStringLiteral("스캐너"));
  ASSERT_EQ(script.Log().size(), 2);
  // An invalid port has a fixed sentence: the description "x" does not appear. Other errors show
  // the device path and the description, so Com2 is named with /dev/ttyS1.
  EXPECT_EQ(script.Log()[0].text,
            QStringLiteral("현재 포트:Com9가 잘못되었습니다.\r\nCDP가 제대로 작동될수 없습니다."));
  EXPECT_EQ(script.Log()[1].text,
            QStringLiteral("현재 포트:Com2(/dev/ttyS1)를 열지 못했습니다: 다른 프로그램이 쓰고 있거나 사용 권한이 "
                           "없습니다.\r\n스캐너가 제대로 작동될수 없습니다."));
  for (const auto &box : script.Log()) {
    EXPECT_EQ(box.title, QStringLiteral("포트열기실패"));
    EXPECT_EQ(box.buttons, dialogs::Buttons::Ok);
    EXPECT_EQ(box.icon, dialogs::Icon::Information);
  }
}
