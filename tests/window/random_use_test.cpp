// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real window used at random for a while, as a person might: keys, pastes, selections, edits,
// undo, focus moves and checks in both areas, picked by a seeded generator. Each check's report is
// the reference check's, and after every action the culprit's mark is on the culprit, or gone.
//
// RANDOM_USE_SEED=N replays a run, RANDOM_USE_SECONDS=S (45 unless set) makes it longer,
// RANDOM_USE_ACTIONS=A stops it after A actions, and RANDOM_USE_TRACE=1 prints every step.
#include "reference_check.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <deque>
#include <iterator>
#include <limits>
#include <random>
#include <string>

// There only under a sanitizer, whose runtime calls back once it has reported a fault.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

quint64 setting(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// What a replay needs: the seed, the action at which it failed, and the last steps before it.
quint64 seed = 0;
quint64 action = 0;
std::deque<std::string> last_steps;
bool trace = false;

void print_replay()
{
    std::fprintf(stderr,
                 "random use: failed at action %llu of seed %llu; RANDOM_USE_SEED=%llu "
                 "RANDOM_USE_ACTIONS=%llu replays it. The last steps:\n",
                 action, seed, seed, action);
    for (const std::string &step : last_steps)
        std::fprintf(stderr, "  %s\n", step.c_str());
}

// Only where no sanitizer reports the crash, and for aborts, which they let through.
void print_replay_and_crash(int signal)
{
    print_replay();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The generator's numbers taken plainly, so that a seed replays alike with any standard library.
std::mt19937_64 random_bits;

int below(int n)
{
    return int(random_bits() % quint64(n));
}

int between(int low, int high)
{
    return low + below(high - low + 1);
}

bool one_in(int n)
{
    return below(n) == 0;
}

struct Window
{
    QPlainTextEdit *entry;
    QPushButton *button;
    QPlainTextEdit *output;
};

QWidget *focused(const Window &window)
{
    QWidget *widget = QApplication::focusWidget();
    return widget ? widget : window.entry;
}

// Text as a trace shows it: on one line, cut short.
QString shown(const QString &text)
{
    QString line = text.left(40);
    line.replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
    return QStringLiteral("\"") + line +
           (text.size() > 40 ? QStringLiteral("\"...") : QStringLiteral("\""));
}

// Every step is kept for the replay, with the action it belongs to and the widget with the focus.
void note(const Window &window, const QString &step)
{
    const QString name = focused(window)->objectName();
    last_steps.push_back(QStringLiteral("#%1 %2: %3").arg(action).arg(name, step).toStdString());
    if (last_steps.size() > 40)
        last_steps.pop_front();
    if (trace)
        std::fprintf(stderr, "%s\n", last_steps.back().c_str());
}

void press(const Window &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    note(window, QKeySequence(QKeyCombination(modifiers, key)).toString());
    QTest::keyClick(focused(window), key, modifiers);
}

// Each character as a keyboard sends it, to whichever widget has the focus by then; one beyond
// ASCII comes whole in one key event, as from a keyboard layout or an input method, even an emoji.
void type(const Window &window, const QString &text)
{
    note(window, QStringLiteral("type ") + shown(text));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QWidget *widget = focused(window);
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c == u'\t') {
            QTest::keyClick(widget, Qt::Key_Tab);
        } else if (c.unicode() < 0x7f) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            const qsizetype length = c.isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length),
                                Qt::NoModifier);
            i += length - 1;
        }
    }
}

void click(const Window &window, QPlainTextEdit *area, QPoint at, Qt::KeyboardModifiers modifiers)
{
    note(window, QStringLiteral("click %1 at %2,%3%4")
                     .arg(area->objectName())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(modifiers ? QStringLiteral(" with Shift") : QString()));
    QTest::mouseClick(area->viewport(), Qt::LeftButton, modifiers, at);
}

void click_check(const Window &window)
{
    note(window, QStringLiteral("click Check"));
    QTest::mouseClick(window.button, Qt::LeftButton);
}

// Mostly letters, spaces and parentheses, with what else a desktop sends: line breaks, tabs,
// letters beyond ASCII, a no-break space, other brackets and an emoji.
QString some_characters(int length)
{
    static const QString pieces[] = {
        QStringLiteral("a"),         QStringLiteral("b"),      QStringLiteral("x"),
        QStringLiteral(" "),         QStringLiteral(" "),      QStringLiteral("("),
        QStringLiteral("("),         QStringLiteral(")"),      QStringLiteral(")"),
        QStringLiteral("\n"),        QStringLiteral("\t"),     QStringLiteral("é"),
        QStringLiteral("文"),        QStringLiteral("\u00a0"), QStringLiteral("["),
        QStringLiteral("\U0001F600")};
    QString text;
    for (int i = 0; i < length; ++i)
        text += pieces[below(int(std::size(pieces)))];
    return text;
}

// A text to paste, of one of the shapes that matter, with what it is in a few words.
QString generated_text(QString &what)
{
    QString text;
    switch (below(8)) {
    case 0:
    case 1:
        text = some_characters(between(0, 40));
        what = QStringLiteral("short");
        break;
    case 2:
    case 3:
    case 4: { // one long line, plain or full of balanced pairs
        const QString filler = one_in(2) ? QStringLiteral("a") : QStringLiteral("word (x) ");
        text = filler.repeated(300'000 / filler.size() + 1).left(between(1'000, 300'000));
        what = QStringLiteral("one line");
        break;
    }
    case 5:
    case 6: {
        const int lines = between(10, 3'000);
        for (int i = 0; i < lines; ++i)
            text += some_characters(between(0, 80)) + u'\n';
        what = QStringLiteral("%1 lines").arg(lines);
        break;
    }
    default: {
        const int depth = between(1, 5'000);
        text = QString(depth, u'(') + u'x' + QString(depth, u')');
        what = QStringLiteral("nested");
        break;
    }
    }
    // Balanced as it is, or with one parenthesis too many, of either kind: first, last or anywhere.
    const int extra = below(3);
    if (extra > 0) {
        const int ends[] = {0, int(text.size())};
        const int at = one_in(2) ? ends[below(2)] : below(int(text.size()) + 1);
        const QChar parenthesis = extra == 1 ? u')' : u'(';
        text.insert(at, parenthesis);
        what += QStringLiteral(", an extra %1 at %2").arg(parenthesis).arg(at);
    }
    what = QStringLiteral("%1 characters, %2").arg(text.size()).arg(what);
    return text;
}

// Pastes the clipboard where the focus is. So that a long run stays as quick as a short one, a
// paste into an area that holds a million characters already replaces all of it.
void paste_clipboard(const Window &window)
{
    const auto *area = qobject_cast<QPlainTextEdit *>(focused(window));
    if (area && area->document()->characterCount() > 1'000'000)
        press(window, Qt::Key_A, Qt::ControlModifier);
    if (one_in(4))
        press(window, Qt::Key_Insert, Qt::ShiftModifier);
    else
        press(window, Qt::Key_V, Qt::ControlModifier);
}

void paste_text(const Window &window, const QString &text, const QString &what)
{
    note(window, QStringLiteral("clipboard: ") + what);
    QGuiApplication::clipboard()->setText(text);
    paste_clipboard(window);
}

// The actions, each a few steps a person takes, done where the focus is unless they move it.

void type_some(const Window &window)
{
    type(window, some_characters(between(1, 12)));
}

void type_one_special(const Window &window)
{
    const QString specials[] = {QStringLiteral("\n"),     QStringLiteral("\t"),
                                QStringLiteral("é"),      QStringLiteral("文"),
                                QStringLiteral("\u00a0"), QStringLiteral("\U0001F600"),
                                QStringLiteral("e\u0301")};
    type(window, specials[below(int(std::size(specials)))]);
}

void erase(const Window &window)
{
    const Qt::Key key = one_in(2) ? Qt::Key_Backspace : Qt::Key_Delete;
    const Qt::KeyboardModifiers modifiers = one_in(5) ? Qt::ControlModifier : Qt::NoModifier;
    for (int n = between(1, 4); n > 0; --n)
        press(window, key, modifiers);
}

void move(const Window &window)
{
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                            Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    const Qt::Key key = keys[below(int(std::size(keys)))];
    const Qt::KeyboardModifiers with = modifiers[below(int(std::size(modifiers)))];
    for (int n = between(1, 5); n > 0; --n)
        press(window, key, with);
}

// Ctrl+A, or a selection from the text cursor to either end of the text, perhaps drawn back from
// that end by a character or a few.
void select_far(const Window &window)
{
    if (one_in(3))
        return press(window, Qt::Key_A, Qt::ControlModifier);
    const bool to_start = one_in(2);
    press(window, to_start ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    for (int n = below(4); n > 0; --n)
        press(window, to_start ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
}

void cut_or_copy(const Window &window)
{
    switch (below(4)) {
    case 0:
        return press(window, Qt::Key_X, Qt::ControlModifier);
    case 1:
        return press(window, Qt::Key_Delete, Qt::ShiftModifier);
    case 2:
        return press(window, Qt::Key_C, Qt::ControlModifier);
    default:
        return press(window, Qt::Key_Insert, Qt::ControlModifier);
    }
}

void paste_generated(const Window &window)
{
    QString what;
    const QString text = generated_text(what);
    paste_text(window, text, what);
}

// What a desktop's clipboard can hold besides text: nothing, or only a picture.
void paste_no_text(const Window &window)
{
    if (one_in(2)) {
        note(window, QStringLiteral("clipboard: emptied"));
        QGuiApplication::clipboard()->clear();
    } else {
        note(window, QStringLiteral("clipboard: a picture alone"));
        auto *picture = new QMimeData;
        picture->setImageData(QImage(8, 8, QImage::Format_RGB32));
        QGuiApplication::clipboard()->setMimeData(picture);
    }
    paste_clipboard(window);
}

void undo(const Window &window)
{
    press(window, Qt::Key_Z, Qt::ControlModifier);
}

void redo(const Window &window)
{
    if (one_in(2))
        press(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        press(window, Qt::Key_Y, Qt::ControlModifier);
}

void move_focus(const Window &window)
{
    switch (below(3)) {
    case 0:
        return press(window, Qt::Key_Tab, Qt::ControlModifier);
    case 1:
        return press(window, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    default: // what an X server sends for Ctrl+Shift+Tab
        return press(window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    }
}

// Anywhere in either area, perhaps with Shift to make a selection from the text cursor.
void click_area(const Window &window)
{
    QPlainTextEdit *area = one_in(2) ? window.entry : window.output;
    const QSize size = area->viewport()->size();
    click(window, area, QPoint(below(size.width()), below(size.height())),
          one_in(4) ? Qt::ShiftModifier : Qt::NoModifier);
}

// Just before or just after the mark, where the person looks once the report is shown.
void click_mark(const Window &window)
{
    const QList<QTextEdit::ExtraSelection> marks = window.output->extraSelections();
    if (marks.isEmpty())
        return click_area(window);
    QTextCursor at = marks.first().cursor;
    at.setPosition(one_in(2) ? at.selectionStart() : at.selectionEnd());
    const QPoint point = window.output->cursorRect(at).center();
    if (!window.output->viewport()->rect().contains(point))
        return click_area(window);
    click(window, window.output, point, one_in(3) ? Qt::ShiftModifier : Qt::NoModifier);
}

// Where a person edits the report: from the mark, a selection of a few characters or to an end of
// the text, then deleted, cut or typed over.
void edit_at_mark(const Window &window)
{
    click_mark(window);
    if (one_in(2)) {
        select_far(window);
    } else {
        const Qt::Key key = one_in(2) ? Qt::Key_Left : Qt::Key_Right;
        for (int n = between(1, 3); n > 0; --n)
            press(window, key, Qt::ShiftModifier);
    }
    switch (below(4)) {
    case 0:
        return press(window, Qt::Key_Backspace);
    case 1:
        return press(window, Qt::Key_Delete);
    case 2:
        return press(window, Qt::Key_X, Qt::ControlModifier);
    default:
        return type_some(window);
    }
}

// The most common use: a new text into the input area, checked.
void check_new_text(const Window &window)
{
    click(window, window.entry, QPoint(1, 1), Qt::NoModifier);
    press(window, Qt::Key_A, Qt::ControlModifier);
    paste_generated(window);
    click_check(window);
}

struct Action
{
    const char *name;
    int weight;
    void (*run)(const Window &);
};

const Action actions[] = {
    {"type", 10, type_some},
    {"type a line break, a tab or beyond ASCII", 4, type_one_special},
    {"Backspace or Delete", 8, erase},
    {"move, maybe selecting", 10, move},
    {"select all or to an end", 6, select_far},
    {"cut or copy", 4, cut_or_copy},
    {"paste the clipboard", 3, paste_clipboard},
    {"paste a generated text", 3, paste_generated},
    {"paste no text", 1, paste_no_text},
    {"undo", 4, undo},
    {"redo", 3, redo},
    {"Ctrl+Tab", 5, move_focus},
    {"click in an area", 6, click_area},
    {"click at the mark", 2, click_mark},
    {"edit at the mark", 3, edit_at_mark},
    {"click Check", 2, click_check},
    {"check a new text", 4, check_new_text},
};

const Action &pick_action()
{
    int total = 0;
    for (const Action &a : actions)
        total += a.weight;
    int pick = below(total);
    for (const Action &a : actions) {
        if (pick < a.weight)
            return a;
        pick -= a.weight;
    }
    return actions[0];
}

const QString messages[] = {QStringLiteral("Missing left parenthesis"),
                            QStringLiteral("Missing right parenthesis")};

// Where the parenthesis at fault is in a report, or -1 where the report names none.
qsizetype culprit_in(const QString &report)
{
    for (const QString &message : messages) {
        if (report.endsWith(u'\n' + message))
            return report.size() - message.size() - 2;
    }
    return -1;
}

// Two texts too long to show, told apart by their lengths and where they first differ.
QString difference(const QString &shown_text, const QString &expected)
{
    qsizetype at = 0;
    while (at < shown_text.size() && at < expected.size() && shown_text[at] == expected[at])
        ++at;
    return QStringLiteral("%1 characters where %2 were expected, first differing at %3: %4, not %5")
        .arg(shown_text.size())
        .arg(expected.size())
        .arg(at)
        .arg(shown(shown_text.mid(at)), shown(expected.mid(at)));
}

} // namespace

class RandomUseTest : public WindowFixture
{
    Q_OBJECT

public:
    // Qt Test ends a test function after five minutes; this one runs as long as it is told to.
    static void initMain()
    {
        const quint64 seconds = setting("RANDOM_USE_SECONDS", 45);
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 600) * 1000));
    }

private Q_SLOTS:
    void random_use();

private:
    void check_the_check();
    void follow_the_culprit(int at, int removed, int added);
    QString check_the_mark();

    QString input_at_press;
    quint64 checks = 0;
    // Where the last report's culprit can be now, told by the document's account of each edit
    // since, apart from the text cursors that the program keeps the mark with.
    QChar culprit;
    QList<qsizetype> culprit_places; // one; none once it is deleted; more after an unclear edit
    bool culprit_surely_there = false;
    QString output_text; // as it was before the latest edit
    QString problem;     // the first thing found wrong
};

// From within the button's own signals, after the window's check: the report is the reference
// check's of what the input held when the button went down, which the check did not change.
void RandomUseTest::check_the_check()
{
    ++checks;
    const QString expected =
        input_at_press.isEmpty()
            ? QStringLiteral("Please enter some text.")
            : QString::fromStdU16String(reference::checkline(view_of(input_at_press)));
    const QString report = text_of(*output);
    if (problem.isEmpty() && text_of(*entry) != input_at_press)
        problem = QStringLiteral("Check changed the input area: ") +
                  difference(text_of(*entry), input_at_press);
    else if (problem.isEmpty() && report != expected)
        problem = QStringLiteral("the report is not the reference check's: ") +
                  difference(report, expected);
    const qsizetype at = culprit_in(expected);
    culprit = at >= 0 ? expected[at] : QChar();
    culprit_places = at >= 0 ? QList<qsizetype>{at} : QList<qsizetype>{};
    culprit_surely_there = at >= 0;
}

// The document says which stretch an edit replaced, and that can be more than what changed (a
// paste at a line's start sets the line's format again): within it, the culprit can only have
// stayed where the text reads the same before and after, at either end of the stretch.
void RandomUseTest::follow_the_culprit(int at, int removed, int added)
{
    // The document counts a paragraph separator after its last line, and so its changes do.
    const QString now = text_of(*output) + u'\n';
    const QStringView before = QStringView(output_text).mid(at, removed);
    const QStringView after = QStringView(now).mid(at, added);
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype same_start = 0;
    while (same_start < shorter && before[same_start] == after[same_start])
        ++same_start;
    qsizetype same_end = 0;
    while (same_end < shorter &&
           before[before.size() - 1 - same_end] == after[after.size() - 1 - same_end])
        ++same_end;
    QList<qsizetype> places;
    for (const qsizetype place : std::as_const(culprit_places)) {
        if (place < at) {
            places.append(place);
        } else if (place >= at + removed) {
            places.append(place + added - removed);
        } else {
            culprit_surely_there = false;
            if (place - at < same_start)
                places.append(place);
            if (place - at >= removed - same_end)
                places.append(place + added - removed);
        }
    }
    culprit_places = places;
    output_text = now;
}

// After every action: one mark at most, on one character, the culprit, where it can be; none once
// the culprit is deleted, or where the report named none.
QString RandomUseTest::check_the_mark()
{
    const QList<QTextEdit::ExtraSelection> marks = output->extraSelections();
    const auto places = [this] {
        QStringList list;
        for (const qsizetype place : std::as_const(culprit_places))
            list.append(QString::number(place));
        return list.isEmpty() ? QStringLiteral("nowhere") : list.join(QStringLiteral(" or "));
    };
    if (marks.size() > 1)
        return QStringLiteral("%1 marks").arg(marks.size());
    if (marks.isEmpty()) {
        if (culprit_surely_there)
            return QStringLiteral("the culprit at %1 lost its mark").arg(places());
        culprit_places.clear();
        return {};
    }
    const QTextCursor &mark = marks.first().cursor;
    const qsizetype start = mark.selectionStart();
    if (!culprit_places.contains(start) || mark.selectionEnd() != start + 1)
        return QStringLiteral("the mark runs from %1 to %2, the culprit is %3")
            .arg(start)
            .arg(mark.selectionEnd())
            .arg(places());
    if (output->document()->characterAt(int(start)) != culprit)
        return QStringLiteral("the mark at %1 is on a %2, the culprit is a %3")
            .arg(start)
            .arg(output->document()->characterAt(int(start)))
            .arg(culprit);
    culprit_places = {start};
    culprit_surely_there = true;
    return {};
}

// Runs until the time is up (or the number of actions is done) or something is found wrong.
void RandomUseTest::random_use()
{
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    seed = setting("RANDOM_USE_SEED", std::random_device()());
    const quint64 seconds = setting("RANDOM_USE_SECONDS", 45);
    const quint64 most = setting("RANDOM_USE_ACTIONS", std::numeric_limits<quint64>::max());
    trace = qEnvironmentVariableIsSet("RANDOM_USE_TRACE");
    random_bits.seed(seed);
    std::fprintf(stderr, "random use: seed %llu, for %llu s\n", seed, seconds);

    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(print_replay);
    } else {
        for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            std::signal(signal, print_replay_and_crash);
    }
    std::signal(SIGABRT, print_replay_and_crash);

    connect(button, &QPushButton::pressed, this, [this] { input_at_press = text_of(*entry); });
    // After the window's own connection, so after the check.
    connect(button, &QPushButton::clicked, this, &RandomUseTest::check_the_check);
    output_text = text_of(*output) + u'\n';
    connect(output->document(), &QTextDocument::contentsChange, this,
            &RandomUseTest::follow_the_culprit);

    const Window areas{entry, button, output};
    QElapsedTimer clock;
    clock.start();
    for (action = 1; action <= most && quint64(clock.elapsed()) < seconds * 1000; ++action) {
        const Action &chosen = pick_action();
        note(areas, QString::fromLatin1(chosen.name) + u':');
        chosen.run(areas);
        // The repaints and the rest that a person's pauses let in.
        QCoreApplication::processEvents();
        if (problem.isEmpty())
            problem = check_the_mark();
        if (trace) {
            const QList<QTextEdit::ExtraSelection> marks = output->extraSelections();
            std::fprintf(stderr, "  the mark at %d\n",
                         marks.isEmpty() ? -1 : marks.first().cursor.selectionStart());
        }
        if (!problem.isEmpty()) {
            print_replay();
            QFAIL(qPrintable(problem));
        }
    }
    std::fprintf(stderr, "random use: seed %llu, %llu actions and %llu checks in %.0f s\n", seed,
                 action - 1, checks, clock.elapsed() / 1000.0);
}

QTEST_MAIN(RandomUseTest)
#include "random_use_test.moc"
