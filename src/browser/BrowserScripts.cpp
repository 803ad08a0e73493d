/*
 * Builds the scripts that are run in browser pages. Fixed ones are read from the Qt resources once
 * and kept in static strings, and ScriptInFrame wraps the caller's code in a small function that
 * walks down to a frame.
 */
#include "browser/BrowserScripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace kronvel {

namespace {

// A resource that cannot be opened gives an empty text, which the static strings then keep for the
// whole run.
QString ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

// The JSON text of an array, without its brackets.
QString JsonInsideArray(const QJsonArray& array) {
  // The array lets QJsonDocument do the quoting and escaping: a"b becomes ["a\"b"], and without
  // the brackets "a\"b".
  const QByteArray text = QJsonDocument(array).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(text.mid(1, text.size() - 2));
}

}  // namespace

const QString& PageSnapshotScript() {
  static const QString script = ResourceText(QStringLiteral(":/kronvel/browser/PageSnapshot.js"));
  return script;
}

QString FrameLoadReportScript(const QString& token) {
  static const QString script =
      ResourceText(QStringLiteral(":/kronvel/browser/FrameLoadReport.js"));
  // Works on a copy, so the template keeps its placeholder for the next token.
  QString result = script;
  result.replace(QStringLiteral("@KRONVEL_REPORT_TOKEN@"), token);
  return result;
}

QString NewReportToken() {
  QString token = QStringLiteral("kronvel-frame:");
  // Four 32-bit numbers, each padded to 8 hex digits (2f becomes 0000002f), give 32 digits every
  // time.
  for (int i = 0; i < 4; ++i)
    token += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
  return token + u':';
}

QString JavaScriptString(const QString& text) {
  return JsonInsideArray(QJsonArray{text});
}

QString ScriptInFrame(const QList<int>& indexPath, const QString& code) {
  QJsonArray path;
  for (const int index : indexPath)
    path.append(index);
  const QByteArray pathText = QJsonDocument(path).toJson(QJsonDocument::Compact);
  // Path [1,0] leads to window.frames[1].frames[0], and a missing frame ends the script quietly.
  // Both values go into a single arg() call: with chained calls, a %2 inside the first value would
  // be replaced too.
  return QStringLiteral(
             "(function (path, code) {"
             "  var target = window;"
             "  try {"
             "    for (var i = 0; i < path.length; i++) {"
             "      target = target.frames[path[i]];"
             "      if (!target) return;"
             "    }"
             "    target.eval(code);"
             "  } catch (e) {}"
             "})(%1, %2);")
      .arg(QString::fromUtf8(pathText), JavaScriptString(code));
}

}  // namespace kronvel
