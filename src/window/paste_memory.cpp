// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the program may still take, what a paste costs of it, and the undo history kept small.
#include "paste_memory.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The whole of a small file, such as those of /proc and /sys; empty if it cannot be read.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the address-space limit leaves: the limit less the address space in use.
qint64 address_space_room()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimited;
    // /proc/self/statm starts with the address space in use, in pages.
    const qint64 pages =
        contents(QStringLiteral("/proc/self/statm")).split(' ').value(0).toLongLong();
    return qint64(limit.rlim_cur) - pages * sysconf(_SC_PAGESIZE);
}

// Where the cgroup v2 file system is mounted: its mount point in /proc/self/mountinfo, whose lines
// give it fifth, and the file system's type after a " - ".
QString cgroup_root()
{
    for (const QByteArray &line : contents(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash > 4 && dash + 1 < fields.size() && fields[dash + 1] == "cgroup2")
            return QString::fromUtf8(fields[4]);
    }
    return {};
}

// The process's cgroup in the v2 hierarchy: /proc/self/cgroup's line "0::PATH".
QString own_cgroup()
{
    for (const QByteArray &line : contents(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (line.startsWith("0::"))
            return QString::fromUtf8(line.mid(3));
    }
    return {};
}

} // namespace

qint64 cgroup_room(const QString &root, QString path)
{
    qint64 room = unlimited;
    if (root.isEmpty())
        return room;
    while (true) {
        const QString folder = root + u'/' + path;
        const QByteArray max = contents(folder + QStringLiteral("/memory.max")).trimmed();
        bool limited = false;
        const qint64 limit = max.toLongLong(&limited);
        if (limited) {
            const qint64 current =
                contents(folder + QStringLiteral("/memory.current")).trimmed().toLongLong();
            room = std::min(room, std::max<qint64>(0, limit - current));
        }
        if (path.isEmpty() || path == u'/')
            return room;
        path.truncate(std::max<qsizetype>(0, path.lastIndexOf(u'/')));
    }
}

qint64 available_memory(const QByteArray &meminfo)
{
    const QByteArray field = "\nMemAvailable:";
    const qsizetype at = ('\n' + meminfo).indexOf(field);
    if (at < 0)
        return unlimited;
    QByteArray value = meminfo.sliced(at + field.size() - 1);
    value.truncate(value.indexOf('\n') < 0 ? value.size() : value.indexOf('\n'));
    value = value.trimmed();
    if (value.endsWith(" kB"))
        value.chop(3);
    bool read = false;
    const qint64 kib = value.trimmed().toLongLong(&read);
    return read ? kib * 1024 : unlimited;
}

qint64 memory_room()
{
    return std::min({address_space_room(), cgroup_room(cgroup_root(), own_cgroup()),
                     available_memory(contents(QStringLiteral("/proc/meminfo")))});
}

qint64 paste_cost(qsizetype characters, qsizetype breaks, qsizetype long_characters)
{
    // Measured with bench/window/paste_memory_bench (docs/memory.md): at its peak a paste took
    // at most 818 bytes of address space a line (lines of one character) and 46.8 a character of
    // a line that keeps its layout; the text itself takes 2 a character. A quarter more for what
    // was not measured, and 8 MiB for the rest (the repaint, the message box, the allocator).
    const qint64 bytes =
        2 * qint64(characters) + 820 * qint64(breaks) + 47 * qint64(long_characters);
    return bytes + bytes / 4 + (qint64(8) << 20);
}

std::optional<QString> fetched_text(const QMimeData &source)
{
    // Another program's text arrives as bytes and is then decoded: either can be more than the
    // memory left, and the toolkit then throws.
    try {
        return source.text();
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

namespace {

// The property of a document that counts the characters it has taken in since its history started.
constexpr char taken_in[] = "parentheses_characters_taken_in";

qint64 characters_taken_in(const QTextDocument &document)
{
    return document.property(taken_in).toLongLong();
}

} // namespace

void count_kept_text(QPlainTextEdit &area)
{
    QTextDocument *document = area.document();
    document->setProperty(taken_in, qint64(document->characterCount()));
    // The document keeps every character it ever took in while its undo history is on, what it
    // removed included; an undo or a redo takes none in, and is counted all the same, as more.
    QObject::connect(document, &QTextDocument::contentsChange, &area,
                     [document](int, int, int added) {
                         document->setProperty(taken_in, characters_taken_in(*document) + added);
                     });
}

void bound_history(QPlainTextEdit &area)
{
    QTextDocument *document = area.document();
    const qint64 shown = document->characterCount();
    const qint64 kept = characters_taken_in(*document) - shown;
    if (kept <= std::max<qint64>(kept_history, shown / 2))
        return;
    // Setting the text anew is the toolkit's one way to let go of what the history keeps; it
    // also ends the history.
    const QTextCursor cursor = area.textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scrolled = area.verticalScrollBar()->value();
    document->setPlainText(document->toRawText());
    QTextCursor restored(document);
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    area.setTextCursor(restored);
    area.verticalScrollBar()->setValue(scrolled);
    document->setProperty(taken_in, qint64(document->characterCount()));
}
