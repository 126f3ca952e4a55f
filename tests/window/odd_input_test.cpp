// SPDX-FileCopyrightText: 2026 The Parentheses checker developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop may hand the text areas besides text: pastes, drops and keys of nothing, of an
// empty text, of an image or HTML alone, in both areas; what was typed must stay as it was.
#include "line_limit.h"
#include "text_area.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {

// Each kind of content a clipboard or a drag may hold, by name; "a text" is the one that goes in.
QMimeData *content(const QString &kind)
{
    auto *data = new QMimeData;
    if (kind == QStringLiteral("an image alone")) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    } else if (kind == QStringLiteral("HTML alone")) {
        data->setHtml(QStringLiteral("<b>bold</b>"));
    } else if (kind == QStringLiteral("an empty text")) {
        data->setText(QString());
    } else if (kind == QStringLiteral("a format of its own alone")) {
        data->setData(QStringLiteral("application/x-unknown"), "data");
    } else if (kind == QStringLiteral("a text")) {
        data->setText(QStringLiteral(" pasted)"));
    }
    return data; // "nothing": no format at all, as an X clipboard without an owner has
}

const QStringList odd_kinds = {QStringLiteral("nothing"), QStringLiteral("an image alone"),
                               QStringLiteral("HTML alone"), QStringLiteral("an empty text"),
                               QStringLiteral("a format of its own alone")};

// Qt's calls of the areas' overrides, made here with what Qt might hand them.
struct Overrides : LineLimitedEdit
{
    using LineLimitedEdit::canInsertFromMimeData;
    using LineLimitedEdit::insertFromMimeData;
};

// Counts the times its text is read: another program's clipboard or drag sends the whole text
// again for each.
class CountingMimeData : public QMimeData
{
public:
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        QVariant data = QMimeData::retrieveData(format, type);
        if (data.isValid() && format.startsWith(QStringLiteral("text/plain")))
            ++reads;
        return data;
    }
};

// Sends a drag of data into area's viewport, moving over it a few times, then drops it there;
// returns whether the drop was taken.
bool drag_and_drop(QPlainTextEdit *area, const QMimeData *data)
{
    QWidget *viewport = area->viewport();
    const QPoint at(viewport->width() - 5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    for (int i = 0; i < 3; ++i) {
        QDragMoveEvent move(at - QPoint(i, 0), Qt::CopyAction, data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
}

// Rows of each odd kind, and of no data at all, in each area.
void odd_kinds_in_both_areas()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("kind");
    for (const QByteArray &area : {QByteArrayLiteral("entry"), QByteArrayLiteral("output")}) {
        QTest::newRow(("no data at all into the " + area).constData())
            << QString::fromLatin1(area) << QString();
        for (const QString &kind : odd_kinds)
            QTest::newRow((kind.toLatin1() + " into the " + area).constData())
                << QString::fromLatin1(area) << kind;
    }
}

} // namespace

class OddInputTest : public WindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void a_paste_of_anything_but_text_changes_nothing_data();
    void a_paste_of_anything_but_text_changes_nothing();
    void the_overrides_take_only_text_data();
    void the_overrides_take_only_text();
    void a_drop_of_anything_but_text_is_refused_data();
    void a_drop_of_anything_but_text_is_refused();
    void a_text_is_read_once_data();
    void a_text_is_read_once();
    void keys_that_type_nothing_change_nothing_data();
    void keys_that_type_nothing_change_nothing();

private:
    // The area named by a row, holding "keep (me" typed, its cursor at the end or, if whole, all of
    // it selected.
    QPlainTextEdit *typed_into(const QString &name, bool whole)
    {
        QPlainTextEdit *area = name == QStringLiteral("entry") ? entry : output;
        area->setFocus();
        QTest::keyClicks(area, typed);
        if (whole)
            area->selectAll();
        return area;
    }
    const QString typed = QStringLiteral("keep (me");
};

void OddInputTest::a_paste_of_anything_but_text_changes_nothing_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("expected");
    for (const QByteArray &area : {QByteArrayLiteral("entry"), QByteArrayLiteral("output")}) {
        for (const QKeySequence &keys :
             {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
            for (const bool whole : {false, true}) {
                const QByteArray where = " into the " + area + " by " + keys.toString().toLatin1() +
                                         (whole ? ", all selected" : "");
                for (const QString &kind : odd_kinds)
                    QTest::newRow((kind.toLatin1() + where).constData())
                        << QString::fromLatin1(area) << kind << keys << whole
                        << QStringLiteral("keep (me");
                QTest::newRow(("a text" + where).constData())
                    << QString::fromLatin1(area) << QStringLiteral("a text") << keys << whole
                    << (whole ? QStringLiteral(" pasted)") : QStringLiteral("keep (me pasted)"));
            }
        }
    }
    // The clipboard itself gone: Qt hands no data at all.
    QTest::newRow("no clipboard data into the entry")
        << QStringLiteral("entry") << QString() << QKeySequence(Qt::CTRL | Qt::Key_V) << false
        << QStringLiteral("keep (me");
}

void OddInputTest::a_paste_of_anything_but_text_changes_nothing()
{
    QFETCH(QString, area);
    QFETCH(QString, kind);
    QFETCH(QKeySequence, keys);
    QFETCH(bool, whole);
    QFETCH(QString, expected);
    QPlainTextEdit *into = typed_into(area, whole);
    const int undo_steps = into->document()->availableUndoSteps();
    if (kind.isNull())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setMimeData(content(kind));

    QTest::keySequence(into, keys);

    QCOMPARE(text_of(*into), expected);
    if (expected == typed)
        QCOMPARE(into->document()->availableUndoSteps(), undo_steps);
    QVERIFY(!QApplication::overrideCursor());
}

void OddInputTest::the_overrides_take_only_text_data()
{
    odd_kinds_in_both_areas();
}

// As Qt calls them: canInsertFromMimeData to enable Paste and let a drag in, insertFromMimeData
// for every paste. Neither may take what is not text, nor an absent source.
void OddInputTest::the_overrides_take_only_text()
{
    QFETCH(QString, area);
    QFETCH(QString, kind);
    auto *into = dynamic_cast<LineLimitedEdit *>(typed_into(area, false));
    QVERIFY(into);
    const std::unique_ptr<QMimeData> data(kind.isNull() ? nullptr : content(kind));

    QVERIFY(!(into->*&Overrides::canInsertFromMimeData)(data.get()) ||
            kind == QStringLiteral("an empty text"));
    (into->*&Overrides::insertFromMimeData)(data.get());

    QCOMPARE(text_of(*into), typed);
    QCOMPARE(into->textCursor().position(), typed.size());
    QVERIFY(!QApplication::overrideCursor());
    // And a text still goes in.
    const std::unique_ptr<QMimeData> text(content(QStringLiteral("a text")));
    QVERIFY((into->*&Overrides::canInsertFromMimeData)(text.get()));
    (into->*&Overrides::insertFromMimeData)(text.get());
    QCOMPARE(text_of(*into), QStringLiteral("keep (me pasted)"));
}

void OddInputTest::a_drop_of_anything_but_text_is_refused_data()
{
    odd_kinds_in_both_areas();
}

// Dragged in from elsewhere over the typed text, moved about and dropped: refused, and the text
// and its cursor stay; a text dropped the same way goes in.
void OddInputTest::a_drop_of_anything_but_text_is_refused()
{
    QFETCH(QString, area);
    QFETCH(QString, kind);
    QPlainTextEdit *into = typed_into(area, false);
    const std::unique_ptr<QMimeData> data(kind.isNull() ? nullptr : content(kind));

    QVERIFY(!drag_and_drop(into, data.get()));

    QCOMPARE(text_of(*into), typed);
    QCOMPARE(into->textCursor().position(), typed.size());
    QVERIFY(!QApplication::overrideCursor());
    const std::unique_ptr<QMimeData> text(content(QStringLiteral("a text")));
    QVERIFY(drag_and_drop(into, text.get()));
    QCOMPARE(text_of(*into), QStringLiteral("keep (me pasted)"));
}

void OddInputTest::a_text_is_read_once_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("reads");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pasted") << QStringLiteral("pasted") << 1 << QStringLiteral("keep (me pasted)");
    QTest::newRow("dragged over the area and dropped")
        << QStringLiteral("dropped") << 1 << QStringLiteral("keep (me pasted)");
    // The context menu offers Paste from what the clipboard holds, without fetching it.
    QTest::newRow("the context menu opened") << QStringLiteral("menu") << 0 << typed;
}

void OddInputTest::a_text_is_read_once()
{
    QFETCH(QString, way);
    QFETCH(int, reads);
    QFETCH(QString, expected);
    typed_into(QStringLiteral("entry"), false);
    auto *data = new CountingMimeData;
    data->setText(QStringLiteral(" pasted)"));
    // The clipboard takes what it is given; what is dragged stays the test's.
    std::unique_ptr<CountingMimeData> dragged(way == QStringLiteral("dropped") ? data : nullptr);

    if (way == QStringLiteral("pasted")) {
        QApplication::clipboard()->setMimeData(data); // which the clipboard then owns
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QStringLiteral("dropped")) {
        QVERIFY(drag_and_drop(entry, data));
    } else {
        QApplication::clipboard()->setMimeData(data);
        const std::unique_ptr<QMenu> menu(entry->createStandardContextMenu());
        bool paste_offered = false;
        for (const QAction *action : menu->actions())
            paste_offered = paste_offered || (action->text().startsWith(QStringLiteral("&Paste")) &&
                                              action->isEnabled());
        QVERIFY(paste_offered);
    }

    QCOMPARE(data->reads, reads);
    QCOMPARE(text_of(*entry), expected);
}

void OddInputTest::keys_that_type_nothing_change_nothing_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    for (const QByteArray &area : {QByteArrayLiteral("entry"), QByteArrayLiteral("output")}) {
        const QByteArray into = " in the " + area;
        const QString name = QString::fromLatin1(area);
        QTest::newRow(("an unknown key with no text" + into).constData())
            << name << int(Qt::Key_unknown) << QString() << 8;
        QTest::newRow(("a key whose text is a control character" + into).constData())
            << name << int(Qt::Key_unknown) << QStringLiteral("\x01") << 8;
        QTest::newRow(("a key whose text is a NUL" + into).constData())
            << name << int(Qt::Key_unknown) << QString(QChar(u'\0')) << 8;
        QTest::newRow(("Backspace at the very start" + into).constData())
            << name << int(Qt::Key_Backspace) << QString() << 0;
        QTest::newRow(("Delete at the very end" + into).constData())
            << name << int(Qt::Key_Delete) << QString() << 8;
    }
}

void OddInputTest::keys_that_type_nothing_change_nothing()
{
    QFETCH(QString, area);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, position);
    QPlainTextEdit *into = typed_into(area, false);
    QTextCursor cursor = into->textCursor();
    cursor.setPosition(position);
    into->setTextCursor(cursor);

    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(into, &press);

    QCOMPARE(text_of(*into), typed);
    QCOMPARE(into->textCursor().position(), position);
}

QTEST_MAIN(OddInputTest)
#include "odd_input_test.moc"
