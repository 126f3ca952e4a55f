// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the program may still take, what a paste costs of it, and the undo history kept small.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>

class QMimeData;
class QPlainTextEdit;

// No limit at all.
constexpr qint64 unlimited = std::numeric_limits<qint64>::max();

// What the program may still take, in bytes: the least of what its address-space limit
// (RLIMIT_AS) leaves, what its cgroup and each cgroup above it leave (memory.max less
// memory.current), and what the system has available (MemAvailable).
qint64 memory_room();

// What the cgroups from path (as /proc/self/cgroup gives it) up to the root of the cgroup file
// system mounted at root leave: the tightest of memory.max less memory.current on the way.
qint64 cgroup_room(const QString &root, QString path);

// MemAvailable in /proc/meminfo's text, in bytes; unlimited if it is not there.
qint64 available_memory(const QByteArray &meminfo);

// What a text area takes at the peak of a paste, in bytes: for characters pasted, breaks line
// breaks among them and long_characters of them on lines that keep their layout.
qint64 paste_cost(qsizetype characters, qsizetype breaks, qsizetype long_characters);

// source's text, or nothing where it does not fit in memory (the fetch ran out).
std::optional<QString> fetched_text(const QMimeData &source);

// Characters the undo history may keep that the area no longer shows, beyond what the latest
// paste or drop replaced, when the area shows fewer than twice as many.
constexpr qsizetype kept_history = 1'000'000;

// From now on, counts the characters that area's document keeps for its undo history.
void count_kept_text(QPlainTextEdit &area);

// Called before a paste or a drop goes in: when the history keeps more text that the area no
// longer shows than kept_history, and than half of what it shows, it starts afresh (the text,
// the selection and the scrolling stay), so that the paste can still be undone.
void bound_history(QPlainTextEdit &area);
