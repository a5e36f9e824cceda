/*
 * Shows a notice page and starts remote-support programs. One table ties each launch button to the
 * window titles to close, the setting that holds its paths and a default; the constructor connects
 * the buttons from that table, and a click runs Launch on its entry. The notice is fetched
 * asynchronously once the event loop runs, and its area shows either the page or a short reason
 * why it did not come.
 */
#include "display/PcAnyFrm.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "core/connections.h"
#include "core/helpers.h"
#include "platform/http.h"
#include "platform/process.h"
#include "platform/settings_store.h"

using namespace orv;

namespace orv::display {

// Each button name must match the object name of a button made in the PcAnyFrm constructor, which
// looks it up by that name. The first two entries close the same windows but read different
// settings; an entry with an empty default starts nothing until its setting is filled.
const QList<RemoteProgram> &RemotePrograms() {
  static const QList<RemoteProgram> k = {
      {"TeamViewCmd",
       {QStringLiteral("TeamViewer.exe"), QStringLiteral("TeamViewer_Service.exe")},
       kRemoteTvKey,
       "/usr/bin/teamviewer;/opt/teamviewer/tv_bin/script/teamviewer"},
      {"TeamView13Cmd",
       {QStringLiteral("TeamViewer.exe"), QStringLiteral("TeamViewer_Service.exe")},
       kRemoteTvSetupKey,
       ""},
      {"ZookAgentCmd", {QStringLiteral("ZOOKServer.exe")}, kRemoteZookKey, ""},
  };
  return k;
}

QStringList RemoteProgramPaths(const RemoteProgram &p) {
  // The settings screen stores an empty box as an empty key: both mean the default.
  QString text = settings_store::GetSetting(QString::fromLatin1(p.settingKey)).trimmed();
  // A setting of just ";" is not empty, so it does not bring the default back: it splits into no
  // paths and nothing is started.
  if (text.isEmpty()) text = QString::fromUtf8(p.defaultPrograms);
  QStringList out;
  // Blank parts are dropped and the rest trimmed: "a; ;b" gives a and b, in that order.
  for (const QString &s : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) out << s.trimmed();
  return out;
}

QString NoticePageUrl() {
  const QString base = web::WebServerBase();
  return base.isEmpty() ? QString() : base + QStringLiteral("/jdatas13.php?tb=2&id=229&pagenum=1");
}

// For replies that did not succeed. With ok set, an answer came and its status is shown, so 404
// reads "응답 코드 404". A time-out is known by the ending of the error text, so that wording must
// stay in step with the HTTP code.
QString NoticeFailure(const http::Reply &r) {
  if (r.ok) return QStringLiteral("응답 코드 ") + QString::number(r.status);
  if (r.error.endsWith(QLatin1String("time-out"))) return QStringLiteral("응답 시간 초과");
  return QStringLiteral("서버에 연결할 수 없음");
}

}  // namespace orv::display

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, QRect at,
                    const QColor &back, bool big) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(at);
  // Push buttons in a dialog are auto-default, and Enter would click one; switched off, Enter does
  // not launch a program.
  b->setAutoDefault(false);
  QFont f = b->font();
  f.setBold(big);
  if (big) f.setPointSize(12);
  b->setFont(f);
  b->setStyleSheet(QStringLiteral("background-color: %1;").arg(back.name()));
  return b;
}

}  // namespace

PcAnyFrm::PcAnyFrm(QWidget *parent) : QDialog(parent) {
  setObjectName("PcAnyFrm");
  setWindowTitle(QStringLiteral("원격 작업 선택"));
  setFixedSize(395, 374);
  const QColor green(192, 255, 192);
  PrgExitCmd = Button(this, "PrgExitCmd", QStringLiteral("종료"), QRect(338, 2, 55, 51),
                      QColor(192, 192, 255), false);
  TeamViewCmd = Button(this, "TeamViewCmd", QStringLiteral("Team Viewer 실행"),
                       QRect(2, 2, 169, 51), green, true);
  ZookAgentCmd = Button(this, "ZookAgentCmd", QStringLiteral("Zook Agent 실행"),
                        QRect(170, 2, 169, 51), green, true);
  TeamView13Cmd = Button(this, "TeamView13Cmd", QStringLiteral("TV13"), QRect(126, 36, 43, 17),
                         QColor(192, 255, 255), false);
  // This small button lies inside the lower right corner of TeamViewCmd (x 126 to 169 of 2 to
  // 171), so it has to be on top to be seen and clicked.
  TeamView13Cmd->raise();
  Web = new QTextBrowser(this);
  Web->setObjectName("Web");
  Web->setGeometry(0, 55, 395, 319);
  Web->setOpenExternalLinks(true);  // links go to the system browser
  PrgExitCmd->setFocus();

  for (const display::RemoteProgram &p : display::RemotePrograms()) {
    auto *b = findChild<QPushButton *>(QString::fromLatin1(p.button));
    // The entry is captured by value, so the handler does not depend on the loop variable.
    connect(b, &QPushButton::clicked, this, [this, p] { Launch(p); });
  }
  connect(PrgExitCmd, &QPushButton::clicked, this, &QDialog::close);
  // The form shows first; the page comes after.
  QTimer::singleShot(0, this, [this] { LoadNotice(); });
}

// The closing is done for every title before the first start, so a new copy is not among the
// windows being closed. Each entry must be a plain file path: one with arguments after it is no
// existing file and is passed over. Returns 0 when nothing started.
int PcAnyFrm::Launch(const display::RemoteProgram &p) {
  for (const QString &title : p.closeTitles) CloseWindowByTitle(title);
  int started = 0;
  for (const QString &path : display::RemoteProgramPaths(p))
    if (QFileInfo(path).isFile() && process::StartDetached(path)) ++started;
  return started;
}

// The constructor queues this call with a zero timer, so noticeTimeoutMs can still be changed
// after construction and before the event loop runs.
void PcAnyFrm::LoadNotice() {
  const QString url = display::NoticePageUrl();
  if (url.isEmpty()) {
    Web->setPlainText(QStringLiteral("웹 서버가 설정되지 않아 공지사항을 볼 수 없습니다."));
    return;
  }
  Web->setPlainText(QStringLiteral("공지사항을 불러오는 중입니다..."));
  // The form stays usable while the page comes; a form that is gone by then drops it.
  http::GetLater(url, noticeTimeoutMs, this, [this](const http::Reply &r) {
    if (r.Success())
      Web->setHtml(r.Text());
    else
      Web->setPlainText(QStringLiteral("공지사항을 불러오지 못했습니다. (") + display::NoticeFailure(r) + ")");
  });
}
