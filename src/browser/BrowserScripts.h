#pragma once

#include <QList>
#include <QString>

namespace kronvel {

// The page-snapshot script: run in an isolated world of the top document, it
// answers with the JSON text of the document tree.
const QString& PageSnapshotScript();

// The frame-load reporting script, with the token its reports begin with.
QString FrameLoadReportScript(const QString& token);

// A fresh random token for the load reports of one page.
QString NewReportToken();

// A script for the top document's own world that runs code inside the frame
// at the index path (empty: the top document) as the frame's own global
// code, dropping any error. Path and code are passed as JSON literals, never
// pasted into the script text.
QString ScriptInFrame(const QList<int>& indexPath, const QString& code);

// A JavaScript string literal of text.
QString JavaScriptString(const QString& text);

}  // namespace kronvel
