/*
 * Finds the tests that need PostgreSQL by reading their source text, without running them. For
 * each registered test it looks at the printed parameter, then at the test's own body, then at its
 * fixture's class body. The source files must therefore still be where they were compiled, and a
 * call hidden in some other helper is not seen.
 */
#include "server_tests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace orvtest {

namespace {

// NewPgDatabase has no bracket after it in the pattern, so longer names such as
// NewPgDatabaseWithTables match too.
const QRegularExpression &AsksForServer() {
  static const QRegularExpression re(
      QStringLiteral(R"(\bORV_REQUIRE_PG\s*\(|\bRequirePg\s*\(|\bNewPgDatabase|\bPgServerText\s*\()"));
  return re;
}

// Many tests share a file, so each is read once. One that cannot be opened is kept as empty text.
QString ReadSource(const QString &path) {
  static QHash<QString, QString> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return *it;
  QFile f(path);
  QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  cache.insert(path, text);
  return text;
}

int LineOffset(const QString &text, int line) {
  int at = 0;
  for (int n = 1; n < line && at >= 0; ++n) {
    at = text.indexOf('\n', at);
    if (at >= 0) ++at;
  }
  return at < 0 ? int(text.size()) : at;
}

// The braced block that opens at or after `from`; literals and comments do not count.
QString Block(const QString &text, qsizetype from) {
  const qsizetype open = text.indexOf('{', from);
  if (open < 0) return {};
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      // Stops on the line break and lets the loop step past it, so a brace in a comment never
      // changes the depth.
      i = text.indexOf('\n', i);
      if (i < 0) break;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i = text.indexOf(QStringLiteral("*/"), i + 2);
      if (i < 0) break;
      ++i;
    } else if (c == '"' || c == '\'') {
      // Skips to the closing quote; a backslash takes the next character with it, so \" does not
      // end the literal.
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return text.mid(open, i - open + 1);
    }
  }
  // The braces never balanced, so everything from the opening one is taken.
  return text.mid(open);
}

// The class body of a fixture: in the test's file or a header it includes from its folder.
QString FixtureBody(const QString &file, const QString &name) {
  // No semicolon may come before the brace: "class Foo;" is passed over, "class Foo : public Bar
  // {" matches.
  const QRegularExpression decl(QStringLiteral(R"(\b(class|struct)\s+%1\b[^;{]*\{)")
                                    .arg(QRegularExpression::escape(name)));
  QStringList files{file};
  const QRegularExpression include(QStringLiteral(R"re(#include\s+"([^"]+)")re"));
  for (auto m = include.globalMatch(ReadSource(file)); m.hasNext();) {
    const QString rel = m.next().captured(1);
    const QString near = QFileInfo(file).dir().filePath(rel);
    // Only headers found beside the test file are searched, and their own includes are not
    // followed.
    if (QFileInfo::exists(near)) files << near;
  }
  for (const QString &f : files) {
    const QString text = ReadSource(f);
    const auto m = decl.match(text);
    if (m.hasMatch()) return Block(text, m.capturedStart());
  }
  return {};
}

bool NeedsServer(const ::testing::TestInfo &t) {
  if (t.value_param() && QString::fromUtf8(t.value_param()).contains(QLatin1String("PostgreSQL")))
    return true;
  // The compiler may have recorded a path relative to the build folder; an absolute one passes
  // through unchanged.
  const QString file = QDir(QStringLiteral(ORVPOS_TEST_BUILD_DIR)).absoluteFilePath(QString::fromUtf8(t.file()));
  const QString text = ReadSource(file);
  if (text.isEmpty()) return false;
  if (Block(text, LineOffset(text, t.line())).contains(AsksForServer())) return true;
  // A fixture with a parameter asks for the server for some values only: those print so.
  if (t.value_param()) return false;
  // For TEST_F the suite name is the fixture's class name. A plain TEST normally has no such
  // class, so the body comes back empty and the answer is no.
  QString suite = QString::fromUtf8(t.test_suite_name());
  return FixtureBody(file, suite).contains(AsksForServer());
}

}  // namespace

// Call it after InitGoogleTest, which registers the parameterized tests; before that they would be
// absent from the list.
std::vector<std::string> TestsNeedingServer() {
  std::vector<std::string> out;
  const auto *unit = ::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit->total_test_suite_count(); ++s) {
    const auto *suite = unit->GetTestSuite(s);
    for (int i = 0; i < suite->total_test_count(); ++i) {
      const auto *t = suite->GetTestInfo(i);
      if (NeedsServer(*t)) out.push_back(std::string(t->test_suite_name()) + "." + t->name());
    }
  }
  return out;
}

}  // namespace orvtest
