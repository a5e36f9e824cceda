#include "platform/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>

#include "platform/wait_cursor.h"
#include "platform/x11_windows.h"

namespace orv::dialogs {

namespace {

Script *g_script = nullptr;
FailureHook g_hook;
bool g_testMode = false;
QString g_appTitle;
ModalGuard g_modalGuard;
// Forms a script handler is driving right now; the watchdog leaves them alone.
QList<QPointer<QWidget>> g_driven;

void fail(const QString &message) {
  if (g_hook) {
    g_hook(message);
    return;
  }
  qWarning("dialogs: %s", qPrintable(message));
}

Answer safeAnswer(Buttons b, bool escBack = false) {
  if (escBack && b == Buttons::YesNo) return Answer::Cancel;
  switch (b) {
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Ok;
  }
}

bool allows(Buttons b, Answer a, bool escBack = false) {
  if (escBack && b == Buttons::YesNo && a == Answer::Cancel) return true;
  switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
  }
  return false;
}

QString describe(const Shown &s) {
  switch (s.kind) {
    case Kind::MessageBox: return QString("message box [%1] \"%2\"").arg(s.title, s.text);
    case Kind::InputBox: return QString("input box [%1] \"%2\"").arg(s.title, s.text);
    case Kind::Form: return QString("form %1 (%2)").arg(s.text, s.formName);
  }
  return {};
}

// Windows-style line breaks show as one break.
QString displayText(const QString &text) {
  QString t = text;
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

QWidget *parentWindow() { return QApplication::activeWindow(); }

// The one place that moves the keyboard between the program's windows. On an X server
// without a window manager nobody else does: a closed window leaves the keys with the root
// window, and a window opened from a modal form may come up under it.
class FocusReturn : public QObject {
 public:
  using QObject::QObject;

  void OnKeysBack(QWidget *window, std::function<void()> handler) {
    backs_.removeIf([](const KeysBack &b) { return !b.window; });
    backs_.append({window, std::move(handler), false});
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const auto type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate &&
        type != QEvent::Show && type != QEvent::Hide)
      return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
      return false;
    switch (type) {
      case QEvent::WindowActivate:
        active_.removeAll(w);
        active_.removeAll(nullptr);
        if (!(w->windowFlags() & Qt::WindowDoesNotAcceptFocus)) active_.append(w);
        KeysCameBack(w);
        break;
      case QEvent::WindowDeactivate:
        // Left for a box or form of the program, not for another program.
        for (KeysBack &b : backs_)
          if (b.window == w) b.leftForOwnWindow = QApplication::activeWindow() != nullptr;
        break;
      case QEvent::Show:
        if (w->isModal()) {
          shown_.removeAll(nullptr);
          shown_.append(w);
          QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(w)] { BringUp(shown, 200); });
        }
        break;
      default:
        shown_.removeAll(w);
        // After the closing work of whoever hid it, and after a box that follows at once.
        if (!event->spontaneous()) QTimer::singleShot(0, this, [this] { GiveBack(); });
        break;
    }
    return false;
  }

 private:
  struct KeysBack {
    QPointer<QWidget> window;
    std::function<void()> handler;
    bool leftForOwnWindow = false;
  };

  void KeysCameBack(QWidget *w) {
    for (KeysBack &b : backs_) {
      if (b.window != w || !std::exchange(b.leftForOwnWindow, false) || !w->isVisible()) continue;
      const std::function<void()> handler = b.handler;  // the handler may add another
      handler();
      return;
    }
  }

  // Straight to the platform: Qt may still count a window as active while the X server has
  // already moved the focus to the root, and activateWindow() would do nothing. Its
  // activation gives the keys to its focus control again.
  static void TakeKeys(QWidget *w) {
    w->raise();
    if (QWindow *handle = w->windowHandle()) handle->requestActivate();
  }

  // The modal form or box shown last that is still open. A form that loads in its show
  // event (and may wait there for a web page) is on the screen before Qt counts it as the
  // modal one: the window that opened it must not come over it then.
  QWidget *TopModal() const {
    for (qsizetype i = shown_.size() - 1; i >= 0; --i)
      if (shown_[i] && shown_[i]->isVisible()) return shown_[i];
    return QApplication::activeModalWidget();
  }

  // A modal form or box on top of the window that opened it, with the keys, once it is on
  // the screen; one that opened another over itself meanwhile leaves it to that one.
  void BringUp(const QPointer<QWidget> &w, int tries) {
    if (!w || !w->isVisible()) return;
    QWindow *handle = w->windowHandle();
    if (!handle || !handle->isVisible()) {
      // Still in its show event: again a little later (not at once, which a wait for a web
      // page in that event would use up in no time).
      if (tries > 0) QTimer::singleShot(50, this, [this, w, tries] { BringUp(w, tries - 1); });
      return;
    }
    if (TopModal() != w.data() || !x11::WithoutWindowManager()) return;
    TakeKeys(w);
  }

  void GiveBack() {
    if (!x11::WithoutWindowManager()) return;
    QWidget *below = TopModal();
    for (qsizetype i = active_.size() - 1; !below && i >= 0; --i)
      if (active_[i] && active_[i]->isVisible()) below = active_[i];
    if (!below || !below->isVisible()) return;
    TakeKeys(below);
  }

  QList<QPointer<QWidget>> active_;  // the windows in the order they were last active
  QList<QPointer<QWidget>> shown_;   // the open modal windows in the order they were shown
  QList<KeysBack> backs_;
};

FocusReturn *g_focusReturn = nullptr;

void watchdog() {
  QWidget *w = QApplication::activeModalWidget();
  if (!w || QThread::currentThread()->loopLevel() < 1) return;
  for (const auto &d : g_driven)
    if (d == w) return;
  fail(QString("modal %1 \"%2\" was opened outside the dialogs layer; closed it")
           .arg(w->metaObject()->className(), w->windowTitle()));
  if (auto *dlg = qobject_cast<QDialog *>(w))
    dlg->reject();
  else
    w->close();
}

}  // namespace

struct Access {
  static Script::FormHandler *handlerFor(Script &s, const QWidget &form) {
    const QString cls = form.metaObject()->className();
    const QString tail = cls.mid(cls.lastIndexOf("::") + (cls.contains("::") ? 2 : 0));
    for (auto &[name, handler] : s.forms_)
      if (name == cls || name == tail || (!form.objectName().isEmpty() && name == form.objectName()))
        return &handler;
    return nullptr;
  }
  static std::deque<Script::Item> &answers(Script &s) { return s.answers_; }
  static bool strictOk(const Script &s) { return s.strictOk_; }
  static void log(Script &s, const Shown &shown) { s.log_.push_back(shown); }
};

Icon IconOf(int flags) {
  switch (flags & 0x70) {
    case kCritical: return Icon::Critical;
    case kQuestion: return Icon::Question;
    case kExclamation: return Icon::Exclamation;
    case kInformation: return Icon::Information;
    default: return Icon::None;
  }
}

Buttons ButtonsOf(int flags) {
  switch (flags & 0x0F) {
    case kOkCancel: return Buttons::OkCancel;
    case kYesNo: return Buttons::YesNo;
    default: return Buttons::Ok;
  }
}

QString ApplicationTitle() {
  if (!g_appTitle.isEmpty()) return g_appTitle;
  return QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString &title) { g_appTitle = title; }

void InstallFocusReturn() {
  if (g_focusReturn || !qApp) return;
  g_focusReturn = new FocusReturn(qApp);
  qApp->installEventFilter(g_focusReturn);
}

void OnKeysBack(QWidget &window, std::function<void()> handler) {
  InstallFocusReturn();
  if (g_focusReturn) g_focusReturn->OnKeysBack(&window, std::move(handler));
}

ModalGuard SetModalGuard(ModalGuard guard) { return std::exchange(g_modalGuard, std::move(guard)); }

QMessageBox *MakeMessageBox(const QString &text, int flags, const QString &title, QWidget *parent) {
  const Icon kind = IconOf(flags);
  const Buttons shown = ButtonsOf(flags);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case Icon::Critical: icon = QMessageBox::Critical; break;
    case Icon::Question: icon = QMessageBox::Question; break;
    case Icon::Exclamation: icon = QMessageBox::Warning; break;
    case Icon::Information: icon = QMessageBox::Information; break;
    case Icon::None: break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  if (shown == Buttons::OkCancel) buttons = QMessageBox::Ok | QMessageBox::Cancel;
  if (shown == Buttons::YesNo) buttons = QMessageBox::Yes | QMessageBox::No;
  auto *box = new QMessageBox(icon, title.isEmpty() ? ApplicationTitle() : title,
                              displayText(text), buttons, parent);
  box->setTextFormat(Qt::PlainText);
  if ((flags & kDefaultButton2) != 0 && shown != Buttons::Ok)
    box->setDefaultButton(shown == Buttons::YesNo ? QMessageBox::No : QMessageBox::Cancel);
  if ((flags & kEscBack) != 0 && shown == Buttons::YesNo) {
    // Qt gives Esc to No: a hidden Cancel takes it.
    QAbstractButton *back = box->addButton(QMessageBox::Cancel);
    back->hide();
    box->setEscapeButton(back);
  }
  return box;
}

namespace {
bool guardModal() { return !g_modalGuard || g_modalGuard(); }

Answer msgBox(const QString &text, int flags, const QString &title) {
  Shown s;
  s.kind = Kind::MessageBox;
  s.icon = IconOf(flags);
  s.buttons = ButtonsOf(flags);
  s.defaultSecond = (flags & kDefaultButton2) != 0 && s.buttons != Buttons::Ok;
  s.escBack = (flags & kEscBack) != 0 && s.buttons == Buttons::YesNo;
  s.title = title;
  s.text = text;
  if (g_script) {
    Script &sc = *g_script;
    auto &q = Access::answers(sc);
    if (s.buttons == Buttons::Ok && !Access::strictOk(sc)) {
      s.answer = Answer::Ok;
    } else if (!q.empty() && !q.front().isInput && allows(s.buttons, q.front().answer, s.escBack)) {
      s.answer = q.front().answer;
      q.pop_front();
    } else {
      s.answer = safeAnswer(s.buttons, s.escBack);
      Access::log(sc, s);
      fail("no scripted answer for " + describe(s) +
           (q.empty() ? QString() : QString(" (next answer does not fit)")));
      return s.answer;
    }
    Access::log(sc, s);
    return s.answer;
  }
  if (g_testMode) {
    fail("unscripted " + describe(s));
    return safeAnswer(s.buttons, s.escBack);
  }

  std::unique_ptr<QMessageBox> made(MakeMessageBox(text, flags, title, parentWindow()));
  QMessageBox &box = *made;
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: return safeAnswer(s.buttons, s.escBack);  // closed with Esc or the window button
  }
}
}  // namespace

Answer MsgBox(const QString &text, int flags, const QString &title) {
  const ArrowOverWait arrow;
  if (!guardModal()) return safeAnswer(ButtonsOf(flags), (flags & kEscBack) != 0);
  const Answer a = msgBox(text, flags, title);
  guardModal();
  return a;
}

void Info(const QString &text, const QString &title) { MsgBox(text, kInformation, title); }
void Critical(const QString &text, const QString &title) { MsgBox(text, kCritical, title); }
void Plain(const QString &text) { MsgBox(text, kOkOnly, QString()); }

bool AskYesNo(const QString &text, const QString &title, int iconFlags) {
  return MsgBox(text, kYesNo | (iconFlags & 0x70), title) == Answer::Yes;
}

bool AskYesNoDefaultNo(const QString &text, const QString &title, int iconFlags) {
  return MsgBox(text, kYesNo | kDefaultButton2 | (iconFlags & 0x70), title) == Answer::Yes;
}

Answer AskYesNoOrBack(const QString &text, const QString &title, int iconFlags) {
  return MsgBox(text, kYesNo | kEscBack | (iconFlags & 0x70), title);
}

void SetPasswordEcho(QLineEdit &edit) {
  edit.setEchoMode(QLineEdit::Password);
  edit.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

namespace {
std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                const QString &defaultText, Echo echo, Pitch pitch) {
  Shown s;
  s.kind = Kind::InputBox;
  s.title = title;
  s.text = prompt;
  s.defaultText = defaultText;
  s.echo = echo;
  s.pitch = pitch;
  if (g_script) {
    Script &sc = *g_script;
    auto &q = Access::answers(sc);
    if (q.empty() || !q.front().isInput) {
      s.answer = Answer::Cancel;
      Access::log(sc, s);
      fail("no scripted answer for " + describe(s) +
           (q.empty() ? QString() : QString(" (next answer is a button)")));
      return std::nullopt;
    }
    s.input = q.front().input;
    s.answer = s.input ? Answer::Ok : Answer::Cancel;
    q.pop_front();
    Access::log(sc, s);
    return s.input;
  }
  if (g_testMode) {
    fail("unscripted " + describe(s));
    return std::nullopt;
  }
  QInputDialog dlg(parentWindow());
  dlg.setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
  dlg.setLabelText(displayText(prompt));
  dlg.setTextValue(defaultText);
  if (pitch == Pitch::Fixed) {
    if (auto *label = dlg.findChild<QLabel *>()) {
      QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      font.setFamilies({QStringLiteral("NanumGothicCoding"), font.family()});
      label->setFont(font);
      // The coding font's lines are no taller than its letters: Hangul rows would touch.
      label->setTextFormat(Qt::RichText);
      label->setText(QStringLiteral("<p style=\"white-space:pre; line-height:140%\">") +
                     displayText(prompt).toHtmlEscaped().replace('\n', QStringLiteral("<br>")) + "</p>");
    }
  }
  if (echo == Echo::Password) {
    dlg.setTextEchoMode(QLineEdit::Password);
    if (auto *edit = dlg.findChild<QLineEdit *>()) SetPasswordEcho(*edit);
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.textValue();
}
}  // namespace

std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                const QString &defaultText, Echo echo, Pitch pitch) {
  const ArrowOverWait arrow;
  if (!guardModal()) return std::nullopt;
  std::optional<QString> typed = inputBox(prompt, title, defaultText, echo, pitch);
  guardModal();
  return typed;
}

namespace {

// Runs the script's handler on a form shown without blocking, and makes sure it is closed
// afterwards. Returns the dialog's result.
int driveForm(QWidget &form, Script::FormHandler &handler) {
  QPointer<QWidget> guard(&form);
  auto *dlg = qobject_cast<QDialog *>(&form);
  int result = QDialog::Rejected;
  QMetaObject::Connection conn;
  if (dlg) {
    dlg->setResult(QDialog::Rejected);
    conn = QObject::connect(dlg, &QDialog::finished, [&result](int r) { result = r; });
  }
  g_driven.push_back(guard);
  form.show();
  handler(form);
  g_driven.removeAll(guard);
  if (guard && guard->isVisible()) {
    fail(QString("form %1 was left open by its handler; closed it")
             .arg(guard->metaObject()->className()));
    if (dlg)
      dlg->reject();
    else
      guard->close();
  }
  if (guard && dlg) {
    QObject::disconnect(conn);
    result = dlg->result();
  }
  return result;
}

int showForm(QWidget &form) {
  Shown s;
  s.kind = Kind::Form;
  s.text = form.metaObject()->className();
  s.formName = form.objectName();
  if (g_script) {
    Script &sc = *g_script;
    Script::FormHandler *h = Access::handlerFor(sc, form);
    Access::log(sc, s);
    if (!h) {
      fail("no handler for " + describe(s));
      return QDialog::Rejected;
    }
    Script::FormHandler handler = *h;  // the handler may change the script
    return driveForm(form, handler);
  }
  if (g_testMode) {
    fail("unscripted " + describe(s));
    return QDialog::Rejected;
  }
  if (auto *dlg = qobject_cast<QDialog *>(&form)) return dlg->exec();

  // A plain widget: block in a local loop until it is hidden, closed or destroyed.
  class Watcher : public QObject {
   public:
    explicit Watcher(QEventLoop &loop) : loop_(loop) {}
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_.quit();
      return false;
    }

   private:
    QEventLoop &loop_;
  };
  QEventLoop loop;
  Watcher watcher(loop);
  QPointer<QWidget> guard(&form);
  QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
  form.installEventFilter(&watcher);
  form.setWindowModality(Qt::ApplicationModal);
  form.show();
  if (form.isVisible()) loop.exec();
  if (guard) guard->removeEventFilter(&watcher);
  return 0;
}

}  // namespace

int ShowModal(QDialog &form) { return ShowModal(static_cast<QWidget &>(form)); }
int ShowModal(QWidget &form) {
  if (!guardModal()) return QDialog::Rejected;
  const int result = showForm(form);
  guardModal();
  return result;
}

// ---------------------------------------------------------------- test support

FailureHook SetFailureHook(FailureHook hook) {
  FailureHook old = std::move(g_hook);
  g_hook = std::move(hook);
  return old;
}

void EnterTestMode(FailureHook hook) {
  g_hook = std::move(hook);
  if (g_testMode) return;
  g_testMode = true;
  auto *timer = new QTimer(QCoreApplication::instance());
  timer->setInterval(100);
  QObject::connect(timer, &QTimer::timeout, &watchdog);
  timer->start();
}

Script::Script() : previous_(g_script) { g_script = this; }

Script::~Script() {
  // Scripts nest by scope; one that ends out of order still unhooks itself.
  if (g_script == this) {
    g_script = previous_;
  } else {
    for (Script *s = g_script; s; s = s->previous_)
      if (s->previous_ == this) s->previous_ = previous_;
  }
  if (expectAllUsed_ && !answers_.empty())
    fail(QString("script ended with %1 unused answer(s)").arg(answers_.size()));
}

Script &Script::Button(dialogs::Answer a) {
  answers_.push_back(Item{false, a, std::nullopt});
  return *this;
}

Script &Script::Input(const QString &text) {
  answers_.push_back(Item{true, dialogs::Answer::Ok, text});
  return *this;
}

Script &Script::InputCancel() {
  answers_.push_back(Item{true, dialogs::Answer::Cancel, std::nullopt});
  return *this;
}

Script &Script::StrictOk(bool on) {
  strictOk_ = on;
  return *this;
}

Script &Script::OnForm(const QString &name, FormHandler handler) {
  forms_.push_back({name, std::move(handler)});
  return *this;
}

Script &Script::ExpectAllUsed(bool on) {
  expectAllUsed_ = on;
  return *this;
}

QStringList Script::Texts() const {
  QStringList out;
  for (const Shown &s : log_)
    if (s.kind == Kind::MessageBox) out << s.text;
  return out;
}

}  // namespace orv::dialogs
