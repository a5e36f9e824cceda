#pragma once
// The program's folder: what the program keeps beside itself (backups, logs, the movie,
// the key table) lives here. ORVPOS_HOME, else ~/.local/share/orvpos; tests set their own.
#include <QString>

namespace orv::datafolder {

QString Root();
void SetRoot(const QString &path);
// Root() + "/" + relative, with '\\' turned into '/'.
QString Path(const QString &relative);
// The folder of files the program ships (the demo shop, the Hangul key table).
QString ShareRoot();

}  // namespace orv::datafolder

namespace orv::datafolder {
// Makes the folder when it is missing and tells whether the program may write in it. Writes
// nothing inside it.
bool IsWritableFolder(const QString &path);

// A file written whole or not at all, also across a crash or a power cut: a temporary file
// beside it ("<name>.<pid>-<n>.partial"; a crash may leave one, which a later process of the
// same pid takes away and writes anew), its data synced once, renamed
// over the name, and the folder synced (a rename is durable only once its folder is). The
// folder is made when missing. An empty text when written; else what failed, with the file's
// name: the file is as it was, or (the folder's sync failed) written but perhaps not across a
// power cut.
QString WriteWhole(const QString &path, const QByteArray &bytes);
// Bytes written over as many bytes at offset of a file WriteWhole wrote, and its data synced:
// the file keeps its size and its blocks, so one sync makes them durable. For a few bytes inside
// one disk sector (512 bytes), which a power cut leaves old or new. An empty text when written;
// else what failed, with the file's name.
QString WriteInPlace(const QString &path, qint64 offset, const QByteArray &bytes);
// A file taken away, the folder synced. An empty text when it is gone for good (or never
// was); else what failed, with the file's or the folder's name.
QString RemoveWhole(const QString &path);
}  // namespace orv::datafolder
